/*
 * Tests CompressorProcessor as a host sees it: saving and restoring state, rejecting malformed
 * state blobs, holding bad values in range, parsing typed text, mapping normalised values, passing
 * changes to the kernel, and accepting bus layouts. Each PluginState test gets a temporary home
 * and a fresh processor. The fixture's two checks are run after each risky restore.
 * expectValidEverywhere checks the host's normalised values, then processes one silent block and
 * checks the kernel's values. expectSavedIsWhatRuns saves the state again and compares each saved
 * value, snapped onto the host grid, with the value the processor runs with. badBlobs builds
 * malformed inputs in three ways: through the framework's XML writer, as raw bytes, and as
 * hand-framed binary with the "VC2!" header and a length.
 */
#include "core/params/CompressorParameterList.h"
#include "core/processor/CompressorProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
class PluginState : public ::testing::Test
{
protected:
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;

    // Dereferences the result unchecked, so id must name an existing parameter.
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameterState.getParameter (id); }

    // A snapshot of every normalised host value in parameter order, used to show that a rejected
    // blob changed nothing.
    std::vector<float> hostValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    // Every value the host and the kernel hold is finite and inside its range.
    void expectValidEverywhere()
    {
        for (auto* p : processor.getParameters())
        {
            const float v = p->getValue();
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << p->getName (100) << " " << v;
        }
        // Preparing and processing a silent block lets the kernel take in the restored values
        // before they are read.
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (4, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        for (auto* p : processor.kernel->parameterList->params)
        {
            // A parameter without a ramp holds its value directly and must lie inside min..max. A
            // ramped one is only checked for being finite, through its current ramp value.
            if (p->holder->ramp == nullptr)
            {
                const float v = p->holder->value.load();
                EXPECT_TRUE (std::isfinite (v) && v >= p->min && v <= p->max) << p->name << " " << v;
            }
            else
            {
                const float v = p->holder->ramp->currentValue();
                EXPECT_TRUE (std::isfinite (v)) << p->name << " " << v;
            }
        }
    }

    // The next saved state holds, for every parameter, the value the plug-in runs with.
    void expectSavedIsWhatRuns()
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // getXmlFromBinary returns null when the blob cannot be read, and the ASSERT stops the
        // check there.
        auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
        ASSERT_NE (xml, nullptr);
        for (auto* p : processor.kernel->parameterList->params)
        {
            auto* child = xml->getChildByAttribute ("id", p->name);
            ASSERT_NE (child, nullptr) << p->name;
            // A missing value attribute yields NaN, which then fails the finite check.
            const auto value = child->getDoubleAttribute ("value", std::nan (""));
            const auto single = static_cast<float> (value);
            EXPECT_TRUE (std::isfinite (single) && single >= p->min && single <= p->max)
                << p->name << " saved " << value;
            // Host values sit on a grid: the saved value, restored, lands where the running one is.
            auto& hostParameter = param (p->name.c_str());
            // The saved value goes to 0..1 and back, so it lands on the host's grid, before it is
            // compared with the raw running value.
            EXPECT_FLOAT_EQ (hostParameter.convertFrom0to1 (hostParameter.convertTo0to1 (static_cast<float> (value))),
                             processor.parameterState.getRawParameterValue (p->name)->load())
                << p->name << " saved " << value;
        }
    }

    // Returns an empty block when the text does not parse.
    static juce::MemoryBlock blobFromXml (const juce::String& xmlText)
    {
        juce::MemoryBlock blob;
        auto xml = juce::parseXML (xmlText);
        if (xml != nullptr)
            juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        return blob;
    }
};

TEST_F (PluginState, RoundTripsValuesPresetNameAndModifiedFlag)
{
    // Three changes made through the host must mark the preset as modified, and the saved blob
    // must carry that flag.
    param ("Threshold").setValueNotifyingHost (param ("Threshold").convertTo0to1 (-24.0f));
    param ("MakeUp").setValueNotifyingHost (param ("MakeUp").convertTo0to1 (2.0f));
    param ("Sidechain").setValueNotifyingHost (1.0f);
    ASSERT_TRUE (processor.presets.presetModified);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    EXPECT_EQ (xml->getStringAttribute ("PresetName"), "DEFAULT");
    EXPECT_EQ (xml->getStringAttribute ("HasPresetBeenModified"), "1");

    // A fresh processor starts unmodified, so the restore is what sets the flag.
    CompressorProcessor restored;
    EXPECT_FALSE (restored.presets.presetModified);
    restored.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_TRUE (restored.presets.presetModified);
    EXPECT_TRUE (restored.stateWasRestored);
    EXPECT_TRUE (restored.restoredPresetFound);
    EXPECT_EQ (restored.restoredPresetName, "DEFAULT");
    // Parameters are matched by host index between the two processors.
    for (auto* p : processor.getParameters())
        EXPECT_FLOAT_EQ (restored.getParameters()[p->getParameterIndex()]->getValue(), p->getValue())
            << p->getName (100);

    // The first preparation after the restore keeps it.
    restored.prepareToPlay (44100.0, 256);
    // The first prepareToPlay after a restore must not reset the restored values or the modified
    // flag.
    EXPECT_FLOAT_EQ (restored.parameterState.getRawParameterValue ("Threshold")->load(), -24.0f);
    EXPECT_TRUE (restored.presets.presetModified);
}

