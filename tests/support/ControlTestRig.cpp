/*
 * Implements the control-test helpers. The rig owns a processor, prepares it on request, releases
 * it on destruction, and maps a parameter index to its slot, its parameter and its host parameter.
 * TestWindow installs a display-free peer when it is added to the desktop. Its mouse helpers then
 * hand events to that peer's own dispatch, with timestamps that only grow. The rest renders
 * components in software, measures pixels of the result, checks the order of host events, and
 * closes a control in the middle of a drag while counting the gestures left open.
 */
#include "support/ControlTestRig.h"

#include "core/kernel/DSPKernel.h"

namespace ostrel::test
{
namespace
{
// A window peer without a window: it keeps the component's bounds as its own, draws nothing and
// lets the framework's mouse dispatch run, so controls can be clicked without a display.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int styleFlags) : juce::ComponentPeer (c, styleFlags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    // The stored bounds are the peer's whole state: getBounds and the coordinate conversions below
    // read them back.
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // Screen and window coordinates differ only by the window's position. With bounds at (10, 20),
    // the local point (5, 5) maps to (15, 25), and globalToLocal undoes it.
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // localPos is relative to the peer, so the test uses a rectangle of the window's size at the
    // origin, not the stored position.
    bool contains (juce::Point<int> localPos, bool) const override
    {
        return juce::Rectangle<int> (bounds.getWidth(), bounds.getHeight()).contains (localPos);
    }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    // Offers only the software renderer, matching the software images that snapshot draws into.
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};
} // namespace

TestProcessorRig::TestProcessorRig (bool prepare, double sampleRate, int blockSize)
    : proc (std::make_unique<CompressorProcessor>())
{
    // An unprepared rig lets a test prepare the processor itself, with its own rate and block
    // size.
    if (prepare)
        proc->prepareToPlay (sampleRate, blockSize);
}

TestProcessorRig::~TestProcessorRig()
{
    // Releases resources before the processor is destroyed, as a host would. The null check covers
    // a rig whose processor is already gone.
    if (proc != nullptr)
        proc->releaseResources();
    proc.reset();
}

ParameterBase* TestProcessorRig::slot (int index)
{
    const auto& slots = proc->kernel->parameterList->byIndex;
    // A negative index or one past the end gives null instead of reading outside the slot list.
    return index >= 0 && static_cast<std::size_t> (index) < slots.size() ? slots[static_cast<std::size_t> (index)]
                                                                         : nullptr;
}

Parameter* TestProcessorRig::parameter (int index)
{
    return proc->kernel->parameterList->parameterAt (index);
}

juce::RangedAudioParameter* TestProcessorRig::hostParameter (int index)
{
    auto* s = slot (index);
    // The host parameter is found by the slot's name used as the parameter ID. An out-of-range
    // index gives null.
    return s != nullptr ? proc->parameterState.getParameter (juce::String (s->name)) : nullptr;
}

UIMetrics editorMetrics (float referenceHeight, std::optional<float> currentHeight, bool hasPageSelector,
                         bool hasBottomArea)
{
    auto m = UIMetrics::forReferenceHeight (referenceHeight, hasPageSelector, hasBottomArea);
    // Without a current height, the layout uses the reference height, as at the first opening.
    m.currentHeight = currentHeight.value_or (referenceHeight);
    return m;
}

TestWindow::TestWindow (int width, int height)
{
    setOpaque (false);
    setBounds (0, 0, width, height);
    // Adding to the desktop makes the framework call createNewPeer, so the window gets a
    // HeadlessPeer and mouse events can be dispatched to it.
    addToDesktop (0);
    setVisible (true);
}

TestWindow::~TestWindow()
{
    removeFromDesktop();
}

const UIMetrics& TestWindow::getUIMetrics() const noexcept
{
    // Metrics set with setMetrics take precedence; after clearMetrics the window reads the
    // process-wide ones again.
    return ownMetrics.has_value() ? *ownMetrics : UIMetrics::shared();
}

void TestWindow::place (juce::Component& control, juce::Rectangle<int> bounds)
{
    addAndMakeVisible (control);
    // Empty bounds fill the whole window, so a control can be placed without a size.
    control.setBounds (bounds.isEmpty() ? getLocalBounds() : bounds);
}

juce::ComponentPeer* TestWindow::createNewPeer (int styleFlags, void*)
{
    return new HeadlessPeer (*this, styleFlags);
}

juce::Point<float> TestWindow::toWindow (juce::Component& target, juce::Point<float> position) const
{
    return getLocalPoint (&target, position);
}

void TestWindow::send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    auto* peer = getPeer();
    jassert (peer != nullptr);
    // Each event is 50 ms after the previous one. Because the offset is added to the wall clock,
    // timestamps keep growing even across quick calls.
    eventTime += 50;
    // The global modifiers are set before dispatch, so components that read them during the event
    // see the same buttons as the event.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toWindow (target, position), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis() + eventTime);
}

