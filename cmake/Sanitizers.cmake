# The sanitizer and fuzzing build (clang only): every target, JUCE's library included, is built
# with AddressSanitizer and UndefinedBehaviorSanitizer and with libFuzzer's coverage
# instrumentation, so that one build tree serves both the sanitized test suite and the fuzz
# targets. Configure it in a tree of its own:
#   CC=clang CXX=clang++ cmake -S . -B build-asan -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_BENCH=OFF \
#       -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The optimisation is kept low and the debug information to line tables: compile time is most of
# this build's cost, and line tables are all a report's stack needs. What the programs run with
# (any finding fails, the suppressions of the framework's own findings) is in
# scripts/sanitizer-env.sh.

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
    # The framework opens libX11 at run time and closes it at exit, before LeakSanitizer looks: its
    # allocations would then be reported from an unknown module, where no suppression can name
    # them. Linked in, it stays loaded and its frames keep their names.
    add_link_options(LINKER:--no-as-needed -lX11 LINKER:--as-needed)

endif()

# The thread sanitizer build (clang only) for the thread stress program (tools/stress): every
# target, JUCE's library included, is built with ThreadSanitizer, which cannot be combined with
# AddressSanitizer in one program. scripts/tsan-stress.sh configures it in a tree of its own and
# builds only what the stress program needs; the suppressions of the framework's own races are in
# tests/sanitizers/tsan.supp.
option(OSTREL_TSAN "Build with ThreadSanitizer and the thread stress program" OFF)

if(OSTREL_TSAN)
    if(OSTREL_SANITIZE)
        message(FATAL_ERROR "OSTREL_TSAN and OSTREL_SANITIZE need trees of their own")
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "OSTREL_TSAN needs clang: configure with CC=clang CXX=clang++")
    endif()

    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG" CACHE STRING "" FORCE)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG" CACHE STRING "" FORCE)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
