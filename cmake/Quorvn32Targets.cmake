include(GoogleTest)

# Helpers that give every target of the project the same options.

# The program parses Internet input: every build is hardened (stack protector, position-
# independent executables, read-only relocations bound at start) and optimised builds
# check buffer sizes at run time, probe every stack page they grow into and, on x86-64,
# mark the targets of indirect branches and returns (control-flow protection). Sanitizer
# and fuzzer builds check more than that already. The test build (QUORVN32_TESTS) and
# debug builds also check the bounds and preconditions of the standard library's
# containers (an index out of range aborts rather than reading past the end).
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
set(quorvn32_hardening "")
if(NOT QUORVN32_SANITIZE AND NOT QUORVN32_FUZZ)
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    list(APPEND quorvn32_hardening "$<${optimised}:-U_FORTIFY_SOURCE>" "$<${optimised}:-D_FORTIFY_SOURCE=2>"
         "$<${optimised}:-fstack-clash-protection>")
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
        list(APPEND quorvn32_hardening "$<${optimised}:-fcf-protection>")
    endif()
endif()
if(QUORVN32_TESTS)
    list(APPEND quorvn32_hardening -D_GLIBCXX_ASSERTIONS)
else()
    list(APPEND quorvn32_hardening "$<$<CONFIG:Debug>:-D_GLIBCXX_ASSERTIONS>")
endif()

function(quorvn32_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -fstack-protector-strong ${quorvn32_hardening})
    target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
    if(QUORVN32_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(QUORVN32_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                               -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(QUORVN32_FUZZ)
        # The sanitizers in every library; coverage for the fuzzer only in the code a
        # target fuzzes (quorvn32_fuzz).
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                               -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# quorvn32_fuzz(name COVER lib... [DEPS lib...]): a libFuzzer target of name.cpp in the
# calling folder; its seed corpus is the folder of the same name beside it. The COVER
# libraries hold the code the input goes into: their sources are compiled into the
# target with the fuzzer's coverage, so that it follows that code and not every layer
# beneath it (settings store, Qt glue, platform), which would only slow each input.
# Everything else, DEPS and what the COVER libraries need, is linked from the libraries
# as they are (sanitizers, no coverage).
function(quorvn32_fuzz name)
    cmake_parse_arguments(ARG "" "" "COVER;DEPS" ${ARGN})
    if(NOT ARG_COVER)
        message(FATAL_ERROR "quorvn32_fuzz(${name}): COVER names no library")
    endif()
    set(sources ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    set(deps ${ARG_DEPS})
    set(definitions "")
    foreach(lib IN LISTS ARG_COVER)
        get_target_property(lib_sources ${lib} SOURCES)
        get_target_property(lib_dir ${lib} SOURCE_DIR)
        foreach(source IN LISTS lib_sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${lib_dir})
            list(APPEND sources ${source})
        endforeach()
        get_target_property(lib_deps ${lib} LINK_LIBRARIES)
        list(APPEND deps ${lib_deps})
        list(APPEND definitions $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
    endforeach()
    # A covered library's symbols come from the target's own objects.
    list(REMOVE_ITEM deps ${ARG_COVER})
    list(REMOVE_DUPLICATES deps)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${deps} quorvn32_test_support)
    target_compile_definitions(${name} PRIVATE ${definitions})
    quorvn32_options(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# quorvn32_library(name DEPS lib...): a static library of every .cpp in the calling folder.
function(quorvn32_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    quorvn32_options(${name})
endfunction()

# quorvn32_test(name DEPS lib... [LOCK resource] [GUI]): one GoogleTest binary of every
# .cpp in the calling folder, registered with CTest case by case.
function(quorvn32_test name)
    cmake_parse_arguments(ARG "GUI" "LOCK" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    if(ARG_GUI)
        set(test_main quorvn32_gui_test_main)
    else()
        set(test_main quorvn32_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} quorvn32_test_support ${test_main} GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        QUORVN32_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QUORVN32_BINARY_DIR="${PROJECT_BINARY_DIR}")
    quorvn32_options(${name})
    # One value per property: a list value would break the property pairs apart.
    set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_LOCK)
        list(APPEND props RESOURCE_LOCK ${ARG_LOCK})
    endif()
    # Suites named ...Child run only as child processes of other cases of their binary
    # (which start it with --gtest_filter=Suite.case), so CTest does not list them.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-*Child.*"
                         PROPERTIES ${props})
endfunction()