TEST_F (PluginState, UnknownPresetNameStillRestoresTheParameters)
{
    // The preset name matches nothing, but the PARAM children are still applied, and the modified
    // flag follows the blob's "0".
    const auto blob = blobFromXml (R"(<Parameters PresetName="NO SUCH PRESET" HasPresetBeenModified="0">
        <PARAM id="Threshold" value="-30"/></Parameters>)");
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FALSE (processor.restoredPresetFound);
    EXPECT_FALSE (processor.presets.presetModified);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Threshold")->load(), -30.0f);
}

// readable marks blobs that must be accepted as a state, with their bad values held in range. All
// others must leave every host value untouched.
struct BadBlob
{
    const char* what;
    juce::MemoryBlock blob;
    bool readable; // a readable state replaces the current one; anything else leaves it alone
};

std::vector<BadBlob> badBlobs()
{
    auto xmlBlob = [] (const char* text)
    {
        juce::MemoryBlock b;
        if (auto xml = juce::parseXML (juce::String (text)))
            juce::AudioProcessor::copyXmlToBinary (*xml, b);
        return b;
    };
    // Raw bytes with no framing added.
    auto raw = [] (const std::string& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); };
    // The binary form around text that the framework's own writer would never produce.
    auto rawXml = [] (const std::string& text)
    {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out (b, false);
        out.write ("VC2!", 4);
        // The stored length counts the zero byte written after the text.
        out.writeInt (static_cast<int> (text.size() + 1));
        out.write (text.data(), text.size());
        out.writeByte (0);
        return b;
    };

    // Frames the text with a length that has no terminator and trims the block to exactly 8 + text
    // size bytes. Any read past the stored length therefore runs off the end of the block.
    auto exactXml = [] (const std::string& text)
    {
        juce::MemoryBlock b;
        {
            juce::MemoryOutputStream out (b, false);
            out.write ("VC2!", 4);
            out.writeInt (static_cast<int> (text.size()));
            out.write (text.data(), text.size());
        }
        b.setSize (text.size() + 8);
        return b;
    };

    const auto good = xmlBlob (
        R"(<Parameters PresetName="X"><PARAM id="Threshold" value="-12"/><PARAM id="Ratio" value="4"/></Parameters>)");
    // Half of a valid blob, and then just its 8-byte header: 4 bytes of magic plus 4 of length.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock lengthOnly (good.getData(), 8);
    // 21 bytes: 4 of magic, 4 of length field and the 13 characters of "<Parameters/>".
    std::string negative ("VC2!\xff\xff\xff\xff<Parameters/>", 21);

    // 100000 levels of nesting inside the root element.
    std::string deep = "<Parameters>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    deep += "</Parameters>";
    // A DOCTYPE entity whose own text refers to itself, used in the preset name.
    const std::string entity = R"(<?xml version="1.0"?><!DOCTYPE Parameters [<!ENTITY a "x&a;">]>)"
                               R"(<Parameters PresetName="&a;"><PARAM id="Threshold" value="-40"/></Parameters>)";

    return {
        { "empty", juce::MemoryBlock(), false },
        { "three bytes", raw ("VC2"), false },
        { "wrong magic", raw ("XXXX\x10\x00\x00\x00<Parameters/>  "), false },
        { "magic and length only", lengthOnly, false },
        { "negative length", raw (negative), false },
        { "truncated", truncated, false },
        { "not XML", raw (std::string ("VC2!\x10\x00\x00\x00", 8) + "this is not xml!"), false },
        { "another plug-in", xmlBlob (R"(<OtherPluginState><PARAM id="Threshold" value="-40"/></OtherPluginState>)"),
          false },
        { "nan and inf",
          xmlBlob (
              R"(<Parameters><PARAM id="Threshold" value="nan"/><PARAM id="Ratio" value="inf"/><PARAM id="Knee" value="-inf"/></Parameters>)"),
          true },
        { "huge and tiny",
          xmlBlob (
              R"(<Parameters><PARAM id="Threshold" value="1e30"/><PARAM id="Attack" value="-1e30"/><PARAM id="LookAhead" value="77"/><PARAM id="MakeUp" value="-3"/></Parameters>)"),
          true },
        { "not numbers",
          xmlBlob (
              R"(<Parameters><PARAM id="Threshold" value="abc"/><PARAM id="Sidechain" value=""/><PARAM id="Release"/></Parameters>)"),
          true },
        { "unknown ids",
          xmlBlob (
              R"(<Parameters><PARAM id="Nothing" value="3"/><Other><PARAM id="Threshold" value="-50"/></Other></Parameters>)"),
          true },
        { "nested beyond any state", rawXml (deep), false },
        { "self-referencing entity", rawXml (entity), false },
        // Texts on which the framework's own parser never returned or read past its buffer, each in
        // a block that ends where the stored length says.
        { "processing instruction inside text",
          exactXml ("<Parameters>x<?p?>y<PARAM id=\"Threshold\" value=\"-20\"/></Parameters>"), true },
        { "invalid UTF-8", exactXml ("<Parameters a=\"\xff"), false },
        { "bare ampersands", exactXml ("<Parameters>&<b>&#x;"), false },
        { "repeated attribute", exactXml (R"(<Parameters><PARAM id="Knee" value="x" value="-3.0"/></Parameters>)"),
          true },
    };
}

