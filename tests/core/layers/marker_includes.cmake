# Only the marker folder and the document's chooser of the fields' way reach the marker search's headers: every other
# file of the editor goes through the fields' one interface (core/fields/save_fields.h).
# Run as: cmake -DSOURCE_DIR=<checkout> -P marker_includes.cmake
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp"
     "${SOURCE_DIR}/window/*.h" "${SOURCE_DIR}/window/*.cpp"
     "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
set(reaching "")
foreach(source IN LISTS sources)
    if(source MATCHES "^core/fields/markers/" OR source STREQUAL "core/document/choose_fields.cpp")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^#include \"fields/markers/")
    if(includes)
        list(APPEND reaching "${source}")
    endif()
endforeach()
list(LENGTH sources searched)
if(searched EQUAL 0)
    message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(reaching)
    message(FATAL_ERROR "marker headers included outside core/fields/markers and the chooser: "
                        "${reaching}")
endif()
