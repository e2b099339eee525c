#pragma once

#include "controls/ParameterListeners.h"
#include "controls/UIContainer.h"
#include "controls/library/pads/XYControlView.h"

#include <memory>
#include <string>
#include <vector>

// The container every XY pad shares: an XYControlView (or a view derived from it) over two
// continuous parameters, X the container's own slot and Y the linked one, laid out below the title.
// It follows both parameters through the parameter state and repaints the view on the editor's
// timer when something changed. A right click hands both parameters to the control editor, X first.
template <typename View>
class XYControlContainer : public UIContainer, public juce::AudioProcessorValueTreeState::Listener
{
public:
    XYControlContainer (Parameter* x, Parameter* y, std::string title)
        : UIContainer (x, std::move (title)),
          view (std::make_unique<View>())
    {
        needsTimerRefresh = true;
        addAndMakeVisible (*view);
        view->slots = { x, y };
        view->spans = { ParameterSpan (x), ParameterSpan (y) };
    }

    ~XYControlContainer() override = default;

    void resized() override
    {
        UIContainer::resized();
        view->setBounds (contentBounds());
    }

    void attachToState (juce::AudioProcessorValueTreeState& state) override
    {
        for (std::size_t k = 0; k < 2; ++k)
        {
            view->hostParameters[k] = listeners.follow (state, view->spans[k].identifier);
            const auto* slot = view->slots[k];
            view->displaySources[k] = slot != nullptr ? DisplaySource::find (state, slot->index) : DisplaySource {};
        }
        view->state = &state;

        // The point starts where the parameters are, not at the pad's corner.
        for (std::size_t k = 0; k < 2; ++k)
            if (auto* host = view->hostParameters[k])
                view->parameterChanged (host->paramID, HostParameterWrite::realValue (*host));
        view->dirty.store (true);
    }

    void setAccentColour (juce::Colour colour) override
    {
        UIContainer::setAccentColour (colour);
        view->accentColour = colour;
    }

    void setInactive (bool isInactive) override
    {
        UIContainer::setInactive (isInactive);
        view->inactive = isInactive;
    }

    void refresh() override { view->repaintIfDirty(); }

    // Any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override
    {
        view->parameterChanged (parameterID, newValue);
        view->dirty.store (true);
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (event.mods.isRightButtonDown())
            openEditorFor ({ view->slots[0], view->slots[1] });
    }

    std::unique_ptr<View> view;

protected:
    // Declared last: the container stops hearing changes before its view goes.
    ParameterListeners listeners { *this };
};
