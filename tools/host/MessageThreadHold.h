#pragma once

#include <juce_events/juce_events.h>

// Holds this process's message thread at its next turn, as a host's message thread busy with its
// own events (its windows, its other plug-ins) is held: what reaches the thread meanwhile waits
// for a later turn. For tests of what the host tool shows on a slow machine; the tool makes one
// only when OSTREL_HOST_HOLD_MESSAGE_THREAD_MS is set.
class MessageThreadHold
{
public:
    // The message thread's next turn takes this long (at most ten seconds).
    explicit MessageThreadHold (int milliseconds);
    ~MessageThreadHold();

private:
    int readEnd = -1;
    int writeEnd = -1;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
