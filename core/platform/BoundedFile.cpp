#include "core/platform/BoundedFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes the descriptor on every way out.
struct Descriptor
{
    explicit Descriptor (int f) : fd (f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    const int fd;
};
} // namespace

bool readBoundedFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    if (maxBytes < 0)
        return false;

    // Without O_NONBLOCK a pipe would hold the open until a writer comes; without O_NOCTTY a
    // terminal could become the host's.
    const Descriptor in (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.fd < 0)
        return false;
    struct stat info;
    if (::fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return false;

    // One byte more than allowed tells a file at the bound from one that grew past it.
    const auto capacity = static_cast<std::size_t> (juce::jmin<juce::int64> (maxBytes, info.st_size) + 1);
    data.setSize (capacity);
    std::size_t filled = 0;
    for (;;)
    {
        if (filled == data.getSize())
        {
            if (static_cast<juce::int64> (filled) > maxBytes)
                break;
            data.setSize (static_cast<std::size_t> (
                juce::jmin<juce::int64> (maxBytes + 1, 2 * static_cast<juce::int64> (filled))));
        }
        const auto got = ::read (in.fd, static_cast<char*> (data.getData()) + filled, data.getSize() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            data.reset();
            return false;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t> (got);
    }
    if (static_cast<juce::int64> (filled) > maxBytes)
    {
        data.reset();
        return false;
    }
    data.setSize (filled);
    return true;
}
