#include "core/platform/VectorOps.h"

#include "core/platform/InlineIntoClones.h"
#include "core/platform/ProcessorLevel.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#include <immintrin.h>
#endif

namespace vec
{
namespace
{
// exp: x = k ln2 + r with |r| <= ln2 / 2, e^r by a degree-6 polynomial, 2^k put into the exponent
// bits. Branch-free so that the loops below vectorise.
OSTREL_INLINE_INTO_CLONES float expKernel (float x) noexcept
{
    constexpr float hi = 88.72283935546875f;
    constexpr float lo = -87.33654785156250f;
    // Written so that a NaN takes lo here (its result is replaced by the NaN at the end) instead
    // of reaching the conversion to int below, which a NaN makes undefined.
    const float xc = x >= lo ? (x <= hi ? x : hi) : lo;

    // Round to nearest (ties to even, as nearbyint) by the 1.5 * 2^23 shift: a plain add and
    // subtract that vectorise, where nearbyint is a library call on baseline x86-64.
    constexpr float roundingShift = 12582912.0f;
    const float k = (xc * 1.44269504088896341f + roundingShift) - roundingShift;
    float r = xc - k * 0.693359375f;
    r = r - k * -2.12194440e-4f;

    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * r * r + r + 1.0f;

    // 2^k for k in -126..128, split in two factors so that k = 128 and k = -126 stay finite
    const int ki = static_cast<int> (k);
    const int k1 = ki >> 1;
    const int k2 = ki - k1;
    const std::uint32_t b1 = static_cast<std::uint32_t> (k1 + 127) << 23;
    const std::uint32_t b2 = static_cast<std::uint32_t> (k2 + 127) << 23;
    float s1, s2;
    std::memcpy (&s1, &b1, sizeof (float));
    std::memcpy (&s2, &b2, sizeof (float));
    float result = p * s1 * s2;

    result = x < lo ? 0.0f : result;
    result = x > hi ? std::numeric_limits<float>::infinity() : result;
    return x != x ? x : result;
}

// log: x = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m by the series in s = (m - 1) / (m + 1).
OSTREL_INLINE_INTO_CLONES float logKernel (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (float));

    // subnormals: scale into the normal range first
    const bool sub = x < 1.17549435e-38f;
    const float xs = sub ? x * 8388608.0f : x; // 2^23
    std::memcpy (&bits, &xs, sizeof (float));

    int e = static_cast<int> ((bits >> 23) & 0xff) - 127;
    std::uint32_t mb = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy (&m, &mb, sizeof (float));

    const bool big = m > 1.41421356f;
    m = big ? m * 0.5f : m;
    e = big ? e + 1 : e;
    e = sub ? e - 23 : e;

    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    float p = 0.1531383769920937332f;
    p = p * s2 + 0.1818605932937785996f;
    p = p * s2 + 0.2222221430479472f;
    p = p * s2 + 0.2857142871e0f;
    p = p * s2 + 0.3999999999940942f;
    p = p * s2 + 0.6666666666666735f;
    const float lnm = 2.0f * s + s * s2 * p;
    float result = static_cast<float> (e) * 0.693147180559945f + lnm;

    result = x == 0.0f ? -std::numeric_limits<float>::infinity() : result;
    result = x < 0.0f ? std::numeric_limits<float>::quiet_NaN() : result;
    result = x == std::numeric_limits<float>::infinity() ? x : result;
    return x != x ? x : result;
}

OSTREL_INLINE_INTO_CLONES float log10Kernel (float x) noexcept
{
    return logKernel (x) * 0.434294481903252f;
}

OSTREL_INLINE_INTO_CLONES float clampKernel (float v, float lo, float hi) noexcept
{
    // v < lo ? lo : (v > hi ? hi : v), each select in the operand order of the processors' min and
    // max (the second operand when either is NaN), so that each is one instruction
    const float upper = hi < v ? hi : v;
    return lo > v ? lo : upper;
}
} // namespace

// The transcendental passes are the costliest loops of the audio path: where the processor has
// AVX2 they run eight lanes wide instead of four, and where it has AVX-512 sixteen (chosen by the
// processor level). The operations are the same, so are the results. GCC's tuning for AVX-512
// prefers 256-bit vectors; these loops ask for the full width, which the processors with two
// 512-bit units run at twice the rate.
#if OSTREL_LEVELS
#define OSTREL_WIDEST_LOOP __attribute__ ((target ("arch=x86-64-v4,prefer-vector-width=512")))
#define OSTREL_WIDEST 1
#else
#define OSTREL_WIDEST_LOOP
#define OSTREL_WIDEST 0
#endif

// A pass over the elements: the loop body once, compiled for each of the levels above.
// clang-format off
#define OSTREL_ELEMENTWISE(name, parameters, arguments, body)     \
    namespace                                                     \
    {                                                             \
    void name##Plain parameters noexcept body                     \
    OSTREL_FOR_AVX2 void name##Wide parameters noexcept body      \
    OSTREL_WIDEST_LOOP void name##Widest parameters noexcept body \
    }                                                             \
    void name parameters noexcept                                 \
    {                                                             \
        if (processorLevel::atLeast (processorLevel::avx512))     \
            name##Widest arguments;                               \
        else if (processorLevel::atLeast (processorLevel::avx2))  \
            name##Wide arguments;                                 \
        else                                                      \
            name##Plain arguments;                                \
    }
// clang-format on

void copy (const float* src, float* dst, std::size_t n) noexcept
{
    if (src != dst && n > 0)
        std::memmove (dst, src, n * sizeof (float));
}

