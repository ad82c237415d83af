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
        # Under the sanitizers most of a source's compile is the headers and the instrumented inline
        # code a module's files share: they are built eight to a unit. Helpers in a file's anonymous
        # namespace are named apart from its neighbours'.
        if(TESK_SANITIZE)
            set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
            # The AVX kernels, the device's rows and the blend-over blits, which keep every level's
            # form beside its plain one, stay units of their own: inlined beside other code, GCC 12
            # takes the AVX-512 intrinsics' own temporaries for unset values and warns.
            set(kernels ${sources})
            list(FILTER kernels INCLUDE REGEX "(Avx[0-9]*|/Device[A-Za-z]*Rows?|/BlendOver[A-Za-z]*)\\.cpp$")
            set_source_files_properties(${kernels} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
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
