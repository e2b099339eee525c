#pragma once

#include <juce_events/juce_events.h>

// Whether the calling thread is the message thread.
//
// The framework's own check takes the message manager's lock, and parameter listeners run on the
// audio thread for every automated change: there a lock, however briefly held, is a wait the
// audio thread cannot afford. The message thread is set when the message manager starts, long
// before any audio thread exists, so it is read here without the lock.
inline bool isMessageThread() noexcept
{
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}
