/*
 * Builds the plug-in window from a design: a header with its preset browser and overlays, pages of
 * sections that hold one control per designed parameter, and a page selector when there are
 * several pages. A timer on the message thread keeps the window in step with the processor. It
 * settles a restored preset and refreshes the preset list and name, the undo buttons and the
 * controls that ask for polling. It also reapplies the enable and visibility rules once a
 * parameter listener has flagged a change. Layout scales the design's reference metrics to the
 * window height at a fixed aspect ratio. The window size, page and filters are kept in the
 * processor, so a reopened window shows them again.
 */
#include "editor/Editor.h"

#include "controls/ContainerBuilder.h"
#include "controls/HostParameterWrite.h"
#include "controls/Palette.h"
#include "core/processor/PluginProcessor.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/design/PluginDesign.h"
#include "editor/header/PluginHeader.h"
#include "editor/layout/Page.h"
#include "editor/layout/Section.h"
#include "editor/overlays/AboutOverlay.h"
#include "editor/overlays/ControlEditorOverlay.h"

#include <algorithm>
#include <cmath>

namespace
{
int parameterValueAsInt (juce::AudioProcessorValueTreeState& state, const juce::String& identifier)
{
    // The raw value is current at once; the state tree's copy follows only when it is flushed.
    auto* raw = state.getRawParameterValue (identifier);
    return raw != nullptr ? static_cast<int> (raw->load()) : 0;
}
} // namespace

Editor::Editor (PluginProcessor& owner, std::unique_ptr<PluginDesign> windowDesign,
                std::unique_ptr<ContainerBuilder> builder)
    : juce::AudioProcessorEditor (owner),
      processor (&owner),
      controlEditor (std::make_unique<ControlEditorOverlay>()),
      pageSelector (std::make_unique<PageSelector> (this)),
      design (std::move (windowDesign))
{
    // Worked out once, before the metrics, the aspect ratio and the first size, which all depend
    // on it.
    const auto size = initialSize();

    // The overlay's edits use the processor's undo manager, which the timer also reads to enable
    // the header's undo and redo buttons.
    controlEditor->setUndoManager (&processor->undoManager);

    design->buildHeader (processor->updateIdentifier);
    auto* header = getHeader();
    auto* browser = header->browser.get();

    // The window's own metrics, read by everything inside it from the first layout on. On a
    // reopening the window keeps its last size, but the reference values are rebuilt from the
    // design and the display rather than copied from the process-wide set, which an editor of
    // another processor may have written since.
    metrics = UIMetrics::forReferenceHeight (size.y, hasPageSelector(), processor->hasBottomArea());

    // Building the controls also adds the rule listener to the parameters, and the destructor
    // removes it again.
    buildControls (*builder);

    header->processor = processor;
    header->delegate = this;
    builder.reset();

    // A refresh rate below 1 turns polling off, which also stops rule updates and preset list
    // refreshes. Otherwise the interval is 1000 / rate in integer milliseconds, so 30 gives 33 ms.
    const int rate = design->getRefreshRate();
    if (rate < 1)
        stopTimer();
    else
        startTimer (1000 / rate);

    // Read before settleRestoredPreset clears the flag. A restored state shows its own preset, or
    // its saved name, there, and only a window with no pending restore shows the current selection
    // here.
    const bool restored = processor->stateWasRestored.load();
    settleRestoredPreset();
    if (! restored && processor->presets.currentPreset != nullptr)
        showSelectedPreset();

    addAndMakeVisible (header);
    std::vector<std::string> pageNames;
    for (auto* page : design->pages)
    {
        addAndMakeVisible (page);
        pageNames.push_back (page->name);
    }
    if (hasPageSelector())
    {
        pageSelector->setPages (pageNames, processor->currentPage);
        addAndMakeVisible (*pageSelector);
    }
    // Only the page stored in the processor is shown, so a reopened window returns to it. A stored
    // index outside the pages leaves every page hidden.
    for (std::size_t i = 0; i < design->pages.size(); ++i)
        design->pages[i]->setVisible (static_cast<int> (i) == processor->currentPage);

    // The overlays are added after the header and pages so that they lie above them, and they
    // start hidden. A header without a browser or about overlay just skips that entry.
    for (juce::Component* overlay :
         std::initializer_list<juce::Component*> { controlEditor.get(), browser, header->aboutOverlay.get() })
    {
        if (overlay == nullptr)
            continue;
        addAndMakeVisible (overlay);
        overlay->setVisible (false);
    }

    if (browser != nullptr)
        browser->setPacks (processor->presets.packs);
    header->setPresetList (processor->presets.getFilteredPresets());
    showFilters();
    // Rules are first applied only here, once every control exists, since applyRules finds its
    // targets in containers.
    initialiseRules();

    setResizable (false, true);
    const float W0 = static_cast<float> (design->designWidth);
    const float H0 = static_cast<float> (design->designHeight);
    // The limits are the design size times the scale bounds: a 1000 × 600 design with scales 0.5
    // and 2 allows 500 × 300 up to 2000 × 1200.
    setResizeLimits (static_cast<int> (design->minScale * W0), static_cast<int> (design->minScale * H0),
                     static_cast<int> (design->maxScale * W0), static_cast<int> (design->maxScale * H0));
    // The ratio is that of the initial size, which windowSizeFor keeps equal to the design's: 1000
    // / 600 gives about 1.667.
    if (auto* boundsConstrainer = getConstrainer())
        boundsConstrainer->setFixedAspectRatio (std::max (0.0, static_cast<double> (size.x / size.y)));

    // A size stored by an earlier window is reused as it was. Only the first opening publishes its
    // metrics as the shared set and records its size.
    if (processor->editorSizeStored)
    {
        setSize (static_cast<int> (processor->editorWidth), static_cast<int> (processor->editorHeight));
    }
    else
    {
        UIMetrics::shared() = metrics;
        setSize (static_cast<int> (size.x), static_cast<int> (size.y));
        processor->editorWidth = size.x;
        processor->editorHeight = size.y;
        processor->editorSizeStored = true;
    }

    refreshPresetList();
    // Set last, so that the setSize calls above do not store their sizes through resized; from now
    // on, each resize records the window's size.
    constructed = true;
}

