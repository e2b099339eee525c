#pragma once

#include "core/platform/AlignedBuffer.h"
#include "core/platform/BlockLimit.h"
#include "core/platform/Shortcuts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Unit codes of a parameter (field `unit`). The numbers are the control library's unit codes, which
// its parameter lists and designs give as numbers, and the code picks the kind of host parameter
// (integer: stepped, onOff: a switch), whose normalised value host projects store: renumbering a
// code changes what those lists mean and how saved projects read back. Every code stays, used or
// not.
enum class Unit : std::int32_t
{
    plain = 0,
    integer = 1,
    onOff = 2,
    percent = 3,
    seconds = 4,
    milliseconds = 5,
    degrees = 6,
    rate = 7,
    frequency = 8,
    semitones = 9,
    decibels = 10,
    angle = 11,
    ratio = 12
};

// Flag bits of a parameter (field `flags`).
namespace ParameterFlags
{
enum : int
{
    immediate = 0x02,       // switch or choice: no ramp, applied at once
    linearHertzRamp = 0x04, // a frequency ramps linearly in hertz instead of in note numbers
    rateInHertz = 0x10,     // a rate is shown in hertz instead of as a period
    storeAsText = 0x20,     // preset files store the value's text
    filterRange = 0x80      // carried by the filter ranges; tested by nothing
};
}

class Parameter;

// A labelled value; no range of this product carries a table of them.
struct ValueLabel
{
    std::string label;
    Parameter* parameter = nullptr;
};

using RangeMapping = void (*) (float min, float max, float* values, std::size_t count);
using TextFunction = std::string (*) (int value);

struct ParameterRange
{
    float min = 0.0f;
    float max = 0.0f;
    Unit unit = Unit::plain;
    std::int32_t flags = 0;
    float dspScale = 1.0f;
    std::vector<float> discreteValues;
    std::vector<ValueLabel>* valueLabels = nullptr;
    RangeMapping fromNormalised = nullptr;
    RangeMapping toNormalised = nullptr;
    TextFunction textFunction = nullptr;
};

// The per-sample ramp of one continuous parameter. `target` and `changeCounter` are written by
// whatever thread changes the parameter; everything else belongs to the audio thread, which picks
// a posted target up at the start of a block (see DSPKernel), so a ramp is never read half-written.
struct ParameterRamp
{
    static constexpr std::size_t blockCapacity = blockLimit;

    ParameterRamp();
    ParameterRamp (const ParameterRamp&) = delete;
    ParameterRamp& operator= (const ParameterRamp&) = delete;

    // Writer side (any thread): hand a new target to the audio thread.
    void post (float value) noexcept;

    // Audio thread: head for v over L samples, continuing from the value reached.
    void start (float v, std::uint64_t L, bool roundToInteger) noexcept;
    // Audio thread: start a ramp towards a posted target, when one was posted since the last call.
    // (The check is inline: it runs for every parameter on every block.)
    void pickUp (std::uint64_t L) noexcept
    {
        const auto counter = changeCounter.load (std::memory_order_acquire);
        if (counter != seenCounter)
            startPosted (counter, L);
    }
    // Audio thread: the block buffer for n samples (n at most blockCapacity).
    // (A ramp at rest whose buffer already holds its value for n samples returns at once: most
    // parameters on most blocks.)
    float* fillBlock (std::size_t n, bool& changed) noexcept
    {
        if (remaining == 0 && holdsConstant && filledCount == std::min<std::uint64_t> (n, capacity)
            && shortcuts::allowed())
            return buffer;
        return refillBlock (n, changed);
    }
    // Audio thread: the same values written to out instead of the ramp's own buffer.
    void fillInto (float* out, std::size_t n) noexcept;
    // Audio thread: arrive at the current target at once.
    void arrive() noexcept;

    // fillBlock for a parameter read once a block, at its first sample: while the ramp moves only
    // the buffer's first value is written (the rest is left as it was); the ramp moves on by n and
    // ends where fillBlock leaves it. A ramp at rest fills the whole buffer, as fillBlock does.
    float* fillFirst (std::size_t n, bool& changed) noexcept;

    // The ramp's next n values into out; the ramp moves on by n.
    void rampInto (float* out, std::size_t n) noexcept;
    // Where the ramp stands: value i of the next block is at (i), held between the value
    // reached and the end (a step rounded past the end would overshoot).
    struct Course
    {
        float from, step, lo, hi;
        float at (std::uint32_t i) const noexcept
        {
            const float v = from - static_cast<float> (static_cast<std::int32_t> (i)) * step;
            // min then max: the same as held below lo, else above hi, as lo <= hi.
            const float w = hi < v ? hi : v;
            return w < lo ? lo : w;
        }
    };
    Course course() const noexcept;
    // fillBlock's other half: writes the buffer.
    float* refillBlock (std::size_t n, bool& changed) noexcept;
    // pickUp's other half: takes the posted target seen as `counter`.
    void startPosted (std::uint32_t counter, std::uint64_t L) noexcept;

    float currentValue() const noexcept { return end + static_cast<float> (remaining) * step; }

    std::atomic<float> target { 0.0f };
    float end = 0.0f;
    float step = 0.0f;
    std::uint64_t remaining = 0;
    std::atomic<std::uint32_t> changeCounter { 0 };
    std::uint32_t seenCounter = 0;
    bool holdsConstant = false;
    std::uint64_t filledCount = 0;
    AlignedBuffer buffer;
    std::uint64_t capacity = blockCapacity;
};

struct ParameterValueHolder
{
    std::unique_ptr<ParameterRamp> ramp; // null for an immediate parameter
    std::atomic<float> value { 0.0f };   // current DSP value of a parameter without a ramp
    bool roundToInteger = false;
};

class ParameterBase
{
public:
    ParameterBase (int index, std::string name, int uiValueCount);
    virtual ~ParameterBase() = default;

    std::int32_t index;
    std::string name;
    std::int32_t uiValueCount;
};

class Parameter : public ParameterBase
{
public:
    Parameter (int index, std::string name, const ParameterRange& range, float defaultValue);
    Parameter (const Parameter&) = delete;
    Parameter& operator= (const Parameter&) = delete;

    // The value's text for display ("100%", "-12dB", "2.0", "16.0s", "On").
    virtual std::string getText (float value) const;
    // The number in fixed notation with a point whatever the locale; two decimals without the
    // leading zero when the whole range lies inside -1..1.
    std::string formatNumber (float value, int decimals) const;

    // Reads text typed for this parameter (as getText shows it, or a bare number) into value, held
    // inside the range. False, with value untouched, when the text holds no finite number: the
    // caller then keeps the current value.
    bool valueFromText (const std::string& text, float& value) const;

    // Real value to 0..1 and back, through the range's mapping or linearly.
    float toNormalisedValue (float real) const;
    float fromNormalisedValue (float normalised) const;

    bool isImmediate() const noexcept { return (flags & ParameterFlags::immediate) != 0; }

    float min, max, defaultValue;
    Unit unit;
    std::int32_t flags;
    float dspScale;
    std::vector<float> discreteValues;
    std::atomic<float> discretePosition { 0.0f };
    std::vector<ValueLabel>* valueLabels;
    RangeMapping fromNormalised;
    RangeMapping toNormalised;
    TextFunction textFunction;
    std::unique_ptr<ParameterValueHolder> holder;
};

// A display-only slot: how many floats the DSP publishes for the editor.
class ParameterUI : public ParameterBase
{
public:
    ParameterUI (int index, std::string name, int uiValueCount);
};
