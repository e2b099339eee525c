# The sanitizer and fuzzing build (clang only): every target, JUCE's library included, is built
# with AddressSanitizer and UndefinedBehaviorSanitizer and with libFuzzer's coverage
# instrumentation, so that one build tree serves both the sanitized test suite and the fuzz
# targets. Configure it in a tree of its own:
#   CC=clang CXX=clang++ cmake -S . -B build-asan -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_BENCH=OFF \
#       -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The optimisation is kept low and the debug information to line tables: compile time is most of
# this build's cost, and line tables are all a report's stack needs.

option(OSTREL_SANITIZE "Build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets" OFF)

if(OSTREL_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "OSTREL_SANITIZE needs clang (libFuzzer): configure with CC=clang CXX=clang++")
    endif()

    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG" CACHE STRING "" FORCE)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG" CACHE STRING "" FORCE)

    set(OSTREL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer)
    add_compile_options(${OSTREL_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
    add_link_options(${OSTREL_SANITIZER_FLAGS})

    # What the sanitized programs run with (the tests through CTest, the fuzz targets through
    # their scripts): any finding ends the program with a failure; the suppressions file lists the
    # framework's own findings, each with the reason it is left alone.
    set(OSTREL_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizers/ubsan.supp"
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")
endif()
