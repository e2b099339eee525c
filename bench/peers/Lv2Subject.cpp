/*
 * Hosts one LV2 compressor through lilv for the bench, behind the BenchSubject interface. Lv2World
 * owns the lilv world with every installed bundle loaded and a URID map shared by all subjects.
 * prepare() closes any old instance, offers the map, unmap, options and bounded-block features,
 * instantiates, and wires every port to a buffer held here before activating. prepareAutomation()
 * must follow prepare(), because it resolves the Threshold and Attack control inputs of that
 * instance. After that, each process() call only copies audio, stores the automated values, resets
 * the atom buffers and runs.
 */
#include "Lv2Subject.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/parameters/parameters.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace
{
// The capacity of each atom port buffer, and also the sequence size given to the plug-in in the
// options.
constexpr size_t atomBufferBytes = 8192;

// lilv nodes freed when they go out of scope.
struct Node
{
    explicit Node (LilvNode* n) : node (n) {}
    ~Node() { lilv_node_free (node); }
    // A copy would free the same lilv node twice.
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
    LilvNode* node;
};
} // namespace

Lv2World::Lv2World()
{
    lilvWorld = lilv_world_new();
    lilv_world_load_all (lilvWorld);
    mapData.handle = this;
    mapData.map = &Lv2World::mapCallback;
    unmapData.handle = this;
    unmapData.unmap = &Lv2World::unmapCallback;
}

Lv2World::~Lv2World()
{
    lilv_world_free (lilvWorld);
}

LV2_URID Lv2World::map (const char* uri)
{
    const auto found = ids.find (uri);
    if (found != ids.end())
        return found->second;
    // IDs start at 1 because uris starts with an empty entry at index 0, and LV2 reserves 0 as "no
    // URID". So the first new URI becomes 1, the next 2, and a repeated URI gets back its existing
    // ID.
    const auto id = static_cast<LV2_URID> (uris.size());
    uris.emplace_back (uri);
    ids.emplace (uri, id);
    return id;
}

LV2_URID Lv2World::mapCallback (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2World*> (handle)->map (uri);
}

const char* Lv2World::unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    auto& self = *static_cast<Lv2World*> (handle);
    // Returns null for 0 and for any ID that was never mapped.
    return urid > 0 && urid < self.uris.size() ? self.uris[urid].c_str() : nullptr;
}

Lv2Subject::Lv2Subject (Lv2World& world, std::string name, std::string pluginUri,
                        std::vector<std::pair<std::string, float>> controlSettings, Lv2AutomationPorts ports)
    : lv2 (world),
      displayName (std::move (name)),
      uri (std::move (pluginUri)),
      controls (std::move (controlSettings)),
      automationPorts (std::move (ports))
{
}

Lv2Subject::~Lv2Subject()
{
    close();
}

void Lv2Subject::close()
{
    // The null check makes a repeat close harmless, so both prepare() and the destructor can call
    // it. The plug-in is deactivated before it is freed.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
        instance = nullptr;
    }
}