namespace
{
std::size_t leadingEqualNarrow (const float* src, float value, std::size_t n) noexcept
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight at a time while all eight match: runs of one value are long in the audio paths.
    const __m128 v = _mm_set1_ps (value);
    for (; i + 8 <= n; i += 8)
    {
        const __m128 a = _mm_cmpeq_ps (_mm_loadu_ps (src + i), v);
        const __m128 b = _mm_cmpeq_ps (_mm_loadu_ps (src + i + 4), v);
        if (_mm_movemask_ps (_mm_and_ps (a, b)) != 0xf)
            break;
    }
#endif
    while (i < n && src[i] == value)
        ++i;
    return i;
}

#if OSTREL_WIDEST
// As above, with thirty-two at a time in the middle of long runs. The end of a run is found by
// branches the processor predicts (a position computed from a comparison's mask would make the
// caller's next search wait for this one, which costs more on the runs of one sample that a moving
// level gives).
// (A function of the level, not a lambda: a lambda would be compiled for none.)
OSTREL_WIDEST_LOOP inline bool allEightEqual (const float* src, __m256 v8) noexcept
{
    return _mm256_cmp_ps_mask (_mm256_loadu_ps (src), v8, _CMP_EQ_OQ) == 0xff;
}

OSTREL_WIDEST_LOOP std::size_t leadingEqualWidest (const float* src, float value, std::size_t n) noexcept
{
    constexpr std::size_t eight = 8, sixteen = 16;
    const __m256 v8 = _mm256_set1_ps (value);
    const __m512 v16 = _mm512_set1_ps (value);
    std::size_t i = 0;
    if (n >= eight && allEightEqual (src, v8))
    {
        i = eight;
        for (; i + 2 * sixteen <= n; i += 2 * sixteen)
        {
            const __mmask16 first = _mm512_cmp_ps_mask (_mm512_loadu_ps (src + i), v16, _CMP_EQ_OQ);
            const __mmask16 second = _mm512_cmp_ps_mask (_mm512_loadu_ps (src + i + sixteen), v16, _CMP_EQ_OQ);
            if ((first & second) != 0xffff)
                break;
        }
        for (; i + eight <= n && allEightEqual (src + i, v8); i += eight)
        {
        }
    }
    while (i < n && src[i] == value)
        ++i;
    return i;
}
#endif
} // namespace

std::size_t leadingEqual (const float* src, float value, std::size_t n) noexcept
{
#if OSTREL_WIDEST
    if (processorLevel::atLeast (processorLevel::avx512))
        return leadingEqualWidest (src, value, n);
#endif
    return leadingEqualNarrow (src, value, n);
}

namespace
{
bool allFiniteNarrow (const float* src, std::size_t n) noexcept
{
    std::size_t i = 0;
    std::uint32_t found = 0;
#if defined(__SSE2__)
    const __m128i exponent = _mm_set1_epi32 (static_cast<int> (exponentBits));
    __m128i any = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4)
    {
        const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + i));
        any = _mm_or_si128 (any, _mm_cmpeq_epi32 (_mm_and_si128 (v, exponent), exponent));
    }
    found = static_cast<std::uint32_t> (_mm_movemask_epi8 (any));
#endif
    for (; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, src + i, sizeof (bits));
        found |= static_cast<std::uint32_t> ((bits & exponentBits) == exponentBits);
    }
    return found == 0;
}

#if OSTREL_WIDEST
OSTREL_WIDEST_LOOP bool allFiniteWidest (const float* src, std::size_t n) noexcept
{
    constexpr std::size_t sixteen = 16;
    const __m512i exponent = _mm512_set1_epi32 (static_cast<int> (exponentBits));
    __mmask16 any = 0;
    std::size_t i = 0;
    for (; i + sixteen <= n; i += sixteen)
    {
        const __m512i v = _mm512_loadu_si512 (src + i);
        any |= _mm512_cmpeq_epi32_mask (_mm512_and_si512 (v, exponent), exponent);
    }
    return any == 0 && allFiniteNarrow (src + i, n - i);
}
#endif
} // namespace

bool allFinite (const float* src, std::size_t n) noexcept
{
#if OSTREL_WIDEST
    if (processorLevel::atLeast (processorLevel::avx512))
        return allFiniteWidest (src, n);
#endif
    return allFiniteNarrow (src, n);
}

void addC (const float* src, float c, float* dst, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = src[i] + c;
}

void divC (const float* src, float c, float* dst, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = src[i] / c;
}

OSTREL_ELEMENTWISE (clamp, (const float* src, float lo, float hi, float* dst, std::size_t n), (src, lo, hi, dst, n), {
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = clampKernel (src[i], lo, hi);
})

OSTREL_ELEMENTWISE (exp, (const float* src, float* dst, std::size_t n), (src, dst, n), {
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = expKernel (src[i]);
})

OSTREL_ELEMENTWISE (log10, (const float* src, float* dst, std::size_t n), (src, dst, n), {
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = log10Kernel (src[i]);
})

// The same roundings as the separate passes: the clamped value, its log10, then the product.
OSTREL_ELEMENTWISE (decibelsOf, (const float* src, float floor, float* dst, std::size_t n), (src, floor, dst, n), {
    constexpr float largest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = log10Kernel (clampKernel (src[i], floor, largest)) * 20.0f;
})

OSTREL_ELEMENTWISE (expOfScaled, (const float* src, float scale, float* dst, std::size_t n), (src, scale, dst, n), {
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = expKernel (src[i] * scale);
})

void pow (const float* src, const float* exponents, float* dst, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = std::pow (src[i], exponents[i]);
}

float expScalar (float x) noexcept
{
    return expKernel (x);
}

float log10Scalar (float x) noexcept
{
    return log10Kernel (x);
}
} // namespace vec
