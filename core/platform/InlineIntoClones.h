#pragma once

// Marks a function that is inlined into code compiled for another processor level (a target
// clone, or a function with its own target): GCC inlines across such targets only what must be
// inlined, and a call would leave the wider loop at each step.
#if defined(__GNUC__)
#define OSTREL_INLINE_INTO_CLONES inline __attribute__ ((always_inline))
#else
#define OSTREL_INLINE_INTO_CLONES inline
#endif
