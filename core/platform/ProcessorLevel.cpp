/*
 * Decides the processor level once: supported() reads what the processor offers, lowered() caps
 * that at a level named in the environment, and decide() keeps the result in chosen, where atLeast
 * reads it.
 */
#include "core/platform/ProcessorLevel.h"

#include <cstdlib>
#include <cstring>

namespace processorLevel
{
int supported() noexcept
{
#if defined(__GNUC__) && defined(__x86_64__)
    __builtin_cpu_init();
#if defined(__clang__)
    // (clang's check knows the features, not the level names)
    const bool v3 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    // The AVX-512 level is counted only on top of the AVX2 and FMA checks.
    const bool v4 = v3 && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512bw")
                    && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl");
#else
    const bool v3 = __builtin_cpu_supports ("x86-64-v3");
    const bool v4 = __builtin_cpu_supports ("x86-64-v4");
#endif
    if (v4)
        return avx512;
    if (v3)
        return avx2Fma;
    // AVX2 without FMA gets its own level below x86-64-v3.
    if (__builtin_cpu_supports ("avx2"))
        return avx2;
#endif
    return baseline;
}

int lowered (int level, const char* name) noexcept
{
    if (name == nullptr)
        return level;
    static constexpr struct
    {
        const char* name;
        int level;
    } names[] = { { "baseline", baseline }, { "avx2", avx2 }, { "avx2-fma", avx2Fma }, { "avx512", avx512 } };
    for (const auto& n : names)
        if (std::strcmp (name, n.name) == 0)
            return n.level < level ? n.level : level;
    return level;
}

std::atomic<int> chosen { -1 };

int decide() noexcept
{
    // Every thread that finds it undecided decides the same.
    const int level = lowered (supported(), std::getenv ("OSTREL_PROCESSOR_LEVEL"));
    chosen.store (level, std::memory_order_relaxed);
    return level;
}
} // namespace processorLevel