Editor::~Editor()
{
    // Stopped first, so that no timer callback reaches the editor's members while they are
    // destroyed.
    stopTimer();

    // Each removal waits for a call in progress (under the parameter's listener lock).
    for (auto* p : processor->kernel->parameterList->params)
        processor->parameterState.removeParameterListener (p->name, &ruleListener);
}

// Keeps the design's aspect ratio, never grows past the design's width, and stays within 80% of
// the main display's width. A 1200 × 800 design on a display 1280 wide gives 1024 × 682.67.
// Without a main display the design size is used.
juce::Point<float> Editor::windowSizeFor (int designWidth, int designHeight, std::optional<float> mainDisplayWidth)
{
    const float W0 = static_cast<float> (designWidth);
    const float H0 = static_cast<float> (designHeight);
    float w = W0;
    if (mainDisplayWidth.has_value())
        w = std::min (w, 0.8f * *mainDisplayWidth);
    return { w, w * H0 / W0 };
}

// Takes the first display marked as main and uses its user area, which leaves out system bars.
juce::Point<float> Editor::initialSize() const
{
    std::optional<float> mainWidth;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.isMain)
        {
            mainWidth = static_cast<float> (display.userArea.getWidth());
            break;
        }
    return windowSizeFor (design->designWidth, design->designHeight, mainWidth);
}

bool Editor::hasPageSelector() const
{
    // A selector is shown only for two or more pages.
    return design->pages.size() >= 2;
}

PluginHeader* Editor::getHeader() const noexcept
{
    return design != nullptr ? design->header.get() : nullptr;
}

