/*
 * Tests how a Parameter turns values into text, the note scale, the cubic and note range mappings,
 * and the slot layout of CompressorParameterList. Two parameterised suites push TextCase and
 * MappingCase rows through one shared test body each, so a new case is just one more row.
 * makeParameter builds every text-test parameter the same way, and only the range and flags vary.
 * The locale test changes the process-wide locale and puts it back before any expectation runs.
 */
#include "core/params/CompressorParameterList.h"
#include "core/params/ParameterMappings.h"

#include <gtest/gtest.h>

#include <locale>

namespace
{
// Index 0, name "Test" and a default equal to min: only the range fields decide the text.
Parameter makeParameter (float min, float max, Unit unit, int flags = 0)
{
    ParameterRange r;
    r.min = min;
    r.max = max;
    r.unit = unit;
    r.flags = flags;
    return Parameter (0, "Test", r, min);
}

// One row: a range, unit and flags, the value passed to getText and the exact text it must return.
struct TextCase
{
    float min, max;
    Unit unit;
    int flags;
    float value;
    const char* expected;
};

class ParameterText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (ParameterText, ShowsValueWithUnit)
{
    const auto& c = GetParam();
    const auto p = makeParameter (c.min, c.max, c.unit, c.flags);
    // The value is streamed into the failure message so a failing row can be told apart from the
    // others.
    EXPECT_EQ (p.getText (c.value), c.expected) << "value " << c.value;
}

// Each row pins one rounding or edge case. onOff turns on at 0.5 and shows 2.0 as "Off". Decibels
// round to whole numbers and keep the sign, so -0.4 gives "-0dB". 999.6 ms stays in milliseconds
// as "1000ms", while 2000 ms shows "2.0s". Frequencies below 10 keep one decimal. A rate without
// rateInHertz shows its period (0.0625 gives "16.0s", 40 gives "25ms"), and with the flag it shows
// Hz with two decimals. Plain values drop the leading zero.
INSTANTIATE_TEST_SUITE_P (
    Units, ParameterText,
    ::testing::Values (
        TextCase { 0, 1, Unit::onOff, 0, 0.49f, "Off" }, TextCase { 0, 1, Unit::onOff, 0, 0.5f, "On" },
        TextCase { 0, 1, Unit::onOff, 0, 1.0f, "On" }, TextCase { 0, 1, Unit::onOff, 0, 2.0f, "Off" },
        TextCase { 0, 100, Unit::percent, 0, 100.0f, "100%" },
        TextCase { -60, 0.01f, Unit::decibels, 0, -12.4f, "-12dB" },
        TextCase { -40, 40, Unit::decibels, 0, -0.4f, "-0dB" }, TextCase { 1, 60, Unit::ratio, 0, 2.0f, "2.0" },
        TextCase { 0.1f, 800, Unit::milliseconds, 0, 0.1f, "0ms" },
        TextCase { 0.1f, 2000, Unit::milliseconds, 0, 999.6f, "1000ms" },
        TextCase { 2, 2000, Unit::milliseconds, 0, 2000.0f, "2.0s" },
        TextCase { -20000, 20000, Unit::frequency, 0, 9.94f, "9.9Hz" },
        TextCase { -20000, 20000, Unit::frequency, 0, 10.0f, "10Hz" },
        TextCase { -20000, 20000, Unit::frequency, 0, -10.0f, "-10Hz" },
        TextCase { 20, 20000, Unit::frequency, 0, 12000.0f, "12000Hz" },
        TextCase { 0.0625f, 40, Unit::rate, 0, 0.0625f, "16.0s" },
        TextCase { 0.0625f, 40, Unit::rate, 0, 40.0f, "25ms" },
        TextCase { 0.0625f, 40, Unit::rate, ParameterFlags::rateInHertz, 40.0f, "40.00Hz" },
        TextCase { -0.5f, 0.5f, Unit::plain, 0, 0.25f, ".25" },
        TextCase { -0.5f, 0.5f, Unit::plain, 0, -0.25f, "-.25" }, TextCase { 0, 10, Unit::seconds, 0, 1.25f, "1.2s" },
        TextCase { -180, 180, Unit::degrees, 0, 90.0f, "90\xc2\xb0" },
        TextCase { -12, 12, Unit::integer, 0, 3.0f, "3" }, TextCase { -24, 24, Unit::semitones, 0, 3.0f, "3.0" }));

// With discreteValues set, getText takes an index into that list and prints each entry with only
// the decimals it needs, whatever the unit.
TEST (ParameterText, DiscreteValuesShowTheirOwnDecimals)
{
    ParameterRange r;
    r.min = 0;
    r.max = 2;
    r.unit = Unit::integer;
    r.discreteValues = { 0.25f, 2.0f, 1.5f };
    const Parameter p (0, "Test", r, 0);
    EXPECT_EQ (p.getText (0), "0.25");
    EXPECT_EQ (p.getText (1), "2");
    EXPECT_EQ (p.getText (2), "1.5");
    // an index outside the list stays inside it
    EXPECT_EQ (p.getText (7), "1.5");
    // A negative index is held at the first entry.
    EXPECT_EQ (p.getText (-3), "0.25");
}

// A numpunct facet whose decimal point is a comma; the std::locale built from it takes over the
// facet's lifetime.
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

TEST (ParameterText, UsesAPointWhateverTheLocale)
{
    // A host may run with a locale whose decimal separator is a comma.
    const std::locale previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimals()));
    const auto p = makeParameter (1, 60, Unit::ratio);
    const auto text = p.getText (2.5f);
    const auto small = makeParameter (-0.5f, 0.5f, Unit::plain).getText (0.25f);
    // Restored before the checks, so later tests run under the previous locale whatever these
    // expectations report.
    std::locale::global (previous);
    EXPECT_EQ (text, "2.5");
    EXPECT_EQ (small, ".25");
}

