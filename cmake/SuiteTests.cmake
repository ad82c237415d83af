# One CTest test per GoogleTest suite: a suite runs its cases in one process, so the whole run
# starts a sanitized process some seven hundred times rather than three thousand (a start costs
# about a quarter of a processor second). A suite of more than TESK_SUITE_SHARD_CASES cases is
# cut into shards of at most that many ("Suite:2/5", through GoogleTest's own sharding), so that
# a long suite does not hold up a run on many cores. One case runs with the binary itself:
# `tests/<binary> --gtest_filter=Suite.Case`.
#
# tesk_add_suite_tests(TARGET WORKING_DIRECTORY dir CASE_TIMEOUT seconds
#                      [ENVIRONMENT VAR=value...] [LABELS label...] [RESOURCE_LOCK name]
#                      [CASE_COST weight])
# A test may take CASE_TIMEOUT for each of its cases, for its suite's set-up and tear-down, for
# the global environments' set-up and tear-down and for the process's exit after its last case
# (static destructors, the leak check): the binary's own guard (tests/main) fails one that runs
# longer, naming it, and CTest's limit for the whole shard, a minute more than all of theirs (for
# the start), stays as the backstop.
# Each runs through tests/main/run_cases.sh, which names the case a signal ended, and fails a
# process that ends with status 0 before its run has passed; the binary runs with a home and
# per-user folders and a temporary folder of its own (tests/main/fresh_home.sh).
# Until CTest has timed a run, it starts the tests with the most cases first (a case weighing
# CASE_COST, 1 unless given), so that no long one is left to run alone at the end. Tests sharing a
# RESOURCE_LOCK run one at a time, beside any others.
set(TESK_SUITE_SHARD_CASES 8)
set(TESK_SUITE_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteList.cmake)
set(TESK_CASE_RUNNER ${PROJECT_SOURCE_DIR}/tests/main/run_cases.sh)

function(tesk_add_suite_tests target)
    cmake_parse_arguments(arg "" "WORKING_DIRECTORY;CASE_TIMEOUT;RESOURCE_LOCK;CASE_COST" "ENVIRONMENT;LABELS"
                          ${ARGN})
    if(NOT arg_CASE_COST)
        set(arg_CASE_COST 1)
    endif()
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
    # The binary lists its suites after each link; CTest reads the list when it runs.
    add_custom_command(TARGET ${target} POST_BUILD
        BYPRODUCTS "${base}.txt"
        COMMAND "${CMAKE_COMMAND}" -D "EXECUTABLE=$<TARGET_FILE:${target}>" -D "OUTPUT=${base}.txt"
                -P "${TESK_SUITE_LIST_SCRIPT}"
        VERBATIM)
    set(properties "WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==]")
    if(arg_LABELS)
        string(APPEND properties " LABELS [==[${arg_LABELS}]==]")
    endif()
    if(arg_RESOURCE_LOCK)
        string(APPEND properties " RESOURCE_LOCK [==[${arg_RESOURCE_LOCK}]==]")
    endif()
    string(CONCAT include
        "if(NOT EXISTS [==[${base}.txt]==])\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "  return()\n"
        "endif()\n"
        "set(environment [==[${arg_ENVIRONMENT};TESK_CASE_TIMEOUT=${arg_CASE_TIMEOUT}]==])\n"
        "file(STRINGS [==[${base}.txt]==] suites)\n"
        "foreach(entry IN LISTS suites)\n"
        "  string(REPLACE \" \" \";\" entry \"\${entry}\")\n"
        "  list(GET entry 0 suite)\n"
        "  list(GET entry 1 cases)\n"
        "  math(EXPR shards \"(\${cases} + ${TESK_SUITE_SHARD_CASES} - 1) / ${TESK_SUITE_SHARD_CASES}\")\n"
        "  math(EXPR shard_cases \"(\${cases} + \${shards} - 1) / \${shards}\")\n"
        "  math(EXPR timeout \"${arg_CASE_TIMEOUT} * (\${shard_cases} + 5) + 60\")\n"
        "  math(EXPR cost \"${arg_CASE_COST} * \${shard_cases}\")\n"
        "  foreach(shard RANGE 1 \${shards})\n"
        "    set(name \"\${suite}\")\n"
        "    set(shard_environment \"\${environment}\")\n"
        "    if(shards GREATER 1)\n"
        "      set(name \"\${suite}:\${shard}/\${shards}\")\n"
        "      math(EXPR index \"\${shard} - 1\")\n"
        "      list(APPEND shard_environment GTEST_TOTAL_SHARDS=\${shards} GTEST_SHARD_INDEX=\${index})\n"
        "    endif()\n"
        "    list(FIND tesk_suite_tests \"\${name}\" taken)\n"
        "    if(NOT taken EQUAL -1)\n"
        "      message(FATAL_ERROR \"Two test binaries hold a suite named \${suite}: name one apart.\")\n"
        "    endif()\n"
        "    list(APPEND tesk_suite_tests \"\${name}\")\n"
        "    add_test(\"\${name}\" /bin/sh [==[${TESK_CASE_RUNNER}]==] [==[$<TARGET_FILE:${target}>]==]\n"
        "             \"--gtest_filter=\${suite}.*\")\n"
        "    set_tests_properties(\"\${name}\" PROPERTIES TIMEOUT \${timeout} COST \${cost}\n"
        "                         ENVIRONMENT \"\${shard_environment}\" ${properties})\n"
        "  endforeach()\n"
        "endforeach()\n")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${include}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
