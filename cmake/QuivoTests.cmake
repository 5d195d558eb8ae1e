# quivo_add_gtest(name sources... LIBS libs...): one GoogleTest executable. Natively each test
# case is its own CTest test; under Wine the executable is one test, since every Wine start
# costs seconds.
include(GoogleTest)
function(quivo_add_gtest name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
    quivo_warnings(${name})
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
