#include "host/MessageThreadHold.h"

#include <fcntl.h>
#include <unistd.h>

MessageThreadHold::MessageThreadHold (int milliseconds)
{
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];

    // A turn of the message loop polls its descriptors once, then runs the callbacks of those that
    // were ready: a message posted while this callback sleeps is not among them.
    const int hold = juce::jlimit (0, 10000, milliseconds);
    juce::LinuxEventLoop::registerFdCallback (readEnd,
                                              [hold] (int fd)
                                              {
                                                  char byte = 0;
                                                  while (::read (fd, &byte, 1) > 0)
                                                  {
                                                  }
                                                  juce::Thread::sleep (hold);
                                              });
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (writeEnd, &byte, 1);
}

MessageThreadHold::~MessageThreadHold()
{
    if (readEnd < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}
