# Debian ships GoogleTest and Google Benchmark built for Linux only: the cross build for Windows
# builds them from their sources, GoogleTest's in /usr/src/googletest (libgtest-dev), Google
# Benchmark's unpacked into the cache by scripts/windows/build_cache.sh.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_WERROR OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_GTEST_TESTS OFF CACHE BOOL "" FORCE)

if(BUILD_TESTING AND EXISTS /usr/src/googletest/CMakeLists.txt)
    # GoogleTest 1.12 and later name their targets GTest::gtest and GTest::gtest_main themselves
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

file(GLOB benchmark_source LIST_DIRECTORIES true ${TESSARIC_WINDOWS_CACHE}/src/benchmark-*)
if(BUILD_BENCHMARKS AND benchmark_source)
    # Debian's source reads no version from git: "0.0.0" makes it take the project's own
    set(GIT_VERSION 0.0.0)
    add_subdirectory(${benchmark_source} ${CMAKE_BINARY_DIR}/benchmark EXCLUDE_FROM_ALL SYSTEM)
endif()
