# lorimet_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                  [NETWORK] [SECOND_SUBNET] [TIMEOUT <seconds>])
#
# NETWORK runs the test inside a private site of network namespaces made for it
# alone (scripts/site run); the test program refuses to run anywhere else.
function(lorimet_add_test)
    cmake_parse_arguments(T "NETWORK;SECOND_SUBNET" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        # Wine starts its own services for every site's fresh prefix.
        math(EXPR T_TIMEOUT "${T_TIMEOUT} * 2")
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test lorimet_testsupport ${T_LIBS})
    # add_test puts no emulator in front of a generator expression: the Windows build's tests
    # run under Wine through cmake/wine-run.
    set(command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}>)
    if(T_NETWORK)
        set(site_args run --name ${T_NAME})
        if(T_SECOND_SUBNET)
            list(APPEND site_args --second-subnet)
        endif()
        set(command ${PROJECT_SOURCE_DIR}/scripts/site ${site_args} -- ${command})
    endif()
    add_test(NAME ${T_NAME} COMMAND ${command})
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=lorimet.*.debug=false;LANG=de_DE.UTF-8;LC_ALL=;LANGUAGE=;LORIMET_BUILD_DIR=${CMAKE_BINARY_DIR};LORIMET_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(T_NETWORK)
        set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED lorimet_site_sweep LABELS network)
    endif()
endfunction()