// Zero and negative frequencies map to note -1500, and note -1500 maps back to 0 Hz. Notes above
// 1499 give the same frequency as 1499. Note 0 is about 8.1758 Hz, and 69 is 440 Hz.
TEST (NoteScale, MatchesTheFormula)
{
    EXPECT_EQ (frequencyToNote (0.0f), -1500.0f);
    EXPECT_EQ (frequencyToNote (-5.0f), -1500.0f);
    EXPECT_FLOAT_EQ (noteToFrequency (0.0f), 8.175799f);
    EXPECT_NEAR (frequencyToNote (440.0f), 69.0f, 1e-3f);
    EXPECT_NEAR (noteToFrequency (69.0f), 440.0f, 1e-2f);
    EXPECT_EQ (noteToFrequency (-1500.0f), 0.0f);
    EXPECT_EQ (noteToFrequency (5000.0f), noteToFrequency (1499.0f));
}

// A forward mapping, its inverse, the range, and one normalised value with the real value it must
// map to.
struct MappingCase
{
    RangeMapping from, to;
    float min, max, normalised, real;
};

class RangeMappings : public ::testing::TestWithParam<MappingCase>
{
};

// Both mappings work in place on a one-element block, first normalised to real and then real back
// to normalised.
TEST_P (RangeMappings, MapBothWays)
{
    const auto& c = GetParam();
    float v = c.normalised;
    c.from (c.min, c.max, &v, 1);
    // The tolerance has a relative part and an absolute part, so real values near zero are not
    // held to a zero tolerance.
    EXPECT_NEAR (v, c.real, std::abs (c.real) * 1e-4f + 1e-4f);
    float n = c.real;
    c.to (c.min, c.max, &n, 1);
    EXPECT_NEAR (n, c.normalised, 1e-4f);
}