std::string Lv2Subject::prepare (double sampleRate, int blockSize)
{
    close();
    auto* world = lv2.world();

    // The plug-in lookup is cached, so a second prepare() only makes a new instance of it.
    if (plugin == nullptr)
    {
        const Node uriNode (lilv_new_uri (world, uri.c_str()));
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode.node);
        if (plugin == nullptr)
            return "LV2 plug-in not installed: " + uri;
    }

    maxBlock = blockSize;
    rateValue = static_cast<float> (sampleRate);
    // Their addresses, not copies, go into the options below, so these members must stay in place
    // for as long as the instance lives.
    maxBlockValue = nominalBlockValue = blockSize;
    sequenceSizeValue = static_cast<int32_t> (atomBufferBytes);

    sequenceType = lv2.map (LV2_ATOM__Sequence);
    chunkType = lv2.map (LV2_ATOM__Chunk);
    thresholdPort = attackPort = nullptr;
    const auto intType = lv2.map (LV2_ATOM__Int);
    const auto floatType = lv2.map (LV2_ATOM__Float);
    // The zeroed entry at the end terminates the options list.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, lv2.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &rateValue },
        { LV2_OPTIONS_INSTANCE, 0, lv2.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockValue },
        { LV2_OPTIONS_INSTANCE, 0, lv2.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlockValue },
        { LV2_OPTIONS_INSTANCE, 0, lv2.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType,
          &nominalBlockValue },
        { LV2_OPTIONS_INSTANCE, 0, lv2.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType,
          &sequenceSizeValue },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    mapFeature = { LV2_URID__map, lv2.mapFeature() };
    unmapFeature = { LV2_URID__unmap, lv2.unmapFeature() };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // The trailing null terminates the features list. The check below skips it by stopping at
    // end() - 1.
    features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    // Every required feature must be one we give.
    if (auto* required = lilv_plugin_get_required_features (plugin))
    {
        std::string missing;
        LILV_FOREACH (nodes, i, required)
        {
            const std::string feature = lilv_node_as_uri (lilv_nodes_get (required, i));
            const bool given = std::any_of (features.begin(), features.end() - 1,
                                            [&] (const LV2_Feature* f) { return feature == f->URI; });
            if (! given)
                missing += " " + feature;
        }
        lilv_nodes_free (required);
        if (! missing.empty())
            return displayName + " needs features this host lacks:" + missing;
    }

    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
        return displayName + " could not be instantiated";

    const Node audioClass (lilv_new_uri (world, LV2_CORE__AudioPort));
    const Node controlClass (lilv_new_uri (world, LV2_CORE__ControlPort));
    const Node inputClass (lilv_new_uri (world, LV2_CORE__InputPort));
    const Node outputClass (lilv_new_uri (world, LV2_CORE__OutputPort));
    const Node atomClass (lilv_new_uri (world, LV2_ATOM__AtomPort));

    const auto portCount = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (portCount, 0.0f);
    // Ports without a default come back as NaN, which is replaced with 0 below.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    // controlValues is sized once here and never grows, so the addresses passed to connect_port
    // stay valid.
    kinds.assign (portCount, Kind::other);
    controlValues.assign (portCount, 0.0f);
    inputs.clear();
    outputs.clear();
    spare.clear();
    atoms.clear();
    atomInPorts.clear();
    atomOutPorts.clear();
    const auto samples = static_cast<size_t> (blockSize);

    for (uint32_t p = 0; p < portCount; ++p)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass.node);
        const bool isOutput = lilv_port_is_a (plugin, port, outputClass.node);
        if (lilv_port_is_a (plugin, port, audioClass.node) && (isInput || isOutput))
        {
            auto& list = isInput ? inputs : outputs;
            // Past the main pair an input is a sidechain (silent) and an output is ignored.
            auto& buffers = list.size() < 2 ? list : spare;
            // Growing an outer vector moves the inner vectors without moving their heap buffers,
            // so pointers already handed to the plug-in stay valid.
            buffers.emplace_back (samples, 0.0f);
            kinds[p] = isInput ? Kind::audioIn : Kind::audioOut;
            lilv_instance_connect_port (instance, p, buffers.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
            kinds[p] = isInput ? Kind::controlIn : Kind::controlOut;
            controlValues[p] = std::isnan (defaults[p]) ? 0.0f : defaults[p];
            lilv_instance_connect_port (instance, p, &controlValues[p]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass.node))
        {
            kinds[p] = isInput ? Kind::atomIn : Kind::atomOut;
            // Stored as uint64_t for 8-byte alignment: 8192 bytes become 1024 words.
            atoms.emplace_back (atomBufferBytes / sizeof (uint64_t), 0);
            (isInput ? atomInPorts : atomOutPorts).push_back (atoms.size() - 1);
            lilv_instance_connect_port (instance, p, atoms.back().data());
        }
        else
        {
            // Anything else (CV and the like) gets a harmless buffer of its own.
            spare.emplace_back (samples, 0.0f);
            lilv_instance_connect_port (instance, p, spare.back().data());
        }
    }
    // A plug-in with fewer than two audio inputs or outputs is rejected, even though it has been
    // instantiated. Its instance is freed by the next close().
    if (inputs.size() < 2 || outputs.size() < 2)
        return displayName + " is not a stereo plug-in";

    for (const auto& [symbol, value] : controls)
    {
        // Overrides are written only after every port has its default, so a named value replaces
        // that default. A symbol that is missing, or that is not a control input, stops the
        // prepare.
        const auto index = controlInput (symbol);
        if (index < 0)
            return displayName + " has no control input \"" + symbol + "\"";
        controlValues[static_cast<size_t> (index)] = value;
    }

    latencyPort =
        lilv_plugin_has_latency (plugin) ? static_cast<int> (lilv_plugin_get_latency_port_index (plugin)) : -1;

    lilv_instance_activate (instance);
    return {};
}

