#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <vector>

// Writing a control's value to a host parameter. Switches are boolean parameters and choices are
// integer parameters, so a write goes through the normalised interface every parameter type
// shares: the real value is snapped to a legal value, limited to the range, normalised by the
// parameter's own range and set with the host notified.
namespace HostParameterWrite
{
// Writes a value in real units. Returns true when the parameter changed; a value that is not a
// finite number is ignored.
bool setReal (juce::RangedAudioParameter& parameter, float realValue);
// The parameter's current value in real units.
float realValue (const juce::RangedAudioParameter& parameter);
} // namespace HostParameterWrite

// The host's change gesture held open on one or more parameters for the length of a mouse
// gesture, so that automation in touch or latch mode records the writes in between. Whatever is
// still open is ended when the gesture is replaced or the holder goes (a control destroyed in the
// middle of a drag).
class ChangeGesture
{
public:
    ChangeGesture() = default;
    ~ChangeGesture() { end(); }

    // Ends any open gesture, then begins one on each parameter given (null entries are skipped).
    void begin (std::initializer_list<juce::RangedAudioParameter*> parameters);
    void end();
    bool isOpen() const noexcept { return ! open.empty(); }

private:
    std::vector<juce::RangedAudioParameter*> open;

    JUCE_DECLARE_NON_COPYABLE (ChangeGesture)
};
