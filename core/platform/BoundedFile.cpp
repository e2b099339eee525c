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

int openForBoundedRead (const char* path)
{
    if (const int fault = BoundedReadFault::error; fault != 0 && ! BoundedReadFault::atRead)
    {
        errno = fault;
        return -1;
    }
    // Without O_NONBLOCK a pipe would hold the open until a writer comes; without O_NOCTTY a
    // terminal could become the host's.
    return ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

ssize_t readBounded (int fd, void* into, std::size_t size)
{
    if (const int fault = BoundedReadFault::error; fault != 0 && BoundedReadFault::atRead)
    {
        errno = fault;
        return -1;
    }
    return ::read (fd, into, size);
}
} // namespace

std::atomic<int> BoundedReadFault::error { 0 };
std::atomic<bool> BoundedReadFault::atRead { false };

BoundedRead readBoundedFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    if (maxBytes < 0)
        return BoundedRead::refused;

    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return BoundedRead::absent;
    const Descriptor in (openForBoundedRead (path.toRawUTF8()));
    // Only a path that leads nowhere holds nothing; any other failure says nothing about what is
    // there.
    if (in.fd < 0)
        return errno == ENOENT ? BoundedRead::absent : BoundedRead::unreadable;
    struct stat info;
    if (::fstat (in.fd, &info) != 0)
        return BoundedRead::unreadable;
    if (! S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return BoundedRead::refused;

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
        const auto got = readBounded (in.fd, static_cast<char*> (data.getData()) + filled, data.getSize() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            data.reset();
            return BoundedRead::unreadable;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t> (got);
    }
    if (static_cast<juce::int64> (filled) > maxBytes)
    {
        data.reset();
        return BoundedRead::refused;
    }
    data.setSize (filled);
    return BoundedRead::read;
}
