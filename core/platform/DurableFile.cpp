#include "core/platform/DurableFile.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result failure (int error)
{
    return juce::Result::fail (juce::String (std::generic_category().message (error)));
}

bool writeAll (int fd, const char* data, std::size_t size, int& error)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (written == 0)
        {
            error = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t> (written);
    }
    return true;
}

// The temporary file: a name no preset scan lists (it does not hold a preset extension), created
// anew so that nothing else's file is ever written into.
int createTemporary (const std::string& folder, std::string& path)
{
    juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        path = folder + "/.saving-" + juce::String::toHexString (random.nextInt64()).toStdString() + ".tmp";
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Asks for the folder's entries (the rename just made) to be put on disk; what the disk says is not
// for the caller, whose file is in place either way.
void syncFolder (const std::string& folder)
{
    const int folderFd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    (void) ::fsync (folderFd);
    ::close (folderFd);
}
} // namespace

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

bool followLinkChain (std::string& path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info;
        if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return true;

        char target[PATH_MAX];
        const auto length = ::readlink (path.c_str(), target, sizeof (target));
        if (length < 0)
            return false;
        if (static_cast<std::size_t> (length) >= sizeof (target))
        {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string next (target, static_cast<std::size_t> (length));
        path = next.front() == '/' ? next : folderOf (path) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

juce::Result replaceFileDurably (const juce::File& target, const void* data, std::size_t size)
{
    auto path = target.getFullPathName().toStdString();
    if (path.empty())
        return failure (ENOENT);
    if (! followLinkChain (path))
        return failure (errno);

    struct stat old;
    const bool replacing = ::stat (path.c_str(), &old) == 0;
    if (! replacing && errno != ENOENT)
        return failure (errno);
    if (replacing && ! S_ISREG (old.st_mode))
        return failure (S_ISDIR (old.st_mode) ? EISDIR : EINVAL);

    const auto folder = folderOf (path);
    std::string temporaryPath;
    const int fd = createTemporary (folder, temporaryPath);
    if (fd < 0)
        return failure (errno);

    int error = 0;
    const auto fail = [&] (int why)
    {
        error = why;
        return false;
    };
    const bool written = [&]
    {
        if (replacing)
        {
            // The owner first: changing it may clear the set-id bits that the mode then restores.
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                (void) ::fchown (fd, old.st_uid, old.st_gid);
            if (::fchmod (fd, old.st_mode & 07777) != 0)
                return fail (errno);
        }
        if (! writeAll (fd, static_cast<const char*> (data), size, error))
            return false;
        if (::fsync (fd) != 0)
            return fail (errno);
        // What the disk holds now, not what was handed to it.
        struct stat now;
        if (::fstat (fd, &now) != 0)
            return fail (errno);
        if (now.st_size != static_cast<off_t> (size))
            return fail (ENOSPC);
        return true;
    }();
    if (::close (fd) != 0 && written && errno != EINTR)
        error = errno;
    if (! written || error != 0 || ::rename (temporaryPath.c_str(), path.c_str()) != 0)
    {
        if (error == 0)
            error = errno;
        ::unlink (temporaryPath.c_str());
        return failure (error);
    }

    // The rename is kept through a power cut only once the folder that records it is on disk. The
    // new file is in place already, though, and reporting it as not written would tell the user
    // that the old one is still there: a folder that cannot be synced is left at that.
    syncFolder (folder);
    return juce::Result::ok();
}
