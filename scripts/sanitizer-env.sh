# Sourced by build.sh and scripts/fuzz.sh: what the programs of the sanitizer build run with. Any
# finding ends the program with a failure; the suppression files list the framework's own
# findings, each with the reason it is left alone.
sanitizer_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# intercept_tls_get_addr=0: the runtime of Debian's clang 14 takes a dynamic TLS block whose
# address lies 16 bytes into a page for the header of a glibc older than 2.25 and reads a length
# from before it; the leak check at exit then walks that range and its tracer dies ("Tracer caught
# signal 11", "LeakSanitizer has encountered a fatal error") after every test passed. The host
# tests, which load and unload the plug-in's module, hit it under ctest. Without the interception
# the leak check no longer scans dynamic TLS blocks; the static TLS and every stack still are.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$sanitizer_root/tests/sanitizers/ubsan.supp"
export LSAN_OPTIONS="suppressions=$sanitizer_root/tests/sanitizers/lsan.supp:print_suppressions=0"

# Configures the sanitizer build tree (clang) when it is not configured yet.
configure_sanitizer_build() {
    CC=clang CXX=clang++ cmake -S "$sanitizer_root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_BENCH=OFF >/dev/null
}
