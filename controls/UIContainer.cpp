/*
 * Implements the shared control base. Right clicks on the control or any child end up in mouseDown
 * and reach the delegate. paint draws the edge ticks and a cached icon in the title strip, and
 * resized places the title and drops the icon cache. The padding and content-area helpers turn the
 * current metrics into the rectangle that subclasses lay out in.
 */
#include "controls/UIContainer.h"

#include "controls/SharedTypeface.h"

#include <cctype>

namespace
{
std::string upperCased (std::string text)
{
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values,
    // which it does not accept.
    for (auto& ch : text)
        ch = static_cast<char> (std::toupper (static_cast<unsigned char> (ch)));
    return text;
}
} // namespace

UIContainer::UIContainer (ParameterBase* slot, std::string title)
    : parameter (slot),
      titleLabel (std::make_unique<juce::Label>()),
      name (upperCased (std::move (title)))
{
    titleLabel->setText (name, juce::dontSendNotification);
    titleLabel->setJustificationType (juce::Justification::centred);
    titleLabel->setVisible (true);
    addChildComponent (titleLabel.get());

    // True asks for events from every nested child too, so a right click on a label or knob inside
    // still opens the editor.
    addMouseListener (&childPresses, true);
}

UIContainer::~UIContainer()
{
    removeMouseListener (&childPresses);
}

void UIContainer::ChildPressForwarder::mouseDown (const juce::MouseEvent& event)
{
    // Events on the container itself already arrive in mouseDown directly; only child events are
    // converted to the container's coordinates and passed on.
    if (event.eventComponent != &owner)
        owner.mouseDown (event.getEventRelativeTo (&owner));
}

void UIContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr || parameter == nullptr)
        return;

    // An explicit title wins; without one, the parameter's identifier is spaced and upper-cased.
    const auto displayName = name.empty() ? makeDisplayName (parameter->name) : name;
    std::vector<ControlEditorEntry> entries;
    entries.emplace_back (juce::String (displayName), dynamic_cast<Parameter*> (parameter));
    delegate->openControlEditor (std::move (entries));
}

void UIContainer::paint (juce::Graphics& g)
{
    const auto& m = metrics();

    if (borderFlag (0) || borderFlag (1))
    {
        const float t = computeTitleHeight();
        // The ticks sit halfway down the part below the title: with a height of 100 and a title of
        // 24, y is 62.
        const float y = t + (static_cast<float> (getHeight()) - t) * 0.5f;
        const float length = 0.8f * m.scaledMetric (m.padding);
        const float width = static_cast<float> (getWidth());

        juce::Path ticks;
        if (borderFlag (0))
        {
            ticks.startNewSubPath (0.0f, y);
            ticks.lineTo (length, y);
        }
        if (borderFlag (1))
        {
            ticks.startNewSubPath (width, y);
            ticks.lineTo (width - length, y);
        }
        g.setColour (accentColour);
        g.strokePath (ticks, juce::PathStrokeType (1.5f * m.scaledMetric (m.strokeWidth), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }

    if (icon != nullptr)
    {
        // The icon is built once per size, in the title strip's box, and reused until resized
        // clears it.
        if (iconPath.isEmpty())
            iconPath = icon->createPath (0.0f, 0.0f, static_cast<float> (getWidth()), computeTitleHeight());
        g.setColour (juce::Colour (Palette::white));
        g.strokePath (iconPath, juce::PathStrokeType (m.scaledMetric (m.strokeWidth), juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
    }
}

void UIContainer::resized()
{
    iconPath.clear();
    if (! showTitle)
        return;

    // contentArea reads this stored height, so the content layout follows the title height from
    // the last layout pass.
    titleHeight = computeTitleHeight();
    titleLabel->setBounds (0, 0, getWidth(), static_cast<int> (titleHeight));
    titleLabel->setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, titleHeight * 0.8f)));
}

void UIContainer::setAccentColour (juce::Colour colour)
{
    accentColour = colour;
}

void UIContainer::setInactive (bool isInactive)
{
    inactive = isInactive;
    repaint();
}

void UIContainer::refresh()
{
    repaint();
}

void UIContainer::setTitle (std::string title)
{
    name = upperCased (std::move (title));
    titleLabel->setText (name, juce::dontSendNotification);
}

void UIContainer::hideTitle()
{
    showTitle = false;
    // Zeroed before resized runs and returns early, so contentArea then starts at the top edge.
    titleHeight = 0.0f;
    titleLabel->setVisible (false);
    resized();
}

float UIContainer::computeTitleHeight() const
{
    // With a shared font height of 20, the strip is 24.
    return showTitle ? metrics().getSharedFont().getHeight() * 1.2f : 0.0f;
}

float UIContainer::topPadding() const
{
    const auto& m = metrics();
    return padTop ? 2.0f * m.scaledMetric (m.padding) : 0.0f;
}

float UIContainer::bottomPadding() const
{
    const auto& m = metrics();
    return padBottom ? 2.0f * m.scaledMetric (m.padding) : 0.0f;
}

float UIContainer::leftPadding() const
{
    const auto& m = metrics();
    return padLeft ? m.scaledMetric (m.padding) : 0.0f;
}

float UIContainer::rightPadding() const
{
    const auto& m = metrics();
    return padRight ? m.scaledMetric (m.padding) : 0.0f;
}

juce::Rectangle<float> UIContainer::contentArea() const
{
    const float left = leftPadding(), right = rightPadding();
    const float top = topPadding(), bottom = bottomPadding();
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Example: a 200 by 100 control with a title of 24 and a scaled padding of 2 gives (2, 28,
    // 196, 68).
    return { left, titleHeight + top, w - left - right, h - titleHeight - top - bottom };
}

juce::Rectangle<int> UIContainer::contentBounds() const
{
    const auto area = contentArea();
    // static_cast drops each fraction, so 2.7 becomes 2 and the area can come out a pixel short.
    return { static_cast<int> (area.getX()), static_cast<int> (area.getY()), static_cast<int> (area.getWidth()),
             static_cast<int> (area.getHeight()) };
}

void UIContainer::openEditorFor (std::initializer_list<Parameter*> parameters)
{
    if (delegate == nullptr)
        return;
    std::vector<ControlEditorEntry> entries;
    for (auto* p : parameters)
        if (p != nullptr)
            entries.emplace_back (juce::String (makeDisplayName (p->name)), p);
    if (! entries.empty())
        delegate->openControlEditor (std::move (entries));
}

std::string UIContainer::makeDisplayName (const std::string& identifier)
{
    std::string spaced;
    spaced.reserve (identifier.size() * 2);
    for (std::size_t i = 0; i < identifier.size(); ++i)
    {
        const auto ch = static_cast<unsigned char> (identifier[i]);
        // The first character never gets a blank but every later capital does, so a run of
        // capitals is split letter by letter: "HPF" becomes "H P F".
        if (i > 0 && std::isupper (ch))
            spaced.push_back (' ');
        spaced.push_back (identifier[i]);
    }
    return upperCased (spaced);
}
