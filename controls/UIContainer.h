#pragma once

#include "controls/ControlEditorEntry.h"
#include "controls/IconPath.h"
#include "controls/Palette.h"
#include "controls/UIMetrics.h"
#include "core/params/ParameterTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Receives a control's request to edit its values by text (a right click on the control).
class UIContainerDelegate
{
public:
    virtual ~UIContainerDelegate() = default;
    virtual void openControlEditor (std::vector<ControlEditorEntry> entries) = 0;
};

// Base of every control of the editor: a component bound to one parameter slot that shows an
// upper-case title above its content, draws short ticks at its left and right edges in its accent
// colour when asked, and hands its parameter to the delegate on a right click anywhere inside it.
//
// Subclasses that create a framework attachment hold it themselves, declared after the component
// it controls so that it is destroyed first.
class UIContainer : public juce::Component
{
public:
    UIContainer (ParameterBase* slot, std::string title);
    ~UIContainer() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Binds the control to the processor's parameter state; called once, right after creation.
    virtual void attachToState (juce::AudioProcessorValueTreeState& state) = 0;
    // Stores the colour; no repaint. Subclasses pass it on to their looks and views.
    virtual void setAccentColour (juce::Colour colour);
    // Stores the flag and repaints. Subclasses pass it on.
    virtual void setInactive (bool isInactive);
    // Called by the editor's timer while `needsTimerRefresh` is set; repaints.
    virtual void refresh();

    // Renames the control (the title shows the name upper-cased).
    void setTitle (std::string title);
    // Drops the title strip for good (a control inside another one) and lays the content out again.
    void hideTitle();
    // Height of the title strip: 1.2 x the shared font's height while a title is shown, else 0.
    float computeTitleHeight() const;
    // Margins below the title and above the bottom edge: 2 x the scaled padding, when kept.
    float topPadding() const;
    float bottomPadding() const;
    // Margins at the left and right edges: the scaled padding, when kept.
    float leftPadding() const;
    float rightPadding() const;
    // The area below the title inside the paddings, where a control lays out its content.
    juce::Rectangle<float> contentArea() const;
    // The same area in whole pixels, each edge cut towards zero.
    juce::Rectangle<int> contentBounds() const;

    // Hands the parameters that exist to the delegate, each under its display name, in order;
    // nothing when there is no delegate or no parameter.
    void openEditorFor (std::initializer_list<Parameter*> parameters);

    // The scale values of the editor this control sits in (the shared ones outside any editor).
    const UIMetrics& metrics() const noexcept { return UIMetrics::forComponent (this); }

    // "LookAhead" -> "LOOK AHEAD": a blank before every inner capital, then upper case.
    static std::string makeDisplayName (const std::string& identifier);

    UIContainerDelegate* delegate = nullptr; // not owned
    std::vector<bool> borderFlags { false, false };
    bool needsTimerRefresh = false;
    ParameterBase* parameter; // not owned
    juce::Colour accentColour { Palette::accent };
    float titleHeight = 24.0f;
    bool showTitle = true;
    bool inactive = false;
    std::unique_ptr<juce::Label> titleLabel;
    std::string name;
    std::unique_ptr<IconPath> icon;
    juce::Path iconPath;
    bool padLeft = true, padRight = true, padTop = true, padBottom = true;

private:
    // Presses on children reach `mouseDown` through this listener. The container does not listen
    // to itself: a press on the container proper already arrives through `mouseDown`, and would
    // otherwise be handled twice.
    struct ChildPressForwarder : public juce::MouseListener
    {
        explicit ChildPressForwarder (UIContainer& c) : owner (c) {}
        void mouseDown (const juce::MouseEvent& event) override;
        UIContainer& owner;
    };

    bool borderFlag (std::size_t i) const { return i < borderFlags.size() && borderFlags[i]; }

    ChildPressForwarder childPresses { *this };

    JUCE_DECLARE_NON_COPYABLE (UIContainer)
};