TEST_F (PluginState, BadBlobsNeverCorruptTheState)
{
    for (auto& bad : badBlobs())
    {
        SCOPED_TRACE (bad.what);
        // Threshold is reset to -6 before each blob, so every case starts from the same known
        // state.
        param ("Threshold").setValueNotifyingHost (param ("Threshold").convertTo0to1 (-6.0f));
        const auto before = hostValues();

        // Every blob, readable or not, must leave valid values and a consistent saved state.
        processor.setStateInformation (bad.blob.getData(), static_cast<int> (bad.blob.getSize()));
        expectValidEverywhere();
        expectSavedIsWhatRuns();

        if (! bad.readable)
        {
            EXPECT_EQ (hostValues(), before);
        }
    }
}

TEST_F (PluginState, ValuesThatCannotBeReadKeepTheCurrentValueAndOutOfRangeOnesAreHeld)
{
    // A known Threshold first, so a NaN in the blob can be shown to keep it.
    param ("Threshold").setValueNotifyingHost (param ("Threshold").convertTo0to1 (-6.0f));
    auto blob = blobFromXml (
        R"(<Parameters><PARAM id="Threshold" value="nan"/><PARAM id="Ratio" value="1e9"/><PARAM id="LookAhead" value="-5"/></Parameters>)");
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    // NaN keeps -6. 1e9 is held at Ratio's max of 60. -5 is held at LookAhead's min of 0.
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Threshold")->load(), -6.0f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Ratio")->load(), 60.0f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("LookAhead")->load(), 0.0f);
}

// Exponents past what an int holds: the framework's number reader overflows on them (in release
// builds "1e4294967297" read as 10).
TEST_F (PluginState, NumbersWithHugeExponentsKeepTheCurrentValue)
{
    // Known values are set first, and the huge exponents must leave them in place.
    param ("Knee").setValueNotifyingHost (param ("Knee").convertTo0to1 (3.0f));
    param ("Threshold").setValueNotifyingHost (param ("Threshold").convertTo0to1 (-6.0f));
    auto blob = blobFromXml (
        R"(<Parameters><PARAM id="Knee" value="1e4294967297"/><PARAM id="Threshold" value="1e9999999999"/></Parameters>)");
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Knee")->load(), 3.0f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Threshold")->load(), -6.0f);
}

// A host may hand over a normalised value that is not a number: every parameter then holds its
// default, shows a number and saves one.
TEST_F (PluginState, ANormalisedNaNFromTheHostHoldsTheDefault)
{
    for (auto* p : processor.getParameters())
    {
        SCOPED_TRACE (p->getName (100).toStdString());
        // Each parameter gets a NaN in turn and must end up finite, inside 0..1 and showing no
        // "nan" text.
        p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        const float v = p->getValue();
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << v;
        EXPECT_FALSE (p->getCurrentValueAsText().containsIgnoreCase ("nan")) << p->getCurrentValueAsText();
    }
    // Knee reads back its default value, converted to real units.
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Knee")->load(),
                     param ("Knee").convertFrom0to1 (param ("Knee").getDefaultValue()));
    expectValidEverywhere();
    expectSavedIsWhatRuns();
}

