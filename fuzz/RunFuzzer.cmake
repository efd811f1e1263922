# SPDX-FileCopyrightText: 2026 Listok Workshop
# SPDX-License-Identifier: MIT

# Runs one fuzzer for SECONDS from its committed corpus CORPUS without
# writing to it: libFuzzer adds new inputs to the first directory it is
# given, here a fresh SCRATCH directory. Fails when the fuzzer finds a crash
# or an input that takes longer than TIMEOUT seconds (25 unless given).
foreach(variable FUZZER CORPUS SCRATCH SECONDS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "RunFuzzer.cmake needs -D${variable}=...")
    endif()
endforeach()

if(NOT DEFINED TIMEOUT)
    set(TIMEOUT 25)
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus ${SCRATCH}/artifacts)

execute_process(
    COMMAND ${FUZZER} ${SCRATCH}/corpus ${CORPUS}
            -max_total_time=${SECONDS}
            -timeout=${TIMEOUT}
            -rss_limit_mb=2048
            -print_final_stats=1
            -artifact_prefix=${SCRATCH}/artifacts/
    RESULT_VARIABLE status)

if(NOT status EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${status}); the input is in ${SCRATCH}/artifacts/")
endif()
