// Where the settings update can have no lock for good, not only for a moment (a file system that
// locks nothing, as a network home whose lock service cannot be reached; a folder its user may
// write but not read, beside a lock file of root's), a star is still stored, as it was before the
// folder's lock, rather than never stored and lost when the plug-in closes.
#include "FavouriteNames.h"
#include "FileFaults.h"

#include "core/presets/SettingsFile.h"
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/SettingsBytes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A user's folder that may be written but not read (mode 0300), with or without a lock file of
// root's in it: whether a star is stored. Run as nobody in a child.
TEST (SettingsWithoutLocks, AFolderThatMayNotBeReadByItsUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP();
    for (const bool rootsLock : { false, true })
    {
        ostrel::test::ScopedTempHome home;
        const auto file = ostrel::test::settingsFileIn (home.config());
        {
            CompressorProcessor first; // makes the folder and the file
        }
        const auto folder = file.getParentDirectory();
        const auto lock = file.getSiblingFile (file.getFileName() + ".lock");
        lock.deleteFile();
        if (rootsLock)
        {
            ASSERT_TRUE (lock.create());
            ::chmod (lock.getFullPathName().toRawUTF8(), 0644);
        }
        // Everything the user's, but the lock file.
        for (auto f = folder; f != home.home().getParentDirectory(); f = f.getParentDirectory())
            ::chown (f.getFullPathName().toRawUTF8(), 65534, 65534);
        for (const auto& entry :
             juce::RangedDirectoryIterator (home.home(), true, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile() != lock)
                ::lchown (entry.getFile().getFullPathName().toRawUTF8(), 65534, 65534);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0300);

        const auto said = ostrel::test::inChild (
            [&]
            {
                if (::setresgid (65534, 65534, 65534) != 0 || ::setresuid (65534, 65534, 65534) != 0)
                    return std::string ("could not become nobody");
                SettingsFile settings (file);
                return std::string (settings.update ([&] { settings.setValue ("k", "v"); }) ? "stored" : "not stored");
            });
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        EXPECT_EQ (said, "stored") << (rootsLock ? "with root's lock file" : "without a lock file");
    }
}

// Every lock this process asks for fails with ENOLCK, as on a network home whose lock service
// cannot be reached: flock, and fcntl's record locks.
bool withoutLocks()
{
    struct sock_filter filter[] = {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (struct seccomp_data, arch)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (struct seccomp_data, nr)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (struct seccomp_data, args[1])),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLK, 2, 0),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, F_SETLK, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
    };
    struct sock_fprog program
    {
        static_cast<unsigned short> (sizeof (filter) / sizeof (filter[0])), filter
    };
    return ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// On a file system that locks nothing, a star is stored (as before there was a lock) rather than
// never stored and lost when the plug-in closes.
TEST (SettingsWithoutLocks, AFileSystemWithoutLocksStillStoresAStar)
{
    ostrel::test::ScopedTempHome home;
    {
        CompressorProcessor first; // the settings file as a first run leaves it
    }
    const auto said = ostrel::test::inChild (
        []
        {
            if (! withoutLocks())
                return std::string ("no filter");
            int probe[2];
            if (::pipe (probe) != 0)
                return std::string ("no pipe");
            if (::flock (probe[1], LOCK_EX | LOCK_NB) == 0 || errno != ENOLCK)
                return std::string ("the filter does not hold");
            CompressorProcessor processor;
            return std::string (processor.presets.setFavourite (ostrel::test::findPreset (processor, "CHAMPION"), true)
                                    ? "stored"
                                    : "not stored");
        });
    EXPECT_EQ (said, "stored");
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "CHAMPION") << "the star was lost when the plug-in closed";
}
} // namespace
