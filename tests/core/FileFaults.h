#pragma once

// Ways to make a file fail to read as it fails on a user's machine, for tests that run as root (to
// whom file modes mean nothing) as well as for tests run as a user.

#include "core/platform/BoundedFile.h"
#include "core/platform/UpdateLockFault.h"
#include "core/presets/SettingsFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel::test
{
// While it lives, the calling thread (and only it) lacks root's right to pass over file modes, so
// a file of mode 0 cannot be opened and a folder of mode 0300 cannot be listed, as for any user.
// For a user it changes nothing: the modes hold already.
class ModesHold
{
public:
    ModesHold()
    {
        if (::syscall (SYS_capget, &header, saved) != 0)
            return;
        auto lowered = saved[0];
        lowered.effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        __user_cap_data_struct data[2] = { lowered, saved[1] };
        dropped = ::syscall (SYS_capset, &header, data) == 0;
        EXPECT_TRUE (dropped) << std::strerror (errno);
    }
    ~ModesHold()
    {
        if (dropped)
            ::syscall (SYS_capset, &header, saved);
    }

    ModesHold (const ModesHold&) = delete;
    ModesHold& operator= (const ModesHold&) = delete;

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool dropped = false;
};

// While it lives, every bounded read (the settings file, preset files) fails with error: at the
// open, or with atRead at the first read of an opened file.
class ReadFault
{
public:
    ReadFault (int error, bool atRead)
    {
        BoundedReadFault::atRead = atRead;
        BoundedReadFault::error = error;
    }
    ~ReadFault() { BoundedReadFault::error = 0; }

    ReadFault (const ReadFault&) = delete;
    ReadFault& operator= (const ReadFault&) = delete;
};

// Lowers this process's limit of descriptors to the lowest free one, as a host's is when it has
// opened all it may: every later open fails with EMFILE while those open stay usable. open is any
// descriptor the process holds. False when the limit could not be set; old is the limit before.
inline bool useUpDescriptors (int open, rlimit& old)
{
    if (::getrlimit (RLIMIT_NOFILE, &old) != 0)
        return false;
    // The lowest free descriptor: every one below it is taken, so a limit there leaves none.
    const int lowest = ::dup (open);
    if (lowest < 0)
        return false;
    ::close (lowest);
    auto none = old;
    none.rlim_cur = static_cast<rlim_t> (lowest);
    return ::setrlimit (RLIMIT_NOFILE, &none) == 0;
}

// While it lives, the lock that a settings update takes cannot be had: each open it makes fails
// with error, or with atLock each lock it asks of an opened folder.
class LockFault
{
public:
    LockFault (int error, bool atLock)
    {
        UpdateLockFault::atLock = atLock;
        UpdateLockFault::error = error;
    }
    ~LockFault() { UpdateLockFault::error = 0; }

    LockFault (const LockFault&) = delete;
    LockFault& operator= (const LockFault&) = delete;
};

// Files named by raw bytes (which may not be well-formed UTF-8), removed by those bytes when it
// goes: the framework's own listing, which a recursive delete uses, overruns memory on such names.
class RemovedByName
{
public:
    RemovedByName (std::string folderPath, std::vector<std::string> fileNames)
        : folder (std::move (folderPath)),
          names (std::move (fileNames))
    {
    }
    ~RemovedByName()
    {
        for (const auto& name : names)
            ::unlink ((folder + name).c_str());
    }

    RemovedByName (const RemovedByName&) = delete;
    RemovedByName& operator= (const RemovedByName&) = delete;

private:
    const std::string folder;
    const std::vector<std::string> names;
};

// Runs check in a child process of the test and returns what it says (empty when all held), or
// what ended the child. The child shares the parent's objects as they were at the fork and uses
// nothing but them and the files (no message thread, no test framework).
inline std::string inChild (const std::function<std::string()>& check)
{
    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return "no pipe";
    std::fflush (nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return "no child";
    if (child == 0)
    {
        ::close (report[0]);
        const std::string said = check();
        for (std::size_t at = 0; at < said.size();)
        {
            const auto wrote = ::write (report[1], said.data() + at, said.size() - at);
            if (wrote <= 0)
                break;
            at += static_cast<std::size_t> (wrote);
        }
        ::_exit (0);
    }

    ::close (report[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = ::read (report[0], buffer, sizeof (buffer))) != 0;)
    {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        said.append (buffer, static_cast<std::size_t> (got));
    }
    ::close (report[0]);
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        said += " (the child ended with status " + std::to_string (status) + ")";
    return said;
}

// Runs check in a child process of the test whose descriptors are used up, as a host's are when
// it has opened all it may: every open fails with EMFILE until check calls giveBack. What check
// returns comes back as inChild's does.
inline std::string
inChildOutOfDescriptors (const std::function<std::string (const std::function<void()>& giveBack)>& check)
{
    return inChild (
        [&]
        {
            // Any descriptor the child holds marks where the free ones begin.
            const int held = ::open ("/", O_RDONLY | O_CLOEXEC);
            rlimit old {};
            const bool usedUp = held >= 0 && useUpDescriptors (held, old);
            if (! usedUp)
                return std::string ("no limit set");
            return check ([&] { ::setrlimit (RLIMIT_NOFILE, &old); });
        });
}
} // namespace ostrel::test