// Whatever a state brings in is saved again with the host's project, and must then load to the
// same values: a Latin-1 state may name an element in a form that expat reads but refuses once
// the name is written back in UTF-8, and a user preset's name (its file's) may hold a control
// character that no XML document can.
TEST_F (PluginState, WhatARestoredStateBringsInSavesToAStateThatRestoresTheSameValues)
{
    // A user preset file whose name holds the control character \x01 is written into the temporary
    // home's documents folder. Its plist sets Threshold and Ratio.
    const auto folder = home.documents().getChildFile ("Ostrel").getChildFile ("Ostrel Compressor");
    ASSERT_TRUE (folder.createDirectory());
    const std::string preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>Threshold</key><real>-30</real><key>Ratio</key><real>6</real></dict></plist>";
    ASSERT_TRUE (
        folder.getChildFile (juce::String::fromUTF8 ("Bell\x01.zelvk")).replaceWithData (preset.data(), preset.size()));

    // Each case brings a state into a fresh processor. The loop below saves that processor,
    // restores the blob into a second one and requires identical raw values.
    const std::pair<const char*, std::function<void (CompressorProcessor&)>> cases[] = {
        { "a Latin-1 element name",
          [] (CompressorProcessor& p)
          {
              // An element name with a non-ASCII byte, declared as ISO-8859-1, placed between
              // PARAM elements.
              const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Parameters>"
                                       "<PARAM id=\"Knee\" value=\"3\"/><PARAM id=\"Threshold\" value=\"-40\"/>"
                                       "<X\xb5 a=\"1\"/><PARAM id=\"Ratio\" value=\"8\"/></Parameters>";
              juce::MemoryBlock blob;
              juce::MemoryOutputStream out (blob, false);
              out.write ("VC2!", 4);
              // The stored length has no terminator, and the stream is flushed before the block is
              // used.
              out.writeInt (static_cast<int> (text.size()));
              out.write (text.data(), text.size());
              out.flush();
              p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
              // Knee, set before the odd element, must be applied.
              EXPECT_FLOAT_EQ (p.parameterState.getRawParameterValue ("Knee")->load(), 3.0f);
          } },
        { "a preset named with a control character",
          [] (CompressorProcessor& p)
          {
              p.presets.scanUserPresets();
              // The preset is found by the upper-case form of its file name, \x01 included.
              ASSERT_TRUE (p.presets.selectPresetByName (juce::String::fromUTF8 ("BELL\x01"), true));
              EXPECT_FLOAT_EQ (p.parameterState.getRawParameterValue ("Threshold")->load(), -30.0f);
          } },
    };
    for (const auto& [what, restore] : cases)
    {
        SCOPED_TRACE (what);
        CompressorProcessor first;
        restore (first);
        juce::MemoryBlock saved;
        first.getStateInformation (saved);

        CompressorProcessor second;
        second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        // Raw values are compared with EXPECT_EQ rather than with a tolerance.
        for (auto* p : first.kernel->parameterList->params)
            EXPECT_EQ (second.parameterState.getRawParameterValue (p->name)->load(),
                       first.parameterState.getRawParameterValue (p->name)->load())
                << p->name;
    }
}

// Text a host passes for a parameter (its user typed it, or its project holds it): without a finite
// number the parameter keeps its value, any number is held inside the range.
TEST_F (PluginState, TypedTextWithoutAFiniteNumberKeepsTheValueAndNumbersAreHeldInRange)
{
    for (auto* p : processor.getParameters())
    {
        SCOPED_TRACE (p->getName (100).toStdString());
        const float current = p->getValue();
        // Every text without a finite number, including empty text, blanks and a bare unit,
        // returns the current normalised value unchanged.
        for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", "garbage", "", "  ", "dB" })
            EXPECT_EQ (p->getValueForText (text), current) << "\"" << text << "\"";

        // Numbers beyond either end are held at 1 and 0.
        EXPECT_EQ (p->getValueForText ("1e30"), 1.0f);
        EXPECT_EQ (p->getValueForText ("-1e30"), 0.0f);
        // What the host shows reads back as the value it shows.
        for (const float n : { 0.0f, 0.25f, 1.0f })
            EXPECT_EQ (p->getText (p->getValueForText (p->getText (n, 100)), 100), p->getText (n, 100)) << n;
    }

    // A blank between the number and the unit is accepted.
    EXPECT_FLOAT_EQ (param ("Threshold").convertFrom0to1 (param ("Threshold").getValueForText ("-12.5 dB")), -12.5f);
    // (on the host's grid of normalised values)
    EXPECT_NEAR (param ("Release").convertFrom0to1 (param ("Release").getValueForText ("1.5s")), 1500.0f, 5.0f);
    // Milliseconds are accepted in the same field.
    EXPECT_NEAR (param ("Release").convertFrom0to1 (param ("Release").getValueForText ("150ms")), 150.0f, 0.5f);
    EXPECT_EQ (param ("Sidechain").getValueForText ("On"), 1.0f);
    EXPECT_EQ (param ("Sidechain").getValueForText ("off"), 0.0f);
    // 2 is LookAhead's max in 0..2, so it maps to 1.
    EXPECT_EQ (param ("LookAhead").getValueForText ("2"), 1.0f);
}

