# One static library per module folder. Sources are the folder's *.cpp files (platform/ and
# framework/graphics also take their service subfolders); every module folder is an include path,
# so code includes "MemoryImage.h" without a module prefix.
set(TESK_MODULES "" CACHE INTERNAL "")
set(TESK_INCLUDE_DIRS "" CACHE INTERNAL "")

function(tesk_add_module_dirs)
    set(includes "")
    foreach(dir IN LISTS ARGN)
        list(APPEND includes ${CMAKE_SOURCE_DIR}/${dir})
        file(GLOB subdirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${dir}/*)
        foreach(sub IN LISTS subdirs)
            if(IS_DIRECTORY ${sub})
                list(APPEND includes ${sub})
            endif()
        endforeach()
    endforeach()
    set(TESK_INCLUDE_DIRS ${includes} CACHE INTERNAL "")
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# tesk_module(NAME [LIBS imported targets...])
# Called from a module folder's CMakeLists.txt.
function(tesk_module name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${TESK_INCLUDE_DIRS})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS} Threads::Threads)
        # A module's sources are built eight to a unit in every build: most of a source's compile is
        # the headers and inline code a module's files share, and a helper name two files of a module
        # both define then clashes in any build, not only in one. A helper two files need has one
        # home, a header, rather than a copy in each.
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        # A source that holds or calls AVX-512 forms (its text names AVX-512) stays a unit of its
        # own: inlined beside other code, GCC 12 takes the AVX-512 intrinsics' own temporaries for
        # unset values and warns.
        set(kernels "")
        foreach(source IN LISTS sources)
            file(STRINGS ${source} avx512 REGEX "[Aa][Vv][Xx]512" LIMIT_COUNT 1)
            if(avx512)
                list(APPEND kernels ${source})
            endif()
        endforeach()
        set_source_files_properties(${kernels} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        set(TESK_MODULES ${TESK_MODULES} ${name} CACHE INTERNAL "")
    endif()
endfunction()

# tesk_framework links every module as one group: the modules call each other both ways
# (images use the application object, the application draws images).
function(tesk_finish_modules)
    add_library(tesk_all INTERFACE)
    target_include_directories(tesk_all INTERFACE ${TESK_INCLUDE_DIRS})
    if(TESK_MODULES)
        string(REPLACE ";" "," group "${TESK_MODULES}")
        target_link_libraries(tesk_all INTERFACE "$<LINK_GROUP:RESCAN,${group}>")
    endif()
    target_link_libraries(tesk_all INTERFACE Threads::Threads)
endfunction()

# tesk_executable(NAME SOURCES...): a program linking the whole framework.
function(tesk_executable name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE tesk_all)
endfunction()