// The cubic mapping gives min + (max - min) * n³: 2 + 1998 * 0.125 = 251.75 and 1 + 59 * 0.125 =
// 8.375. At 0.5 the note mapping gives 632.456, the geometric mean of 20 and 20000, because
// sqrt(20 * 20000) = 632.456.
INSTANTIATE_TEST_SUITE_P (
    CubicAndNote, RangeMappings,
    ::testing::Values (MappingCase { cubicFromNormalised, cubicToNormalised, 2, 2000, 0.5f, 251.75f },
                       MappingCase { cubicFromNormalised, cubicToNormalised, 0.1f, 800, 0.0f, 0.1f },
                       MappingCase { cubicFromNormalised, cubicToNormalised, 0.1f, 800, 1.0f, 800.0f },
                       MappingCase { cubicFromNormalised, cubicToNormalised, 1, 60, 0.5f, 8.375f },
                       MappingCase { noteFromNormalised, noteToNormalised, 20, 20000, 0.0f, 20.0f },
                       MappingCase { noteFromNormalised, noteToNormalised, 20, 20000, 1.0f, 20000.0f },
                       MappingCase { noteFromNormalised, noteToNormalised, 20, 20000, 0.5f, 632.456f }));

// 4096 inputs ramp from -0.2 to 1.2, so both ends lie outside 0..1 and must clamp to min and max.
// Every output must also be no smaller than the one before it, across the whole block.
TEST (RangeMappings, ClampOutsideValuesAndConvertWholeBlocks)
{
    float block[4096];
    for (int i = 0; i < 4096; ++i)
        block[i] = static_cast<float> (i) / 4095.0f * 1.4f - 0.2f; // -0.2 .. 1.2
    cubicFromNormalised (2, 2000, block, 4096);
    EXPECT_FLOAT_EQ (block[0], 2.0f);
    EXPECT_FLOAT_EQ (block[4095], 2000.0f);
    for (int i = 1; i < 4096; ++i)
        ASSERT_GE (block[i], block[i - 1]);

    // The inverse mapping also clamps: -5 Hz and 30000 Hz lie outside 20..20000 and map to 0 and
    // 1.
    float outside[] = { -5.0f, 30000.0f };
    noteToNormalised (20, 20000, outside, 2);
    EXPECT_NEAR (outside[0], 0.0f, 1e-6f);
    EXPECT_NEAR (outside[1], 1.0f, 1e-6f);
}

