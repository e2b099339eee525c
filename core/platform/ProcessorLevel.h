#pragma once

#include <atomic>

// The processor level the audio path's loops run at, decided once, when the library is loaded:
// every loop compiled for several levels asks here which form to take. The environment variable
// OSTREL_PROCESSOR_LEVEL ("baseline", "avx2", "avx2-fma" or "avx512") lowers the level for tests,
// never raises it above what the processor has; an emulator reporting an older processor lowers
// it too.
namespace processorLevel
{
enum Level : int
{
    baseline = 0, // any x86-64 (SSE2)
    avx2 = 1,     // AVX2 without fused multiply-adds
    avx2Fma = 2,  // x86-64-v3: AVX2, FMA, BMI2
    avx512 = 3    // x86-64-v4: AVX-512 F, BW, CD, DQ, VL
};

// The level in use: -1 until the first loop asks (decided then, so that a loop run while the
// library's files are still being initialised finds it too); tests may set it to a level this
// processor has.
extern std::atomic<int> chosen;

// Decides the level (what the processor has, lowered by OSTREL_PROCESSOR_LEVEL) and keeps it.
int decide() noexcept;

inline bool atLeast (Level level) noexcept
{
    int c = chosen.load (std::memory_order_relaxed);
    if (c < 0)
        c = decide();
    return c >= level;
}

// What the processor has, and the level lowered by a name (unknown names lower nothing).
int supported() noexcept;
int lowered (int level, const char* name) noexcept;
} // namespace processorLevel

// Function attributes compiling one function for a level (GCC on x86-64; elsewhere every level
// takes the plain form).
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define OSTREL_LEVELS 1
#define OSTREL_FOR_AVX2 __attribute__ ((target ("avx2")))
#define OSTREL_FOR_AVX2_FMA __attribute__ ((target ("arch=x86-64-v3")))
#define OSTREL_FOR_AVX512 __attribute__ ((target ("arch=x86-64-v4")))
#else
#define OSTREL_LEVELS 0
#define OSTREL_FOR_AVX2
#define OSTREL_FOR_AVX2_FMA
#define OSTREL_FOR_AVX512
#endif
