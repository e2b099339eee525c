/*
 * Sets the compressor window's reference size and scale limits, parses its two embedded SVG logos,
 * and builds three sections from cells of parameter indices plus one page that holds them. The
 * design owns the sections, the page and the logos. The pages, the descriptions and the logos are
 * passed on only as raw pointers or copies. getControlDescriptions builds a fresh map on each
 * call, and slotsNotShown declares that no parameter slot lacks a control.
 */
#include "editor/design/CompressorDesign.h"

#include "OstrelBinaryData.h"
#include "controls/Palette.h"
#include "core/params/CompressorParameterList.h"
#include "editor/layout/Page.h"
#include "editor/layout/Section.h"

namespace
{
// Reads exactly size bytes as UTF-8, so the data needs no terminating zero. parseXML yields null
// when the text is not well-formed XML.
std::unique_ptr<juce::XmlElement> parseSvg (const char* data, int size)
{
    return juce::parseXML (juce::String::fromUTF8 (data, size));
}

// A cell: parameter index, height in section units, gap before, width as a multiple of the column.
SectionCell cell (int index, float height, float gap = 0.0f, float widthFactor = 1.0f)
{
    // The braces fill the fields in the order index, height, gap, width factor. The defaults give
    // a cell with no gap, one column wide.
    return { index, height, gap, widthFactor };
}

// A section without alternate controls.
std::unique_ptr<Section> section (std::vector<SectionColumn> columns, std::string name, juce::Colour colour)
{
    // The empty map gives the section no alternate controls for any index.
    return std::make_unique<Section> (std::move (columns), std::move (name), colour,
                                      std::map<int, std::vector<int>> {});
}
} // namespace

CompressorDesign::CompressorDesign()
{
    // These four values equal the defaults of PluginDesign's fields.
    designWidth = 830;
    designHeight = 330;
    minScale = 0.8f;
    maxScale = 1.5f;

    // If this document fails to parse, makerLogo stays null and the assertion in buildHeader fires
    // in debug builds.
    makerLogo = parseSvg (OstrelBinaryData::OstrelLogo_svg, OstrelBinaryData::OstrelLogo_svgSize);
    productLogo = parseSvg (OstrelBinaryData::CompressorLogo_svg, OstrelBinaryData::CompressorLogo_svgSize);

    using P = CompressorParam;

    // Every column is three units tall, so all columns of a section share one unit height.
    sourceSection = section ({ { { cell (P::LowPassFilterFrequency, 2, 0, 3), cell (P::Sidechain, 1) }, 1.0f },
                               { { cell (P::SourceGain, 1, 2) }, 1.0f },
                               { { cell (P::SourceListen, 1, 2) }, 1.0f } },
                             "SOURCE", juce::Colour (Palette::green));

    // The columns keep the three-unit rule: attack, release and look-ahead give 1 + 1 + 1, and the
    // curve with the knee gives 2.35 + 0.65.
    compressorSection = section ({ { { cell (P::Attack, 1), cell (P::Release, 1), cell (P::LookAhead, 1) }, 1.0f },
                                   { { cell (P::SourceMeter, 3) }, 1.0f },
                                   { { cell (P::Threshold, 3) }, 1.0f },
                                   { { cell (P::CompressorView, 2.35f), cell (P::Knee, 0.65f) }, 4.0f },
                                   { { cell (P::Ratio, 3) }, 1.0f },
                                   { { cell (P::CompressionMeter, 3) }, 0.6f } },
                                 "COMPRESSOR", juce::Colour (Palette::accent));

    outputSection = section ({ { { cell (P::OutputMeter, 3) }, 1.0f },
                               { { cell (P::MakeUp, 1), cell (P::OutputGain, 1), cell (P::DryWet, 1) }, 1.0f } },
                             "OUTPUT", juce::Colour (Palette::yellow));

    // The page holds only raw pointers to the sections. effectPage is declared after them, so it
    // is destroyed before any of them.
    effectPage = std::make_unique<Page> (std::vector<PageEntry> { { sourceSection.get(), 3.0f, 0, 1.0f },
                                                                  { compressorSection.get(), 9.0f, 0, 1.0f },
                                                                  { outputSection.get(), 2.0f, 0, 1.0f } },
                                         "EFFECT");
}

// Out of line: the page's and the sections' types are complete only here.
CompressorDesign::~CompressorDesign() = default;

std::vector<Page*> CompressorDesign::getPages()
{
    // The same non-owning pointer is returned on every call. It stays valid only while the design
    // lives.
    return { effectPage.get() };
}

std::map<int, ControlDescription> CompressorDesign::getControlDescriptions()
{
    using P = CompressorParam;

    using T = ContainerType;

    // No entry sets colour, so each keeps the default opaque black until the editor writes its
    // section's colour.
    std::map<int, ControlDescription> d;
    d[P::DryWet] = { "Dry/Wet", T::knob };
    d[P::Sidechain] = { "Sidechain", T::onOff };
    d[P::SourceListen] = { "Listen", T::onOff };
    // The one filter control carries five further indices: both resonances, both filter switches
    // and the high-pass frequency.
    d[P::LowPassFilterFrequency] = { "Filter",
                                     T::doubleFilter,
                                     { P::LowPassFilterResonance, P::LowPassFilter, P::HighPassFilterFrequency,
                                       P::HighPassFilterResonance, P::HighPassFilter } };
    d[P::SourceGain] = { "Gain", T::knob };
    d[P::OutputGain] = { "Gain", T::knob };
    d[P::Threshold] = { "Thresh.", T::slider };
    d[P::Ratio] = { "Ratio", T::slider };
    d[P::Knee] = { "Knee", T::slider };
    // Empty braces leave the linked list empty so that the three option texts land in labels.
    d[P::LookAhead] = { "Look Ahead", T::radio, {}, { "0ms", "2ms", "5ms" } };
    d[P::Attack] = { "Attack", T::knob };
    d[P::Release] = { "Release", T::knob };
    d[P::MakeUp] = { "Make Up", T::radio, {}, { "Off", "Passive", "Active" } };
    d[P::SourceMeter] = { "Source", T::peakMeter };
    d[P::CompressionMeter] = { "GR", T::peakMeter };
    d[P::OutputMeter] = { "Out", T::peakMeter };
    // The curve has no name of its own. It links threshold and ratio, which also keep their own
    // sliders.
    d[P::CompressorView] = { "", T::compressorView, { P::Threshold, P::Ratio } };
    return d;
}

std::map<int, std::string> CompressorDesign::slotsNotShown()
{
    // None: the filter control shows the high-pass frequency, both resonances and both filter
    // switches through its linked list, and every other slot has a control of its own.
    return {};
}
