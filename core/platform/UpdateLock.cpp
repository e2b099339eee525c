#include "core/platform/UpdateLock.h"

#include "core/platform/DurableFile.h"
#include "core/platform/UpdateLockFault.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<int> UpdateLockFault::error { 0 };
std::atomic<bool> UpdateLockFault::atLock { false };

namespace
{
// The first pause of a wait: the holder's update is often nearly done.
constexpr std::chrono::microseconds firstLockPause { 20 };

using Deadline = std::chrono::steady_clock::time_point;

// The longest an update waits at the old lock file's gate for the folder before it lets go of the
// gate for a pause and gets back in line. An update of the protocol before the gate was taken while
// waiting for the folder holds the folder while it waits for the gate (every 100 us): held
// throughout, each would wait for the other until both deadlines passed and neither was stored.
// This version's holders let go of the folder whenever they find the gate taken, so the slice
// runs out only behind such an update or a write that takes long.
constexpr std::chrono::milliseconds gateHoldSlice { 50 };

// What asking for one lock came to.
enum class Taken
{
    held,
    busy,     // another update held it for longer than the wait
    unusable, // it cannot be had here (the folder may not be read, the file system does not lock
              // it, something other than a lock file is in the lock file's place): the other
              // lock may serve
    failed,   // no lock can be had at this moment (out of descriptors or memory): nothing may be
              // written
};

bool isMomentary (int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS;
}

int openForLock (const char* path, int flags, mode_t mode = 0)
{
    if (const int fault = UpdateLockFault::error; fault != 0 && ! UpdateLockFault::atLock)
    {
        errno = fault;
        return -1;
    }
    for (;;)
    {
        const int fd = ::open (path, flags, mode);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

// Asks for a lock until the deadline; attempt is true once it is held.
template <typename Attempt>
Taken keepAsking (Deadline deadline, Attempt&& attempt)
{
    std::chrono::microseconds pause { 0 };
    for (;;)
    {
        if (attempt())
            return Taken::held;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK && errno != EAGAIN && errno != EACCES)
            return Taken::unusable;
        pause = nextLockPause (
            pause, std::chrono::duration_cast<std::chrono::microseconds> (deadline - std::chrono::steady_clock::now()));
        if (pause.count() <= 0)
            return Taken::busy;
        std::this_thread::sleep_for (pause);
    }
}

// The folder that holds the file, opened for its lock: held when it is open. Locked whole with
// flock through a descriptor open for reading: nothing put at any path can deny it, as the folder
// is there (the file is written into it) and reading it is all the lock needs. Two links to one
// file lead to the same folder; the file itself could not serve, as every write puts a new one in
// its place.
Taken openFolderForLock (const std::string& folder, int& fd)
{
    fd = openForLock (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        return Taken::held;
    // A folder the process may write but not read (mode 0300) can still be written.
    return errno == EACCES || errno == EPERM ? Taken::unusable : Taken::failed;
}

bool askForFolder (int fd)
{
    if (const int fault = UpdateLockFault::error; fault != 0 && UpdateLockFault::atLock)
    {
        errno = fault;
        return false;
    }
    return ::flock (fd, LOCK_EX | LOCK_NB) == 0;
}

// The lock file earlier versions lock, beside the file, opened: held when it is a lock file that
// can be locked. Not through a link: a link planted at the lock's name would have the open create
// a file wherever it leads.
Taken openOldLockFile (const std::string& path, int& fd)
{
    fd = openForLock (path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return isMomentary (errno) ? Taken::failed : Taken::unusable;
    struct stat info;
    if (::fstat (fd, &info) != 0)
        return isMomentary (errno) ? Taken::failed : Taken::unusable;
    return S_ISREG (info.st_mode) ? Taken::held : Taken::unusable;
}

// Byte 1 of the old lock file is the lock, and byte 0 a gate held by whoever waits for it. Locks
// of open file descriptions, so that two instances in one process exclude each other as two
// processes do.
constexpr off_t oldLockGate = 0, oldLockByte = 1;

bool lockOldLockByte (int fd, off_t byte, short type)
{
    struct flock range
    {
    };
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return ::fcntl (fd, F_OFD_SETLK, &range) == 0;
}
} // namespace

std::chrono::microseconds nextLockPause (std::chrono::microseconds previous, std::chrono::microseconds left)
{
    if (left.count() <= 0)
        return std::chrono::microseconds (0);
    const auto wanted = previous.count() <= 0 ? firstLockPause : std::min (previous * 2, longestLockPause);
    return std::min (wanted, left);
}

// The folder first, so that two updates never each hold the lock the other waits for: the old lock
// file's gate is waited for only by an update that does not hold the folder, and one that holds it
// and finds the gate taken lets go of the folder before it waits. An update that has to wait for
// the folder waits at the gate, so that the update holding the folder, which lets go of it only for
// a moment between two updates, cannot take it back over and over while this one waits (whose
// pauses are far longer than that moment): it finds the gate taken and steps back. Past the gate,
// the lock byte, which an earlier version may hold; the gate is let go of once it is held.
UpdateLock::UpdateLock (const std::string& path, int waitMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (waitMilliseconds);
    const Deadline once {}; // asks once
    const auto folder = openFolderForLock (folderOf (path), folderFd);
    if (folder == Taken::failed)
        return;
    const auto file = openOldLockFile (path + ".lock", fileFd);
    if (file == Taken::failed)
        return;

    bool folderCounts = folder == Taken::held, fileCounts = file == Taken::held;
    bool atGate = false, holdsFolder = false;
    const auto folderAttempt = [this] { return askForFolder (folderFd); };
    const auto gateAttempt = [this] { return lockOldLockByte (fileFd, oldLockGate, F_WRLCK); };
    // What asking for the gate came to: held, or (unusable) the old lock file left out.
    const auto passGate = [&] (Taken gate)
    {
        atGate = gate == Taken::held;
        fileCounts = atGate;
    };
    // The gate, waited for until the deadline; false when another update held it all that time.
    const auto waitAtGate = [&]
    {
        const auto gate = keepAsking (deadline, gateAttempt);
        if (gate == Taken::busy)
            return false;
        passGate (gate);
        return true;
    };
    for (;;)
    {
        if (folderCounts && ! holdsFolder)
        {
            // At the gate, the folder is asked for a slice at a time (see gateHoldSlice).
            const auto until = atGate       ? std::min (deadline, std::chrono::steady_clock::now() + gateHoldSlice)
                               : fileCounts ? once
                                            : deadline;
            const auto taken = keepAsking (until, folderAttempt);
            if (taken == Taken::busy && atGate && std::chrono::steady_clock::now() < deadline)
            {
                lockOldLockByte (fileFd, oldLockGate, F_UNLCK);
                atGate = false;
                std::this_thread::sleep_for (longestLockPause);
                continue;
            }
            if (taken == Taken::busy && ! atGate && fileCounts)
            {
                if (! waitAtGate())
                    return;
                continue;
            }
            if (taken == Taken::busy)
                return;
            holdsFolder = taken == Taken::held;
            folderCounts = holdsFolder;
        }
        if (! fileCounts)
            break;
        if (! atGate)
        {
            const auto gate = keepAsking (once, gateAttempt);
            if (gate == Taken::busy && holdsFolder)
            {
                ::flock (folderFd, LOCK_UN);
                holdsFolder = false;
            }
            if (gate == Taken::busy)
            {
                if (! waitAtGate())
                    return;
                continue;
            }
            passGate (gate);
            if (! fileCounts)
                break;
        }
        const auto taken = keepAsking (deadline, [this] { return lockOldLockByte (fileFd, oldLockByte, F_WRLCK); });
        lockOldLockByte (fileFd, oldLockGate, F_UNLCK);
        held = taken == Taken::held || taken == Taken::unusable;
        return;
    }
    held = true;
}

UpdateLock::~UpdateLock()
{
    for (const int fd : { fileFd, folderFd })
        if (fd >= 0)
            ::close (fd);
}
