#pragma once

#include "BenchSubject.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The LV2 world shared by every LV2 subject: the installed bundles and a URID map.
class Lv2World
{
public:
    Lv2World();
    ~Lv2World();
    Lv2World (const Lv2World&) = delete;
    Lv2World& operator= (const Lv2World&) = delete;

    LilvWorld* world() const noexcept { return lilvWorld; }
    LV2_URID map (const char* uri);
    LV2_URID_Map* mapFeature() noexcept { return &mapData; }
    LV2_URID_Unmap* unmapFeature() noexcept { return &unmapData; }

private:
    static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid);

    LilvWorld* lilvWorld = nullptr;
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris { "" };
    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};
};

// Where an LV2 compressor takes a Threshold and an Attack, and in what units.
struct Lv2AutomationPorts
{
    std::string threshold;        // control port symbol
    bool thresholdAsGain = false; // a linear gain instead of dB
    std::string attack;           // control port symbol
    float attackPerMs = 1.0f;     // 0.001 for a port in seconds
};

// A stereo LV2 compressor driven through lilv. Its audio inputs in port order are the main pair
// and then any sidechain inputs (fed silence); its first two audio outputs are the main pair.
// Every control port starts at its default; `controls` overrides some by symbol. Automation
// writes its control ports between runs, as an LV2 host does.
class Lv2Subject final : public BenchSubject
{
public:
    Lv2Subject (Lv2World& world, std::string displayName, std::string pluginUri,
                std::vector<std::pair<std::string, float>> controls, Lv2AutomationPorts automationPorts);
    ~Lv2Subject() override;

    std::string name() const override { return displayName; }
    std::string prepare (double sampleRate, int blockSize) override;
    std::string prepareAutomation (const std::vector<AutomationPoint>& points) override;
    void process (const float* left, const float* right, int n, int change) override;
    const float* output (int channel) const override { return outputs[static_cast<size_t> (channel)].data(); }
    int latency() const override;
    std::string settings() const override;

private:
    enum class Kind
    {
        audioIn,
        audioOut,
        controlIn,
        controlOut,
        atomIn,
        atomOut,
        other
    };

    void close();
    int controlInput (const std::string& symbol) const;

    Lv2World& lv2;
    std::string displayName, uri;
    std::vector<std::pair<std::string, float>> controls;
    Lv2AutomationPorts automationPorts;

    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::vector<Kind> kinds;
    std::vector<float> controlValues;
    std::vector<std::vector<float>> inputs, outputs, spare;
    std::vector<std::vector<uint64_t>> atoms; // 8-byte aligned atom buffers
    std::vector<size_t> atomInPorts, atomOutPorts;
    int latencyPort = -1;
    int maxBlock = 0;
    // The atom types a host writes into the event buffers before every run, mapped once.
    LV2_URID sequenceType = 0, chunkType = 0;

    // Automated values in the ports' own units, one a point, and the ports they go to.
    std::vector<float> thresholdValues, attackValues;
    float* thresholdPort = nullptr;
    float* attackPort = nullptr;

    // Features handed to the plug-in; the option values must outlive the instance.
    int32_t minBlockValue = 1, maxBlockValue = 0, nominalBlockValue = 0, sequenceSizeValue = 0;
    float rateValue = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;
};