// Goes through every parameter index. It adds the rule listener to plain parameters and skips
// indices the design shows no control for. It then checks the linked parameters, builds the
// container, attaches it to the state and places it in a section. Dropdowns whose items came from
// their parameter's labels are coloured last, once every section colour is known.
void Editor::buildControls (ContainerBuilder& builder)
{
    auto& list = *processor->kernel->parameterList;
    const int count = static_cast<int> (list.byIndex.size());
    std::vector<int> labelledDropdowns; // dropdowns whose items come from their parameter's value labels

    for (int index = 0; index < count; ++index)
    {
        auto* slot = list.byIndex[static_cast<std::size_t> (index)];
        // A gap in the list has no parameter and gets neither a listener nor a control.
        if (slot == nullptr)
            continue;

        // Only Parameter slots get the listener, and they get it even when the design shows no
        // control for them, so a rule can depend on a parameter with no control.
        if (dynamic_cast<Parameter*> (slot) != nullptr)
            processor->parameterState.addParameterListener (slot->name, &ruleListener);

        const auto description = design->descriptionAt (index);
        if (description.containerType == ContainerType::none)
            continue;

        std::vector<ParameterBase*> linked;
        bool linkedValid = true;
        // A single link that is out of range or names an empty slot drops the whole control.
        for (const int l : description.linked)
        {
            if (l < 0 || l >= count || list.byIndex[static_cast<std::size_t> (l)] == nullptr)
            {
                linkedValid = false;
                break;
            }
            linked.push_back (list.byIndex[static_cast<std::size_t> (l)]);
        }
        jassert (linkedValid); // a design error: a control that names a parameter the product lacks
        if (! linkedValid)
            continue;

        // The design's labels win. Only a dropdown without them takes its parameter's value
        // labels, and it is remembered so its items can be coloured below.
        auto labels = description.labels;
        if (description.containerType == ContainerType::dropdownList && labels.empty())
            if (auto* p = dynamic_cast<Parameter*> (slot); p != nullptr && p->valueLabels != nullptr)
            {
                for (const auto& v : *p->valueLabels)
                    labels.push_back (v.label);
                labelledDropdowns.push_back (index);
            }

        auto built = builder.createContainer (slot, description.name, description.containerType, linked, labels,
                                              description.colours);
        // The builder may give nothing for a description, and then no control is stored or placed.
        if (built == nullptr)
            continue;
        auto* control = built.get();
        containers[index] = std::move (built);

        control->delegate = this;
        control->attachToState (processor->parameterState);
        control->borderFlags = description.borders;

        // The control goes into the first section, across the pages in order, that contains its
        // index. A control that no section contains gets no parent.
        for (auto* page : design->pages)
            for (const auto& entry : page->entries)
            {
                auto* section = entry.section;
                if (section == nullptr || ! section->contains (index))
                    continue;

                control->setVisible (true);
                section->addAndMakeVisible (control);
                section->containers[index] = control;
                // The control's own description and those of its linked parameters take the
                // section's colour, which the dropdown colouring below reads.
                auto setColour = [&] (int i)
                {
                    const auto found = design->controlDescriptions.find (i);
                    if (found != design->controlDescriptions.end())
                        found->second.colour = section->colour;
                };
                setColour (index);
                for (const int l : description.linked)
                    setColour (l);
                break;
            }
    }

    // Attached only once every control has been placed, so that each section sees all of its
    // containers.
    for (auto* page : design->pages)
        for (const auto& entry : page->entries)
            if (entry.section != nullptr)
                entry.section->attachContainers();

    // A dropdown's items take the colour of the control of the parameter each label names.
    for (const int index : labelledDropdowns)
    {
        auto* dropdown = containers[index].get();
        auto* p = dynamic_cast<Parameter*> (list.byIndex[static_cast<std::size_t> (index)]);
        if (dropdown == nullptr || p == nullptr || p->valueLabels == nullptr)
            continue;

        std::vector<juce::Colour> colours;
        for (const auto& v : *p->valueLabels)
        {
            // A label that names no parameter, or one whose parameter has no description, keeps
            // this default colour. Otherwise the item takes the colour of the first parameter with
            // that name.
            juce::Colour colour (0xffeee2df);
            for (int i = 0; i < count; ++i)
                if (auto* named = list.byIndex[static_cast<std::size_t> (i)];
                    named != nullptr && named->name == v.label)
                {
                    const auto found = design->controlDescriptions.find (i);
                    if (found != design->controlDescriptions.end())
                        colour = found->second.colour;
                    break;
                }
            colours.push_back (colour);
        }
        builder.setItemColours (*dropdown, std::move (colours));
    }
}

void Editor::paint (juce::Graphics& g)
{
    // Also fills the margins that resized leaves around a centred layout.
    g.fillAll (juce::Colour (Palette::background));
}

