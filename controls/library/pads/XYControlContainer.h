#pragma once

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
        : UIContainer (x, std::move (title)), view (std::make_unique<View>())
    {
        needsTimerRefresh = true;
        addAndMakeVisible (*view);
        view->slots = { x, y };
        view->spans = { ParameterSpan (x), ParameterSpan (y) };
    }

    ~XYControlContainer() override
    {
        stopListening();
        view.reset();
    }

    void resized() override
    {
        UIContainer::resized();
        const float left = leftPadding(), right = rightPadding();
        const float top = topPadding(), bottom = bottomPadding();
        const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
        view->setBounds (static_cast<int> (left), static_cast<int> (titleHeight + top),
                         static_cast<int> (w - left - right), static_cast<int> (h - titleHeight - top - bottom));
    }

    void attachToState (juce::AudioProcessorValueTreeState& state) override
    {
        for (std::size_t k = 0; k < 2; ++k)
        {
            view->hostParameters[k] = listenTo (state, view->spans[k].identifier);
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
        if (! event.mods.isRightButtonDown() || delegate == nullptr)
            return;
        std::vector<ControlEditorEntry> entries;
        for (std::size_t k = 0; k < 2; ++k)
            entries.emplace_back (juce::String (makeDisplayName (view->spans[k].identifier)), view->slots[k]);
        delegate->openControlEditor (std::move (entries));
    }

    std::unique_ptr<View> view;

protected:
    // The state's parameter with that identifier, listened to; null (and not listened to) when the
    // state has none.
    juce::RangedAudioParameter* listenTo (juce::AudioProcessorValueTreeState& state, const std::string& identifier)
    {
        if (identifier.empty())
            return nullptr;
        const juce::String id (identifier);
        auto* host = state.getParameter (id);
        if (host != nullptr)
        {
            state.addParameterListener (id, this);
            listened.push_back (id);
        }
        return host;
    }

    void stopListening()
    {
        if (view != nullptr && view->state != nullptr)
            for (const auto& id : listened)
                view->state->removeParameterListener (id, this);
        listened.clear();
    }

private:
    std::vector<juce::String> listened;
};