int Lv2Subject::controlInput (const std::string& symbol) const
{
    const Node symbolNode (lilv_new_string (lv2.world(), symbol.c_str()));
    const auto* port = lilv_plugin_get_port_by_symbol (plugin, symbolNode.node);
    // When the symbol is unknown, index 0 is only a placeholder. The port check below keeps it
    // from being used.
    const auto index = port != nullptr ? lilv_port_get_index (plugin, port) : 0u;
    return port != nullptr && kinds[index] == Kind::controlIn ? static_cast<int> (index) : -1;
}

std::string Lv2Subject::prepareAutomation (const std::vector<AutomationPoint>& points)
{
    if (instance == nullptr)
        return displayName + " is not prepared";
    const auto threshold = controlInput (automationPorts.threshold);
    const auto attack = controlInput (automationPorts.attack);
    if (threshold < 0 || attack < 0)
        return displayName + " has no control inputs \"" + automationPorts.threshold + "\" and \""
               + automationPorts.attack + "\"";
    thresholdPort = &controlValues[static_cast<size_t> (threshold)];
    attackPort = &controlValues[static_cast<size_t> (attack)];
    thresholdValues.clear();
    attackValues.clear();
    for (const auto& point : points)
    {
        // With thresholdAsGain, -20 dB becomes 10^(-20/20) = 0.1. Otherwise the dB value goes
        // through unchanged.
        thresholdValues.push_back (automationPorts.thresholdAsGain ? std::pow (10.0f, point.thresholdDb / 20.0f)
                                                                   : point.thresholdDb);
        // With attackPerMs of 0.001, 5 ms becomes 0.005 for a port that takes seconds.
        attackValues.push_back (point.attackMs * automationPorts.attackPerMs);
    }
    return {};
}

void Lv2Subject::process (const float* left, const float* right, int n, int change)
{
    // Only n frames are copied. Any frames past n keep what an earlier call left there.
    const auto bytes = static_cast<size_t> (n) * sizeof (float);
    std::memcpy (inputs[0].data(), left, bytes);
    std::memcpy (inputs[1].data(), right, bytes);

    // Automation reaches an LV2 plug-in as new values in its control ports before the run.
    if (change >= 0)
    {
        *thresholdPort = thresholdValues[static_cast<size_t> (change)];
        *attackPort = attackValues[static_cast<size_t> (change)];
    }

    // An empty event sequence in, room for events out, as a host sets up before every cycle.
    for (const auto a : atomInPorts)
    {
        // An empty sequence is just its body header, unit and pad, with no events after it.
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (atoms[a].data());
        seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
        seq->atom.type = sequenceType;
        seq->body.unit = 0;
        seq->body.pad = 0;
    }
    for (const auto a : atomOutPorts)
    {
        auto* atom = reinterpret_cast<LV2_Atom*> (atoms[a].data());
        // For an output port the size is the room that is free, 8192 bytes minus the atom header.
        // The plug-in writes its events into that room.
        atom->size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
        atom->type = chunkType;
    }

    lilv_instance_run (instance, static_cast<uint32_t> (n));
}

int Lv2Subject::latency() const
{
    // The latency port is a control output, so its value is only what the plug-in last wrote
    // there, cut to a whole number of samples. It reads 0 when the plug-in has no latency port.
    return latencyPort >= 0 ? static_cast<int> (controlValues[static_cast<size_t> (latencyPort)]) : 0;
}

std::string Lv2Subject::settings() const
{
    std::ostringstream text;
    // Lists the overrides in the order given, for example "sym=1, other=0.5".
    for (size_t i = 0; i < controls.size(); ++i)
        text << (i > 0 ? ", " : "") << controls[i].first << "=" << controls[i].second;
    return text.str();
}
