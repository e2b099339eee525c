#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

// The parameter state as a saved state holds it, made on whatever thread a host saves its
// project from.
//
// The parameter state's tree belongs to the message thread: the editor, the undo history and a
// preset load change it there without a lock, and the framework's own copy (copyState) first
// writes the parameters' values into it, through the undo history. So a save never reads that
// tree. Its shape (the children and properties besides the values) changes only when the tree is
// replaced, by a preset or a restored state; it is copied here then, and a save fills the copy
// with the values the parameters hold now.
class SavedState : private juce::ValueTree::Listener
{
public:
    // Listens to the state's tree; the state must outlive this object.
    explicit SavedState (juce::AudioProcessorValueTreeState& state);
    ~SavedState() override;

    // Any thread: a tree of the state's shape holding every parameter's current value.
    juce::ValueTree copy() const;

private:
    void valueTreeRedirected (juce::ValueTree& tree) override;

    juce::AudioProcessorValueTreeState& state;
    // Each parameter's identifier with the value the state hands out for it, in host order.
    std::vector<std::pair<juce::String, const std::atomic<float>*>> values;
    mutable std::mutex lock;
    juce::ValueTree shape; // under the lock; never changed once made

    JUCE_DECLARE_NON_COPYABLE (SavedState)
};
