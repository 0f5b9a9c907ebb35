# Each target sees the headers of the folders it owns and of the targets it links, nothing else:
# its folders' headers are linked into a staged include root of its own, so an include against the
# one-way order of the layers (engine/ including game/, game/ including engine/gl/) does not compile.
# A new header shows up at the next build (the globs are checked on every build).
function(zephra_stage_headers target)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${root})
    foreach(dir IN LISTS ARGN)
        file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
        file(MAKE_DIRECTORY ${root}/${dir})
        foreach(header IN LISTS headers)
            get_filename_component(header_name ${header} NAME)
            file(CREATE_LINK ${header} ${root}/${dir}/${header_name} SYMBOLIC)
        endforeach()
    endforeach()
    set(ZEPHRA_STAGED_ROOT ${root} PARENT_SCOPE)
endfunction()

# One library per layer, its sources gathered from the folders it owns, so a new
# component is a new file pair and nothing else.
function(zephra_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${dir_sources})
    endforeach()
    zephra_stage_headers(${name} ${ARG_DIRS})
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${ZEPHRA_STAGED_ROOT})
        target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
        # The standard and math headers every layer includes, parsed once per library.
        target_precompile_headers(${name} PRIVATE <vector> <string> <memory> <functional> <algorithm>
            <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>)
    else()
        # A layer not written yet still exists as a target, so links stay one-way from day one.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${ZEPHRA_STAGED_ROOT})
        target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    endif()
endfunction()
