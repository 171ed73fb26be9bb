# dravel_tests(<target under test> <source>...): one GoogleTest binary per
# subsystem, linked against the library it tests. Tests run with their own
# settings directory and never need a display.
function(dravel_tests name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT DRAVEL_TESTS)
        return()
    endif()
    # Fixtures sit beside the test sources, in their fixtures/ folder. Tests
    # find them and the tree's examples by these absolute paths, never by
    # __FILE__, which a compiler cache with a base directory makes relative.
    list(GET T_SOURCES 0 first)
    get_filename_component(test_dir ${first} DIRECTORY)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        DRAVEL_FIXTURES="${test_dir}/fixtures"
        DRAVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        DRAVEL_BIN_DIR="${DRAVEL_OUT}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "DISPLAY=;DRAVEL_TEST=1")
endfunction()

# dravel_fuzzer(<name> <source> SEEDS <dir>... LIBS <lib>...): a libFuzzer
# target in build-fuzz/fuzz/, with the directories whose files seed its corpus.
function(dravel_fuzzer name source)
    cmake_parse_arguments(F "" "" "SEEDS;LIBS" ${ARGN})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    string(REPLACE ";" "\n" seeds "${F_SEEDS}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.seeds "${seeds}\n")
endfunction()