void Editor::resized()
{
    const float windowWidth = static_cast<float> (getWidth());
    const float windowHeight = static_cast<float> (getHeight());

    // Some hosts never ask the size constraint and set any size. The design is then laid out at
    // the largest allowed size that fits the window, at its fixed aspect ratio, centred; the
    // background (paint) fills the rest. A window within a pixel of the ratio (the constrainer
    // rounds to whole pixels) is used whole.
    float layoutWidth = windowWidth;
    float layoutHeight = windowHeight;
    auto* boundsConstrainer = getConstrainer();
    const float aspectRatio =
        boundsConstrainer != nullptr ? static_cast<float> (boundsConstrainer->getFixedAspectRatio()) : 0.0f;
    if (aspectRatio > 0.0f)
    {
        const float smallestHeight = static_cast<float> (boundsConstrainer->getMinimumHeight());
        const float largestHeight = static_cast<float> (boundsConstrainer->getMaximumHeight());
        // For example, with a ratio of 2 and height limits of 250 to 1000, a host's 1400 × 600
        // window fits a height of min(600, 700) = 600. The layout is then 1200 × 600, which
        // differs by 200 in width, so it is laid out at 1200 × 600 with 100 on each side.
        const float fittingHeight = std::min (windowHeight, windowWidth / aspectRatio);
        const float allowedHeight = std::max (smallestHeight, std::min (largestHeight, fittingHeight));
        const float allowedWidth = allowedHeight * aspectRatio;
        if (std::abs (allowedWidth - windowWidth) >= 1.0f || std::abs (allowedHeight - windowHeight) >= 1.0f)
        {
            layoutWidth = allowedWidth;
            layoutHeight = allowedHeight;
        }
    }
    // Centred; a window smaller than the smallest allowed size shows the design from its top left.
    const float left = std::max (0.0f, 0.5f * (windowWidth - layoutWidth));
    const float top = std::max (0.0f, 0.5f * (windowHeight - layoutHeight));

    // The window's own metrics and the shared set both get the laid-out height, so the parts that
    // read either one scale alike.
    metrics.currentHeight = layoutHeight;
    UIMetrics::shared().currentHeight = layoutHeight;

    // A layout 900 high over a reference height of 600 scales by 1.5, so a header of 40 becomes
    // 60.
    const float scale = layoutHeight / metrics.referenceHeight;
    const float headerHeight = scale * metrics.headerHeight;
    const float selectorHeight = scale * metrics.pageSelectorHeight;
    const float bottomHeight = scale * metrics.bottomHeight;
    const int x = static_cast<int> (left);
    const int y = static_cast<int> (top);

    if (auto* header = getHeader())
        header->setBounds (x, y, static_cast<int> (layoutWidth), static_cast<int> (headerHeight));
    // Every page gets the same bounds, below the header and the selector and above the bottom
    // area. Only the selected page is visible.
    for (auto* page : design->pages)
        page->setBounds (x, y + static_cast<int> (selectorHeight + headerHeight), static_cast<int> (layoutWidth),
                         static_cast<int> (layoutHeight - headerHeight - selectorHeight - bottomHeight));
    if (hasPageSelector())
        pageSelector->setBounds (x, y + static_cast<int> (headerHeight), static_cast<int> (layoutWidth),
                                 static_cast<int> (selectorHeight));

    // The overlays cover everything from the header down to the bottom area, including the page
    // selector. Their edges are rounded rather than truncated.
    const juce::Rectangle<int> overlayArea (x, y + juce::roundToInt (headerHeight), juce::roundToInt (layoutWidth),
                                            juce::roundToInt (layoutHeight - headerHeight - bottomHeight));
    controlEditor->setBounds (overlayArea);
    if (auto* header = getHeader())
    {
        if (auto* browser = header->browser.get())
            browser->setBounds (overlayArea);
        if (auto* about = header->aboutOverlay.get())
            about->setBounds (overlayArea);
    }

    // The window's own size, so that the next opening has the size the host or the user chose.
    if (constructed)
    {
        processor->editorWidth = windowWidth;
        processor->editorHeight = windowHeight;
    }
}

void Editor::showFilters()
{
    auto* header = getHeader();
    auto* browser = header != nullptr ? header->browser.get() : nullptr;
    if (browser == nullptr)
        return;

    // A reopened window shows the filters the processor still applies, so the list is never
    // narrowed by something the user cannot see.
    const auto& presets = processor->presets;
    const auto& packs = presets.packs;
    // The selected category is looked up among the packs by value. One that is not among them is
    // shown as index -1.
    const auto pack = std::find (packs.begin(), packs.end(), presets.selectedCategory);
    browser->showFilters (pack != packs.end() ? static_cast<int> (pack - packs.begin()) : -1, presets.searchText,
                          presets.categoryFilter);
}

// Runs once from the constructor and then on every timer tick, but acts only once per restore,
// because it clears the flag. Without a header, the flag stays set.
void Editor::settleRestoredPreset()
{
    auto* header = getHeader();
    if (header == nullptr || ! processor->stateWasRestored.load())
        return;

    // When a restored state's preset was found, the selection is shown. Otherwise the header shows
    // just the saved name.
    if (processor->restoredPresetFound)
    {
        if (processor->presets.currentPreset != nullptr)
            showSelectedPreset();
    }
    else
    {
        header->setPresetName (processor->restoredPresetName);
    }
    processor->stateWasRestored = false;
}

