#pragma once

#include <atomic>

#include "controls/UIContainer.h"
#include "controls/UIMetrics.h"
#include "editor/PluginHeaderDelegate.h"
#include "editor/layout/PageSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class ContainerBuilder;
class ControlEditorOverlay;
class PluginDesign;
class PluginHeader;
class PluginProcessor;

// The plug-in window, independent of the product: turns a design into one control per parameter
// index, places the controls in the design's sections and pages below the header bar, sizes the
// window from the design's reference size, polls the processor's flags on a timer, and carries out
// what the header, the preset browser, the page selector and the controls ask for.
//
// Scale metrics: the window keeps a set of its own (read by everything inside it) and, on the
// first opening for a processor, also writes the process-wide set.
class Editor : public juce::AudioProcessorEditor,
               public juce::AudioProcessorValueTreeState::Listener,
               public PluginHeaderDelegate,
               public UIContainerDelegate,
               public PageSelectorDelegate,
               public juce::Timer,
               public UIMetricsProvider
{
public:
    // Keeps the design; the builder goes once the controls exist.
    Editor (PluginProcessor& processor, std::unique_ptr<PluginDesign> design,
            std::unique_ptr<ContainerBuilder> builder);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // juce::AudioProcessorValueTreeState::Listener: any thread; only updates the rule values.
    // Final: the parameters call it through ruleListener, which calls this very function.
    void parameterChanged (const juce::String& parameterID, float newValue) final;
    std::atomic<bool> rulesPending { false }; // a rule's parameter changed since the timer last looked

    // PluginHeaderDelegate
    void packSelected (PresetPack* pack, int row) override;
    void presetSelected (int index) override;
    void previousPreset() override;
    void nextPreset() override;
    void saveCurrentPreset (PresetEntry* preset) override;
    void savePreset (juce::String name, std::vector<juce::String> categories) override;
    void deletePreset (PresetEntry* preset) override;
    void categoriesSelected (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;
    void randomiseParameters() override;
    void undo() override;
    void redo() override;
    void presetBrowserOpened() override;

    // UIContainerDelegate
    void openControlEditor (std::vector<ControlEditorEntry> entries) override;
    // PageSelectorDelegate
    void pageSelected (int index) override;
    // juce::Timer
    void timerCallback() override;

    // UIMetricsProvider
    const UIMetrics& getUIMetrics() const noexcept override { return metrics; }

    void initialiseRules();
    void applyRules();
    // Gives the header the filtered preset list and shows the selected preset's row.
    void refreshPresetList();
    // Marks the selected preset's row in the browser (none when it is not listed) and shows the
    // loaded preset's name; never loads anything.
    void showSelectedPreset();

    PluginHeader* getHeader() const noexcept;

    // The window size of a first opening: the design's reference width, at most 80 % of the main
    // display's width when there is one, at the design's aspect ratio.
    static juce::Point<float> windowSizeFor (int designWidth, int designHeight, std::optional<float> mainDisplayWidth);

    PluginProcessor* processor; // not owned
    // Declared in the reverse of the order they go in: the controls first, then the design with
    // the header, pages and sections that hold them, then the page selector and the control editor.
    std::unique_ptr<ControlEditorOverlay> controlEditor;
    std::unique_ptr<PageSelector> pageSelector;
    std::unique_ptr<PluginDesign> design;
    std::map<int, std::unique_ptr<UIContainer>> containers;
    bool constructed = false;
    UIMetrics metrics;

private:
    // windowSizeFor this design and the main display.
    juce::Point<float> initialSize() const;
    bool hasPageSelector() const;
    void buildControls (ContainerBuilder& builder);
    // Shows the preset a host state restore named (found or not), once per restore.
    void settleRestoredPreset();
    // Saves without asking, then shows the saved preset, or the reason the save failed.
    void writePreset (const juce::String& name, const std::vector<juce::String>& categories);
    // Shows in the browser the filters the list is under (search text, pack, categories).
    void showFilters();

    // What the parameters call, on whatever thread changed them (the audio thread for a host's
    // automation), rather than the editor itself: a call into the editor would read its virtual
    // table, which the constructor and destructor of a subclass rewrite on the message thread
    // meanwhile. It hands the change to parameterChanged without reading that table.
    struct RuleListener final : juce::AudioProcessorValueTreeState::Listener
    {
        explicit RuleListener (Editor& e) : editor (e) {}
        void parameterChanged (const juce::String& id, float value) override
        {
            editor.Editor::parameterChanged (id, value);
        }
        Editor& editor;
    };
    RuleListener ruleListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
