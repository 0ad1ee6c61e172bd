# The windows-cross preset's toolchain: mingw-w64, with Qt and ICU for Windows from the cache
# that scripts/windows/build_qt.sh and build_icu.sh fill, Debian's host Qt for moc, rcc and uic,
# and wine to run the test programs.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
# GCC 12 at -O2 falsely warns of overlapping copies in "text" + std::string (GCC bug 105651).
set(CMAKE_CXX_FLAGS_INIT -Wno-restrict)

if(DEFINED ENV{TESSARIC_WINDOWS_CACHE})
    set(TESSARIC_WINDOWS_CACHE "$ENV{TESSARIC_WINDOWS_CACHE}")
else()
    set(TESSARIC_WINDOWS_CACHE "$ENV{HOME}/.cache/tessaric-windows")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${TESSARIC_WINDOWS_CACHE}/qt6 ${TESSARIC_WINDOWS_CACHE}/icu)
set(ICU_ROOT ${TESSARIC_WINDOWS_CACHE}/icu)

set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/run_under_wine.sh)