void TestWindow::press (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    // Move there first, as a real pointer does, so enter and exit events precede the press.
    send (target, position, mods.withoutMouseButtons());
    send (target, position, mods);
}

void TestWindow::drag (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    send (target, position, mods);
}

void TestWindow::release (juce::Component& target, juce::Point<float> position)
{
    // Keeps the keys still held and drops only the buttons, so a release after a shift-drag is
    // still a shifted event.
    send (target, position, juce::ModifierKeys::currentModifiers.withoutMouseButtons());
}

void TestWindow::click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    press (target, position, mods);
    release (target, position);
    // Long gaps between clicks: no two clicks of a test count as a double click.
    eventTime += 1000;
}

void TestWindow::rightClick (juce::Component& target, juce::Point<float> position)
{
    click (target, position, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
}

void TestWindow::leftClick (juce::Component& target, juce::Point<float> position)
{
    click (target, position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void TestWindow::wheel (juce::Component& target, juce::Point<float> position, float deltaY)
{
    auto* peer = getPeer();
    jassert (peer != nullptr);
    eventTime += 50;
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toWindow (target, position),
                            juce::Time::currentTimeMillis() + eventTime, details);
}

juce::Image snapshot (juce::Component& component, float scale)
{
    const auto w = juce::roundToInt (static_cast<float> (component.getWidth()) * scale);
    const auto h = juce::roundToInt (static_cast<float> (component.getHeight()) * scale);
    // The size is at least 1 by 1, so a component of width or height 0 still gives a valid,
    // cleared image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Scaling the graphics context lets the component paint in its own units. At scale 2, a 100 by
    // 40 component fills a 200 by 80 image.
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

juce::File saveArtefact (const juce::Image& image, const juce::String& name, const juce::String& subfolder,
                         juce::Colour background)
{
    juce::Image shown (juce::Image::ARGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (shown);
        g.fillAll (background);
        g.drawImageAt (image, 0, 0);
    }
    auto file = artefactFolder (subfolder).getChildFile (name + ".png");
    // The old file is deleted first, so a failed open leaves no stale image. The path is returned
    // even if nothing was written.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (shown, out);
    return file;
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test, juce::Rectangle<int> area)
{
    // Clipping the area to the image keeps the pixel reads inside the bitmap. An area wholly
    // outside gives an empty range and a count of 0.
    const auto r = area.isEmpty() ? image.getBounds() : area.getIntersection (image.getBounds());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (test (data.getPixelColour (x, y)))
                ++n;
    return n;
}

juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                                     juce::Rectangle<int> area)
{
    const auto r = area.isEmpty() ? image.getBounds() : area.getIntersection (image.getBounds());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    // The bounds start inverted, so the first matching pixel sets all four. If nothing matches, x1
    // stays below x0 and the result is empty. A single hit at (3, 4) gives {3, 4, 1, 1}.
    int x0 = r.getRight(), y0 = r.getBottom(), x1 = r.getX() - 1, y1 = r.getY() - 1;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (test (data.getPixelColour (x, y)))
            {
                x0 = std::min (x0, x);
                y0 = std::min (y0, y);
                x1 = std::max (x1, x);
                y1 = std::max (y1, y);
            }
    if (x1 < x0)
        return {};
    return { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

bool isInk (juce::Colour c)
{
    // An alpha above 0x20 out of 255 counts as ink, so faint antialiasing fringes are left out.
    return c.getAlpha() > 0x20;
}
bool HostLog::writesInsideGestures() const
{
    // Counts open gestures while walking the events. For begin, set, end it returns true. A set
    // before any begin returns false at once. A begin with no matching end leaves open at 1 and
    // returns false.
    int open = 0;
    for (const auto& e : events)
    {
        if (e == "begin")
            ++open;
        else if (e == "end")
            --open;
        else if (open <= 0)
            return false;
    }
    return open == 0;
}

GesturesOpen destroyInTheMiddleOfADrag (TestWindow& window, juce::Component& target, juce::AudioProcessor& processor,
                                        const std::function<void()>& destroy)
{
    // The log is created before the press, so it records the gesture the drag begins.
    IndexedHostLog log (processor);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto centre = target.getLocalBounds().getCentre().toFloat();
    window.press (target, centre, left);
    // Two moves of 15 pixels upward each, so the drag changes the value in steps instead of as one
    // jump.
    window.drag (target, centre.translated (5.0f, -15.0f), left);
    window.drag (target, centre.translated (10.0f, -30.0f), left);
    GesturesOpen result;
    // Open gestures are read before destroy runs, so a test can tell "never begun" apart from
    // "left open".
    result.duringDrag = log.open;
    destroy();
    result.afterDestroy = log.open;
    // The button comes up over whatever is left, so that the next press starts afresh.
    window.release (window, { 1.0f, 1.0f });
    return result;
}
} // namespace ostrel::test
