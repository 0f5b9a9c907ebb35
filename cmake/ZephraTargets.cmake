# One library per layer, its sources gathered from the folders it owns, so a new
# component is a new file pair and nothing else.
function(zephra_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${dir_sources})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
        # The standard and math headers every layer includes, parsed once per library.
        target_precompile_headers(${name} PRIVATE <vector> <string> <memory> <functional> <algorithm>
            <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>)
    else()
        # A layer not written yet still exists as a target, so links stay one-way from day one.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    endif()
endfunction()