struct HostMappingCase
{
    const char* id;
    float normalised;
    float real;
};

TEST_F (PluginState, HostValuesAreQuantisedAndMappedLikeTheModel)
{
    // 0.12345 is expected to map as 0.123 on the host's grid: 2 + 1998 * 0.123³. Ratio at 0.5 is 1
    // + 59 * 0.125 = 8.375. Threshold at 1.0 gives its max, 0.01.
    const HostMappingCase cases[] = {
        { "Release", 0.5f, 251.75f },
        { "Release", 0.12345f, 2.0f + 1998.0f * 0.123f * 0.123f * 0.123f },
        { "Attack", 0.0f, 0.1f },
        { "Attack", 1.0f, 800.0f },
        { "Ratio", 0.5f, 1.0f + 59.0f * 0.125f },
        { "HighPassFilterFrequency", 0.5f, 632.456f },
        { "CompressorParamEnum::DryWet", 0.25f, 25.0f },
        { "Threshold", 1.0f, 0.01f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = param (c.id);
        EXPECT_NEAR (p.convertFrom0to1 (c.normalised), c.real, c.real * 1e-4f + 1e-4f);
    }
    // The ends map exactly, with no tolerance.
    EXPECT_EQ (param ("Attack").convertTo0to1 (0.1f), 0.0f);
    EXPECT_EQ (param ("Attack").convertTo0to1 (800.0f), 1.0f);
    EXPECT_NEAR (param ("Release").convertTo0to1 (251.75f), 0.5f, 1e-6f);

    // texts as the host shows them: no blank before the unit
    EXPECT_EQ (param ("LookAhead").getText (param ("LookAhead").convertTo0to1 (2.0f), 100), "2");
    EXPECT_EQ (param ("Threshold").getText (param ("Threshold").convertTo0to1 (-12.4f), 100), "-12dB");
    EXPECT_EQ (param ("CompressorParamEnum::DryWet").getText (1.0f, 100), "100%");
}

TEST_F (PluginState, ParameterChangesReachTheKernelAndMarkThePresetModified)
{
    // Prepared first, and both flags cleared, so the change below must set them again.
    processor.prepareToPlay (48000.0, 512);
    processor.presets.presetModified = false;
    processor.presets.presetNameDirty = false;
    param ("MakeUp").setValueNotifyingHost (param ("MakeUp").convertTo0to1 (0.0f));
    EXPECT_TRUE (processor.presets.presetModified);
    EXPECT_TRUE (processor.presets.presetNameDirty);
    // MakeUp has no ramp, so the new value must reach its holder as soon as it is set.
    EXPECT_FLOAT_EQ (processor.kernel->parameterList->parameterAt (CompressorParam::MakeUp)->holder->value.load(),
                     0.0f);

    param ("Threshold").setValueNotifyingHost (param ("Threshold").convertTo0to1 (-30.0f));
    juce::AudioBuffer<float> buffer (4, 2048);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // Threshold is ramped. After one processed block, the ramp's target is the new value.
    EXPECT_NEAR (processor.kernel->parameterList->parameterAt (CompressorParam::Threshold)->holder->ramp->end, -30.0f,
                 1e-3f);
}

// The main input must match the main output, either mono or stereo, and the side input may be
// stereo or disabled. A mono output after a stereo input, and quadraphonic, are refused.
TEST_F (PluginState, BusLayoutsFollowTheMainOutput)
{
    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set side, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.inputBuses.add (side);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::stereo())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo(), Set::mono())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::disabled(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::mono())));
    EXPECT_FALSE (
        processor.checkBusesLayoutSupported (layout (Set::quadraphonic(), Set::stereo(), Set::quadraphonic())));
}
} // namespace