TEST (CompressorParameterList, HasTheSlotsInHostOrder)
{
    const CompressorParameterList list;
    ASSERT_EQ (list.byIndex.size(), 22u);
    ASSERT_EQ (list.params.size(), 18u);
    EXPECT_EQ (list.rampSamples, 0u);

    struct Slot
    {
        int index;
        const char* name;
        float min, max, def;
        Unit unit;
        int flags;
    };
    // Rows follow the order of params. DryWet's name includes its enum prefix, and the host id
    // used elsewhere is that same string.
    const Slot expected[] = {
        { CompressorParam::DryWet, "CompressorParamEnum::DryWet", 0, 100, 100, Unit::percent, 0 },
        { CompressorParam::HighPassFilterFrequency, "HighPassFilterFrequency", 20, 20000, 25, Unit::frequency, 0x80 },
        { CompressorParam::HighPassFilterResonance, "HighPassFilterResonance", -24, 24, -3, Unit::decibels, 0x80 },
        { CompressorParam::LowPassFilterFrequency, "LowPassFilterFrequency", 20, 20000, 12000, Unit::frequency, 0x80 },
        { CompressorParam::LowPassFilterResonance, "LowPassFilterResonance", -24, 24, -3, Unit::decibels, 0x80 },
        { CompressorParam::SourceGain, "SourceGain", -40, 40, 0, Unit::decibels, 0 },
        { CompressorParam::OutputGain, "OutputGain", -40, 40, 0, Unit::decibels, 0 },
        { CompressorParam::Threshold, "Threshold", -60, 0.01f, 0, Unit::decibels, 0 },
        { CompressorParam::Knee, "Knee", 0.01f, 18, 6, Unit::decibels, 0 },
        { CompressorParam::Ratio, "Ratio", 1, 60, 2, Unit::ratio, 0 },
        { CompressorParam::Attack, "Attack", 0.1f, 800, 2, Unit::milliseconds, 0 },
        { CompressorParam::Release, "Release", 2, 2000, 50, Unit::milliseconds, 0 },
        { CompressorParam::MakeUp, "MakeUp", 0, 2, 1, Unit::integer, 0x02 },
        { CompressorParam::LookAhead, "LookAhead", 0, 2, 0, Unit::integer, 0x02 },
        { CompressorParam::Sidechain, "Sidechain", 0, 1, 0, Unit::onOff, 0x02 },
        { CompressorParam::SourceListen, "SourceListen", 0, 1, 0, Unit::onOff, 0x02 },
        { CompressorParam::HighPassFilter, "HighPassFilter", 0, 1, 0, Unit::onOff, 0x02 },
        { CompressorParam::LowPassFilter, "LowPassFilter", 0, 1, 0, Unit::onOff, 0x02 },
    };

    for (std::size_t i = 0; i < 18; ++i)
    {
        const auto* p = list.params[i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (p->index, e.index);
        EXPECT_EQ (p->name, e.name);
        // byIndex is indexed by the host index and points at the same objects that params holds.
        EXPECT_EQ (list.byIndex[static_cast<std::size_t> (e.index)], p);
        EXPECT_FLOAT_EQ (p->min, e.min);
        EXPECT_FLOAT_EQ (p->max, e.max);
        EXPECT_FLOAT_EQ (p->defaultValue, e.def);
        EXPECT_EQ (p->unit, e.unit);
        EXPECT_EQ (p->flags, e.flags);
        // A parameter carrying flag 0x02 has no ramp, and every other parameter has one.
        EXPECT_EQ (p->holder->ramp == nullptr, (e.flags & 0x02) != 0);
        EXPECT_EQ (p->uiValueCount, 0);
    }

    // The mapping is checked by comparing function pointers; a linear range leaves fromNormalised
    // null.
    EXPECT_TRUE (list.params[9]->fromNormalised == cubicFromNormalised); // Ratio
    EXPECT_TRUE (list.params[1]->fromNormalised == noteFromNormalised);  // HP frequency
    EXPECT_TRUE (list.params[0]->fromNormalised == nullptr);             // DryWet linear

    // Meter and view slots sit in byIndex with a uiValueCount but are not Parameter objects.
    const std::pair<int, int> display[] = { { CompressorParam::SourceMeter, 2 },
                                            { CompressorParam::CompressionMeter, 1 },
                                            { CompressorParam::OutputMeter, 2 },
                                            { CompressorParam::CompressorView, 5 } };
    for (auto [index, count] : display)
    {
        auto* slot = list.byIndex[static_cast<std::size_t> (index)];
        ASSERT_NE (slot, nullptr);
        EXPECT_EQ (dynamic_cast<Parameter*> (slot), nullptr);
        EXPECT_EQ (slot->uiValueCount, count);
    }
    EXPECT_EQ (list.byIndex[CompressorParam::SourceMeter]->name, "SourceMeter");
    EXPECT_EQ (list.byIndex[CompressorParam::CompressorView]->name, "CompressorView");
}

// The table must have exactly StandardRange::count rows, so each enum value can index a row.
TEST (CompressorParameterList, StandardTableHas32Rows)
{
    const auto table = CompressorParameterList::standardRanges();
    ASSERT_EQ (table.size(), 32u);
    ASSERT_EQ (table.size(), std::size_t (StandardRange::count));
    EXPECT_TRUE (table[StandardRange::frequencyLinearRamp].fromNormalised == cubicFromNormalised);
    EXPECT_EQ (table[StandardRange::frequencyLinearRamp].flags, ParameterFlags::linearHertzRamp);
    EXPECT_FLOAT_EQ (table[StandardRange::percentAsFraction].dspScale, 0.01f);
    EXPECT_FLOAT_EQ (table[StandardRange::bipolarPercentAsFraction].dspScale, 0.01f);
    EXPECT_TRUE (table[StandardRange::longMilliseconds].fromNormalised == cubicFromNormalised);
    EXPECT_EQ (table[StandardRange::longMilliseconds].unit, Unit::milliseconds);
}
} // namespace