void Editor::timerCallback()
{
    auto* header = getHeader();
    if (header == nullptr)
        return;

    settleRestoredPreset();

    // The preset store raises these atomic flags. Each one is cleared once it has been handled
    // here.
    auto& presets = processor->presets;
    if (presets.presetListChanged.load())
    {
        refreshPresetList();
        presets.presetListChanged = false;
    }

    if (presets.presetNameDirty.load())
    {
        if (presets.currentPreset != nullptr)
            header->updatePresetName();
        presets.presetNameDirty = false;
    }

    if (auto* undoButton = header->undoButton.get())
        undoButton->setEnabled (processor->undoManager.canUndo());
    if (auto* redoButton = header->redoButton.get())
        redoButton->setEnabled (processor->undoManager.canRedo());

    // Only controls that ask for polling are refreshed on each tick.
    for (auto& [index, control] : containers)
        if (control->needsTimerRefresh)
            control->refresh();

    // exchange reads and clears the flag in one step. A change that arrives while the rules are
    // applied sets the flag again for the next tick.
    if (rulesPending.exchange (false))
        initialiseRules();
}

// ---------------------------------------------------------------------------------------------
// Rules

void Editor::initialiseRules()
{
    // Every condition's value is read afresh and every rule is marked dirty, so applyRules
    // evaluates all of them, not just those whose parameter changed.
    auto& state = processor->parameterState;
    for (auto* rule : design->getEnableRules())
    {
        for (auto& condition : rule->conditions)
            condition.currentValue = parameterValueAsInt (state, condition.parameterIdentifier);
        rule->dirty = true;
    }
    for (auto* rule : design->getVisibilityRules())
    {
        rule->currentValue = parameterValueAsInt (state, rule->parameterIdentifier);
        rule->dirty = true;
    }
    applyRules();
}

void Editor::parameterChanged (const juce::String&, float)
{
    // Called on whatever thread changed the parameter, the audio thread for host automation: only
    // a flag is set here; the timer reads the values and applies the rules on the message thread.
    rulesPending.store (true);
}

void Editor::applyRules()
{
    auto controlAt = [this] (int index) -> UIContainer*
    {
        const auto found = containers.find (index);
        return found != containers.end() ? found->second.get() : nullptr;
    };

    for (auto* rule : design->getEnableRules())
    {
        if (! rule->dirty)
            continue;
        // A rule holds only when each condition's current value is among its allowed values, and a
        // rule without conditions holds. For example, allowed values {1, 2} and a current 0 make
        // every target inactive.
        bool holds = true;
        for (const auto& condition : rule->conditions)
            if (std::find (condition.allowedValues.begin(), condition.allowedValues.end(), condition.currentValue)
                == condition.allowedValues.end())
                holds = false;
        for (const int target : rule->targets)
            if (auto* control = controlAt (target))
                control->setInactive (! holds);
        rule->dirty = false;
    }

    for (auto* rule : design->getVisibilityRules())
    {
        if (! rule->dirty)
            continue;
        // Every control in every group is hidden first, then the group chosen by the current value
        // is shown. A value outside the groups, such as -1 or 3 with three groups, leaves them all
        // hidden.
        for (const auto& group : rule->groups)
            for (const int index : group)
                if (auto* control = controlAt (index))
                    control->setVisible (false);
        if (rule->currentValue >= 0 && rule->currentValue < static_cast<int> (rule->groups.size()))
            for (const int index : rule->groups[static_cast<std::size_t> (rule->currentValue)])
                if (auto* control = controlAt (index))
                    control->setVisible (true);
        rule->dirty = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Control editor and pages

void Editor::openControlEditor (std::vector<ControlEditorEntry> entries)
{
    // Entries without a parameter, and those whose name the state does not know, are dropped. When
    // none remain, the overlay is not opened.
    std::vector<ControlEditorParameter::Pair> pairs;
    for (const auto& entry : entries)
    {
        if (entry.parameter == nullptr)
            continue;
        if (auto* hostParameter = processor->parameterState.getParameter (entry.parameter->name))
            pairs.emplace_back (hostParameter, entry);
    }

    if (pairs.empty())
        return;

    controlEditor->showEntries (std::move (pairs));
}

void Editor::pageSelected (int index)
{
    // The index is not checked here, and one outside the pages hides every page. It is kept in the
    // processor so that a reopened window shows the same page.
    for (std::size_t i = 0; i < design->pages.size(); ++i)
        design->pages[i]->setVisible (static_cast<int> (i) == index);
    processor->currentPage = index;
}
