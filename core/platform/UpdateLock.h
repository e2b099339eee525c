#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <string>

// The lock an update of a file the user keeps (read, changed, written back whole) holds, from
// construction to destruction when isHeld, so that another process's update of the same file
// rereads only once this one's write is done. Its holder is the open descriptor, so two instances
// in one process exclude each other as two processes do, and a process that ends lets go of it
// however it ends.
//
// It is the file's folder, and also the lock file earlier versions lock, the file's name with
// ".lock", so that they and this version wait for each other while both are installed. That file
// counts only where it can be had: a link, a folder or another user's file in its place, which
// earlier versions went on unlocked beside, does not keep an update from being stored. It is what
// serves alone where the folder cannot be locked (a folder that may not be read; a network file
// system, which locks only files open for writing).
//
// Where a lock cannot be had at this moment (the process is out of descriptors or memory, or
// another update holds it past the wait), it is not held: an update without it would put another
// process's update back as it was. Where neither can be had at all (a file system that locks
// nothing, a folder that may not be read beside a lock file of another user's), there is no lock
// to wait for, and it counts as held, as updates went ahead before there was a lock: refusing them
// would keep the file from ever being written there.
class UpdateLock
{
public:
    // Locks for the file at path, which followLinkChain gave (the file the links lead to, whose
    // folder holds it), waiting at most waitMilliseconds for an update elsewhere.
    UpdateLock (const std::string& path, int waitMilliseconds);
    ~UpdateLock();

    bool isHeld() const { return held; }

private:
    int folderFd = -1, fileFd = -1;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (UpdateLock)
};

// The longest pause between two asks for a lock held elsewhere.
constexpr std::chrono::microseconds longestLockPause { 2000 };

// The pause before asking again for a lock held elsewhere, after a pause of previous (zero before
// the first) and with left until the wait's deadline. Short at first, as an update is over in a
// moment and its holder lets go of the lock only for a moment between two; then twice as long each
// time up to longestLockPause, so that a long wait does not keep the caller's thread busy; never
// past the deadline, so that a wait ends at most one pause after it. Zero when nothing is left.
std::chrono::microseconds nextLockPause (std::chrono::microseconds previous, std::chrono::microseconds left);
