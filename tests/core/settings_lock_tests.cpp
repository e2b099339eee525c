// A favourite clicked updates the settings file under a lock that nothing left where the lock file
// used to be can take away: a link planted there, a folder, a file of another user (as after one
// run of the host with sudo). Where no lock can be had at that moment (the process is out of
// descriptors) the update changes nothing and says so: the mark stays shown and not stored until a
// later save stores it. And a settings path that leads to a device, a pipe or a folder creates
// nothing anywhere.
#include "FavouriteNames.h"
#include "FileFaults.h"
#include "ProgramsAtOnce.h"

#include "core/platform/UpdateLock.h"
#include "core/presets/SettingsFile.h"
#include "core/processor/CompressorProcessor.h"
#include "support/DeadlockWatchdog.h"
#include "support/PresetLookup.h"
#include "support/SettingsBytes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using ostrel::test::bytesOf;

// What is left at the place where earlier versions kept their lock file.
enum class Obstacle
{
    none,
    link,             // a link to a file elsewhere that is not there
    folder,           // a folder of that name
    othersFile,       // a file the processes may not write: root's (mode 0644) for a user
    outOfDescriptors, // nothing there, but one process cannot open the lock at all
};

struct ObstacleCase
{
    const char* what;
    Obstacle obstacle;
};

void PrintTo (const ObstacleCase& c, std::ostream* os)
{
    *os << c.what;
}

// A case's words as a test name.
template <typename Case>
std::string nameOf (const ::testing::TestParamInfo<Case>& info)
{
    return juce::String (info.param.what)
        .replaceCharacter (' ', '_')
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
        .toStdString();
}

juce::File oldLockOf (const juce::File& settings)
{
    return settings.getSiblingFile (settings.getFileName() + ".lock");
}

// Where the planted link leads.
juce::File plantedTarget (const juce::File& home)
{
    return home.getChildFile ("outside").getChildFile ("planted");
}

// The processes the test runs as: a user, so that a file of root's (or one of mode 0444, for a
// test that is itself run by a user) may not be written.
const uid_t nobody = 65534;

// Leaves the obstacle at the old lock's place. A file of another user is root's, of mode 0644, for
// processes run as nobody; otherwise one of mode 0444, which its owner may not write either (nor
// root without its right to pass over modes).
void leaveObstacle (const juce::File& settings, Obstacle obstacle, const juce::File& home, bool asNobody = false)
{
    const auto lock = oldLockOf (settings);
    // In place of the lock file an earlier update may have left.
    ASSERT_TRUE (lock.deleteFile());
    switch (obstacle)
    {
        case Obstacle::none:
        case Obstacle::outOfDescriptors: break;
        case Obstacle::link:
            ASSERT_TRUE (plantedTarget (home).getParentDirectory().createDirectory());
            ASSERT_TRUE (plantedTarget (home).createSymbolicLink (lock, true));
            break;
        case Obstacle::folder: ASSERT_TRUE (lock.createDirectory()); break;
        case Obstacle::othersFile:
            ASSERT_TRUE (lock.create());
            ASSERT_EQ (::chmod (lock.getFullPathName().toRawUTF8(), asNobody ? 0644 : 0444), 0);
            break;
    }
}

// The 18 factory presets, in list order (the same in every process).
std::vector<PresetEntry*> factoryPresets (const CompressorProcessor& processor)
{
    std::vector<PresetEntry*> found;
    for (auto* entry : processor.presets.allPresets)
        if (entry->pack != nullptr && entry->pack->name == "FACTORY")
            found.push_back (entry);
    return found;
}

// The factory presets that a fresh process does not show as favourites.
juce::StringArray unmarked()
{
    CompressorProcessor after;
    after.presets.loadFavourites();
    juce::StringArray missing;
    for (const auto* entry : factoryPresets (after))
        if (! entry->isFavourite)
            missing.add (entry->name);
    return missing;
}

void starAll()
{
    CompressorProcessor processor;
    for (auto* entry : factoryPresets (processor))
        ASSERT_TRUE (processor.presets.setFavourite (entry, true)) << entry->name;
}

// A process or thread clicking its own share of the presets: unstar them all, star them all, three
// rounds over, ending with all starred. Clicks made while the lock cannot be had must say that
// they were not stored; the others that they were. What went wrong comes back as text.
constexpr int rounds = 3;

std::string clickShare (CompressorProcessor& processor, int index, int count, bool lockFailsAtFirst)
{
    std::string wrong;
    // Each click waits for the others' updates however loaded the machine is (their writes reach
    // the disk before they let go): a click that gave up waiting would count as not stored.
    processor.presets.settingsFile->lockWaitMilliseconds = 60000;
    // The marks as the browser shows them when it opens.
    processor.presets.loadFavourites();
    std::vector<PresetEntry*> share;
    const auto presets = factoryPresets (processor);
    for (auto i = static_cast<std::size_t> (index); i < presets.size(); i += static_cast<std::size_t> (count))
        share.push_back (presets[i]);

    std::optional<ostrel::test::LockFault> fault;
    if (lockFailsAtFirst)
        fault.emplace (EMFILE, false);
    for (int round = 0; round < rounds; ++round)
    {
        for (const bool star : { false, true })
        {
            // The lock comes back for the last stars only.
            if (star && round == rounds - 1)
                fault.reset();
            for (auto* preset : share)
            {
                const bool stored = processor.presets.setFavourite (preset, star);
                if (stored == fault.has_value())
                    wrong += (stored ? "stored without a lock: " : "not stored: ") + preset->name.toStdString()
                             + (star ? " starred" : " unstarred") + "; ";
                if (fault && ! star && ! processor.presets.hasUnstoredFavourites())
                    wrong += "no mark counts as not stored; ";
            }
        }
    }
    return wrong;
}

// Where the parent test tells each program its home, its place and the obstacle.
const char* const clicksVariable = "OSTREL_LOCK_CLICKS";
constexpr int programs = 3, trials = 2;

// Runs as nobody while it lives, keeping root as the saved user so that it can come back: a host
// run by a user, beside a file that root left.
class AsUser
{
public:
    AsUser()
    {
        EXPECT_EQ (::setresgid (nobody, nobody, 0), 0) << std::strerror (errno);
        EXPECT_EQ (::setresuid (nobody, nobody, 0), 0) << std::strerror (errno);
    }
    ~AsUser()
    {
        (void) ::setresuid (0, 0, 0);
        (void) ::setresgid (0, 0, 0);
    }
    AsUser (const AsUser&) = delete;
    AsUser& operator= (const AsUser&) = delete;
};

void giveToUser (const juce::File& folder, uid_t user)
{
    ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), user, user), 0) << folder.getFullPathName();
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        ASSERT_EQ (::lchown (entry.getFile().getFullPathName().toRawUTF8(), user, user), 0)
            << entry.getFile().getFullPathName();
}

// Run by the test below as one of three programs at once.
TEST (SettingsLockChild, ClicksItsShare)
{
    const char* share = std::getenv (clicksVariable);
    if (share == nullptr)
        GTEST_SKIP() << "run by ProgramsAtOnce.EveryMarkEndsAsLeft";
    const auto fields = juce::StringArray::fromTokens (juce::String::fromUTF8 (share), "|", {});
    ASSERT_EQ (fields.size(), 4);
    const juce::File home (fields[0]);
    const int index = fields[1].getIntValue();
    const auto obstacle = static_cast<Obstacle> (fields[2].getIntValue());
    const bool asUser = fields[3] == "user";

    ostrel::test::ScopedTempHome restoresTheHome;
    ostrel::test::pointHomeAt (home);
    std::optional<AsUser> user;
    if (asUser)
        user.emplace();
    {
        CompressorProcessor processor;
        ASSERT_TRUE (ostrel::test::startTogether (home, index, programs)) << "the other programs never came";
        EXPECT_EQ (clickShare (processor, index, programs, obstacle == Obstacle::outOfDescriptors && index == 0), "");
    }
}

// Runs clicks (which leave the obstacle in the home they are given) over a file with every factory
// preset starred, trials times: every mark must end starred, and nothing may be created where a
// planted link leads.
void expectEveryMarkKept (const std::function<void (const juce::File& home)>& clicks)
{
    juce::StringArray lost;
    for (int trial = 0; trial < trials; ++trial)
    {
        ostrel::test::ScopedTempHome home;
        starAll();
        clicks (home.home());
        lost.addArray (unmarked());
        EXPECT_FALSE (plantedTarget (home.home()).exists()) << "the lock created a file where the planted link leads";
    }
    EXPECT_TRUE (lost.isEmpty()) << lost.size() << " of " << 18 * trials
                                 << " marks lost: " << lost.joinIntoString (", ");
}

class ProgramsAtOnce : public ::testing::TestWithParam<ObstacleCase>
{
};

// Three hosts (or a host that runs each plug-in in a process of its own) each click their own
// third of the factory presets at once: every mark ends as its process left it.
TEST_P (ProgramsAtOnce, EveryMarkEndsAsLeft)
{
    const auto obstacle = GetParam().obstacle;
    const bool asUser = obstacle == Obstacle::othersFile && ::geteuid() == 0;
    expectEveryMarkKept (
        [&] (const juce::File& home)
        {
            if (asUser)
                giveToUser (home, nobody);
            leaveObstacle (ostrel::test::settingsFileIn (home.getChildFile (".config")), obstacle, home, asUser);
            ostrel::test::runProgramsAtOnce (
                programs, clicksVariable,
                [&] (int i)
                {
                    return home.getFullPathName() + "|" + juce::String (i) + "|"
                           + juce::String (static_cast<int> (obstacle)) + "|" + (asUser ? "user" : "same");
                },
                "SettingsLockChild.*");
        });
}

INSTANTIATE_TEST_SUITE_P (SettingsLock, ProgramsAtOnce,
                          ::testing::Values (ObstacleCase { "a link planted at the old lock", Obstacle::link },
                                             ObstacleCase { "a folder at the old lock", Obstacle::folder },
                                             ObstacleCase { "a lock file of root", Obstacle::othersFile },
                                             ObstacleCase { "one program out of descriptors for the lock",
                                                            Obstacle::outOfDescriptors }),
                          nameOf<ObstacleCase>);

// What is left at the old lock's place, for instances in one process.
const auto inOneProcess =
    ::testing::Values (ObstacleCase { "nothing at the old lock", Obstacle::none },
                       ObstacleCase { "a link planted at the old lock", Obstacle::link },
                       ObstacleCase { "a folder at the old lock", Obstacle::folder },
                       ObstacleCase { "a lock file that may not be written", Obstacle::othersFile });

class InstancesAtOnce : public ::testing::TestWithParam<ObstacleCase>
{
};

// The same for two plug-in instances in one host process (two tracks), each on a thread of its
// own. A file of another user is one of mode 0444 here, which neither thread may write.
TEST_P (InstancesAtOnce, EveryMarkEndsAsLeft)
{
    const auto obstacle = GetParam().obstacle;
    expectEveryMarkKept (
        [&] (const juce::File& home)
        {
            const auto settings = ostrel::test::settingsFileIn (home.getChildFile (".config"));
            leaveObstacle (settings, obstacle, home);

            CompressorProcessor first, second;
            std::string saidFirst, saidSecond;
            const auto clicks = [&] (CompressorProcessor& processor, int index, std::string& said)
            {
                const ostrel::test::ModesHold modes;
                said = clickShare (processor, index, 2, false);
            };
            std::thread one (clicks, std::ref (first), 0, std::ref (saidFirst));
            std::thread other (clicks, std::ref (second), 1, std::ref (saidSecond));
            one.join();
            other.join();
            EXPECT_EQ (saidFirst, "");
            EXPECT_EQ (saidSecond, "");
        });
}

INSTANTIATE_TEST_SUITE_P (SettingsLock, InstancesAtOnce, inOneProcess, nameOf<ObstacleCase>);

class AnUpdateUnderWay : public ::testing::TestWithParam<ObstacleCase>
{
};

// The lock's own contract: while one update runs, another of the same file waits for it, whatever
// is at the old lock's place, and stores once the first is done. An update of an earlier version,
// which locks the old lock file, is kept waiting too, wherever that file can still be locked.
TEST_P (AnUpdateUnderWay, KeepsAnotherWaiting)
{
    const auto obstacle = GetParam().obstacle;
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    leaveObstacle (file, obstacle, home.home());

    SettingsFile one (file), other (file);
    other.lockWaitMilliseconds = 20;
    std::promise<void> entered, letGo;
    bool olderVersionKeptOut = false;
    auto holding = std::thread (
        [&, until = letGo.get_future()]
        {
            const ostrel::test::ModesHold modes;
            one.update (
                [&]
                {
                    one.setValue ("one", "set");
                    // What an earlier version's update asks of its lock file.
                    const int fd = ::open (oldLockOf (file).getFullPathName().toRawUTF8(),
                                           O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                    struct flock range
                    {
                    };
                    range.l_type = F_WRLCK;
                    range.l_whence = SEEK_SET;
                    range.l_start = 1;
                    range.l_len = 1;
                    olderVersionKeptOut = fd >= 0 && ::fcntl (fd, F_OFD_SETLK, &range) != 0 && errno == EAGAIN;
                    if (fd >= 0)
                        ::close (fd);
                    entered.set_value();
                    until.wait();
                });
        });
    // The first update lets go only once the second has returned or failed to return in time: a
    // second update that waits past its deadline fails the case instead of holding it for good.
    using ostrel::test::DeadlockWatchdog;
    const bool firstEntered = entered.get_future().wait_for (DeadlockWatchdog::deadline) == std::future_status::ready;
    bool changeRan = false;
    auto second = std::async (std::launch::async,
                              [&]
                              {
                                  const ostrel::test::ModesHold modes;
                                  return other.update (
                                      [&]
                                      {
                                          changeRan = true;
                                          other.setValue ("other", "set");
                                      });
                              });
    const bool secondReturned =
        firstEntered && second.wait_for (DeadlockWatchdog::deadline) == std::future_status::ready;
    letGo.set_value();
    bool whileHeld = false;
    {
        const DeadlockWatchdog watchdog ("the updates once the first let go");
        whileHeld = second.get();
        holding.join();
    }
    ASSERT_TRUE (firstEntered) << "the first update never ran its change";
    ASSERT_TRUE (secondReturned) << "the second update (a wait of " << other.lockWaitMilliseconds
                                 << " ms) was still waiting after " << DeadlockWatchdog::deadline.count()
                                 << " s while the first held the lock";
    EXPECT_FALSE (whileHeld) << "the second update did not wait for the first";
    EXPECT_FALSE (changeRan);
    if (obstacle == Obstacle::none)
    {
        EXPECT_TRUE (olderVersionKeptOut) << "an earlier version's update would not wait for this one";
    }

    {
        const ostrel::test::ModesHold modes;
        EXPECT_TRUE (other.update ([&] { other.setValue ("other", "set"); }));
    }
    SettingsFile::Values values;
    ASSERT_TRUE (SettingsFile::read (file, values));
    EXPECT_EQ (values["one"], "set");
    EXPECT_EQ (values["other"], "set");
    EXPECT_FALSE (plantedTarget (home.home()).exists()) << "the lock created a file where the planted link leads";
}

INSTANTIATE_TEST_SUITE_P (SettingsLock, AnUpdateUnderWay, inOneProcess, nameOf<ObstacleCase>);

// An update of an earlier version under way (it holds its lock file) keeps this version's waiting.
TEST (SettingsLock, AnEarlierVersionsUpdateUnderWayKeepsThisOneWaiting)
{
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const int fd = ::open (oldLockOf (file).getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE (fd, 0);
    struct flock range
    {
    };
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 1;
    range.l_len = 1;
    ASSERT_EQ (::fcntl (fd, F_OFD_SETLK, &range), 0);

    SettingsFile settings (file);
    settings.lockWaitMilliseconds = 20;
    EXPECT_FALSE (settings.update ([&] { settings.setValue ("key", "set"); }));
    EXPECT_FALSE (file.exists());
    ::close (fd);
    EXPECT_TRUE (settings.update ([&] { settings.setValue ("key", "set"); }));
    EXPECT_EQ (SettingsFile (file).getValue ("key"), "set");
}

// A process killed while it holds the lock (a host ended with Ctrl-C or killed mid-update) lets go
// of it: the next update is stored without waiting for a deadline.
TEST (SettingsLock, AProcessEndedWhileHoldingTheLockLetsGoOfIt)
{
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto path = file.getFullPathName().toStdString();
    for (const int signal : { SIGINT, SIGKILL })
    {
        int ready[2];
        ASSERT_EQ (::pipe (ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            const UpdateLock lock (path, 60000);
            const char held = lock.isHeld() ? 'y' : 'n';
            if (::write (ready[1], &held, 1) != 1)
                ::_exit (2);
            for (;;)
                ::pause();
        }
        ::close (ready[1]);
        char held = 0;
        EXPECT_EQ (::read (ready[0], &held, 1), 1);
        ::close (ready[0]);
        EXPECT_EQ (held, 'y');
        {
            const UpdateLock whileHeld (path, 0);
            EXPECT_FALSE (whileHeld.isHeld()) << "the child's lock did not keep this one out";
        }
        ::kill (child, signal);
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signal);

        SettingsFile settings (file);
        settings.lockWaitMilliseconds = 0;
        EXPECT_TRUE (settings.update ([&] { settings.setValue ("key", juce::String (signal)); }))
            << "the lock of a process ended by signal " << signal << " was kept";
        EXPECT_EQ (SettingsFile (file).getValue ("key"), juce::String (signal));
    }
}

// Locks or lets go of one byte of the old lock file as an earlier version does: a lock of the open
// file description.
bool lockOldLockFileByte (int fd, off_t byte, short type)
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

// The protocol before this one took the folder first and then waited for the gate while holding
// it. An update of it that gets the folder while one of this version waits at the gate for the
// folder: neither may keep the other waiting until its deadline; both store, one after the other.
TEST (SettingsLock, AnUpdateHoldingTheFolderWhileItWaitsForTheGateIsNotDeadlocked)
{
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto path = file.getFullPathName().toStdString();
    const auto lockByte = lockOldLockFileByte;

    // An update of this version holds the lock while another waits at the gate for the folder,
    // which it finds taken until the update of the protocol before has it.
    auto first = std::make_unique<UpdateLock> (path, 0);
    ASSERT_TRUE (first->isHeld());
    std::optional<ostrel::test::LockFault> folderTaken;
    folderTaken.emplace (EWOULDBLOCK, true);
    auto waiting = std::async (std::launch::async, [&] { return UpdateLock (path, 60000).isHeld(); });
    const int lockFile = ::open ((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (lockFile, 0);
    while (lockByte (lockFile, 0, F_WRLCK))
    {
        lockByte (lockFile, 0, F_UNLCK);
        std::this_thread::yield();
    }

    const int folder =
        ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (folder, 0);
    std::atomic<bool> stop { false };
    std::promise<void> holdsFolder;
    auto before = std::async (std::launch::async,
                              [&]
                              {
                                  ::flock (folder, LOCK_EX);
                                  holdsFolder.set_value();
                                  const auto take = [&] (off_t byte)
                                  {
                                      while (! lockByte (lockFile, byte, F_WRLCK))
                                      {
                                          if (stop)
                                              return false;
                                          std::this_thread::sleep_for (std::chrono::microseconds (100));
                                      }
                                      return true;
                                  };
                                  const bool stored = take (0) && take (1);
                                  lockByte (lockFile, 0, F_UNLCK);
                                  lockByte (lockFile, 1, F_UNLCK);
                                  ::flock (folder, LOCK_UN);
                                  return stored;
                              });
    first.reset();
    holdsFolder.get_future().wait();
    folderTaken.reset();

    using ostrel::test::DeadlockWatchdog;
    const bool beforeEnded = before.wait_for (DeadlockWatchdog::deadline) == std::future_status::ready;
    stop = true;
    EXPECT_TRUE (beforeEnded && before.get()) << "the update holding the folder never got past the gate";
    EXPECT_TRUE (waiting.get()) << "the update waiting at the gate never got the lock";
    ::close (folder);
    ::close (lockFile);
}

// An update of the settings file over and over, as a host whose user clicks star after star: the
// lock held for a while, let go, and at once asked for again. Each update counts once its lock is
// held.
class UpdatingOverAndOver
{
public:
    virtual ~UpdatingOverAndOver() = default;
    virtual int updates() const = 0;
};

// An earlier version's updates, through the old lock file's gate.
class EarlierVersionUpdating : public UpdatingOverAndOver
{
public:
    explicit EarlierVersionUpdating (const juce::File& lockFile)
        : fd (::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        EXPECT_GE (fd, 0) << std::strerror (errno);
        updating = std::thread ([this] { run(); });
    }

    ~EarlierVersionUpdating()
    {
        stop = true;
        updating.join();
        if (fd >= 0)
            ::close (fd);
    }

    int updates() const override { return count; }

    EarlierVersionUpdating (const EarlierVersionUpdating&) = delete;
    EarlierVersionUpdating& operator= (const EarlierVersionUpdating&) = delete;

private:
    bool lockByte (off_t byte, short type) const { return lockOldLockFileByte (fd, byte, type); }

    // Asks until the byte is held, or false once told to stop.
    bool take (off_t byte) const
    {
        while (! lockByte (byte, F_WRLCK))
        {
            if (stop)
                return false;
            std::this_thread::sleep_for (std::chrono::microseconds (10));
        }
        return true;
    }

    void run()
    {
        constexpr off_t gate = 0, lock = 1;
        while (fd >= 0 && ! stop)
        {
            if (! take (gate))
                return;
            const bool held = take (lock);
            lockByte (gate, F_UNLCK);
            if (! held)
                return;
            ++count;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            lockByte (lock, F_UNLCK);
        }
    }

    const int fd;
    std::atomic<bool> stop { false };
    std::atomic<int> count { 0 };
    std::thread updating;
};

// Another instance's updates of the same file: its lock taken and let go.
class ThisVersionUpdating : public UpdatingOverAndOver
{
public:
    explicit ThisVersionUpdating (const juce::File& file)
        : updating (
            [this, path = file.getFullPathName().toStdString()]
            {
                while (! stop)
                {
                    const UpdateLock lock (path, 60000);
                    if (lock.isHeld())
                        ++count;
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));
                }
            })
    {
    }

    ~ThisVersionUpdating() override
    {
        stop = true;
        updating.join();
    }

    int updates() const override { return count; }

    ThisVersionUpdating (const ThisVersionUpdating&) = delete;
    ThisVersionUpdating& operator= (const ThisVersionUpdating&) = delete;

private:
    std::atomic<bool> stop { false };
    std::atomic<int> count { 0 };
    std::thread updating; // last: starts once the rest is made
};

struct UpdaterCase
{
    const char* what;
    std::function<std::unique_ptr<UpdatingOverAndOver> (const juce::File& settings)> start;
};

void PrintTo (const UpdaterCase& c, std::ostream* os)
{
    *os << c.what;
}

class AWaitBehindAnother : public ::testing::TestWithParam<UpdaterCase>
{
};

// A wait for the lock asks often at first and then less often, but an update whose holder lets go
// only for a moment between two updates is still waited for fairly: the waiter stands at the gate,
// so the holder cannot take the lock back, and the waiter has it after the update under way.
// Counted in the holder's updates, not in time.
TEST_P (AWaitBehindAnother, GetsTheLockOfAnUpdaterThatLetsGoOnlyForAMoment)
{
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const auto other = GetParam().start (file);
    // Far above what a loaded machine needs: a wait that gives up is a failure here.
    SettingsFile settings (file);
    settings.lockWaitMilliseconds = 60000;
    for (int update = 0; update < 10; ++update)
    {
        while (other->updates() == 0)
            std::this_thread::yield();
        const int before = other->updates();
        int during = -1;
        EXPECT_TRUE (settings.update ([&] { during = other->updates() - before; })) << "update " << update;
        // The update under way when the wait began and one that passed the gate just before it,
        // with room for a waiter that a loaded machine holds up before it reaches the gate. A waiter
        // without the gate has the lock only when it happens to ask in the moment between two
        // updates: after hundreds of them.
        EXPECT_GE (during, 0) << "update " << update;
        EXPECT_LE (during, 20) << "the other's updates went on while this one waited";
    }
}

INSTANTIATE_TEST_SUITE_P (
    SettingsLock, AWaitBehindAnother,
    ::testing::Values (UpdaterCase { "an earlier version",
                                     [] (const juce::File& settings) -> std::unique_ptr<UpdatingOverAndOver>
                                     { return std::make_unique<EarlierVersionUpdating> (oldLockOf (settings)); } },
                       UpdaterCase { "another instance",
                                     [] (const juce::File& settings) -> std::unique_ptr<UpdatingOverAndOver>
                                     { return std::make_unique<ThisVersionUpdating> (settings); } }),
    nameOf<UpdaterCase>);

// A wait's pauses: tens of microseconds at first, then twice as long each time up to a longest
// pause, and none past the wait's deadline, which the last pause ends at exactly.
TEST (SettingsLock, AWaitAsksOftenAtFirstThenLessAndEndsAtItsDeadline)
{
    using std::chrono::microseconds;
    for (const long long wait : { 0LL, 1LL, 15LL, 20000LL, 1000000LL, 60000000LL })
    {
        SCOPED_TRACE ("a wait of " + std::to_string (wait) + " us");
        long long left = wait, pause = 0;
        int asks = 1;
        for (;;)
        {
            const auto previous = pause;
            pause = nextLockPause (microseconds (previous), microseconds (left)).count();
            if (pause == 0)
                break;
            ++asks;
            ASSERT_LE (pause, left) << "a pause past the deadline, after " << previous << " us";
            // (Braced: each assertion is itself an if with an else.)
            if (previous == 0)
            {
                ASSERT_LE (pause, 50) << "the first pause";
            }
            else if (pause < left)
            {
                ASSERT_EQ (pause, std::min (previous * 2, static_cast<long long> (longestLockPause.count())))
                    << "the pause after one of " << previous << " us";
            }
            left -= pause;
        }
        EXPECT_EQ (left, 0) << "the wait ended before its deadline";
        // Every 100 us, as a wait once asked, would be ten thousand asks a second.
        EXPECT_LE (asks, 16 + wait / longestLockPause.count()) << "asks";
    }
    EXPECT_EQ (nextLockPause (longestLockPause, microseconds (-5)).count(), 0);
}

struct NoLockCase
{
    const char* what;
    int error;
    bool atLock;       // the folder opens, and its lock fails
    Obstacle obstacle; // at the old lock's place
    bool stored;       // false: no lock could be had at this moment
};

void PrintTo (const NoLockCase& c, std::ostream* os)
{
    *os << c.what;
}

class WithoutTheFoldersLock : public ::testing::TestWithParam<NoLockCase>
{
};

// Where no lock can be had at this moment, the update runs no change and writes nothing: the star
// stays shown and not stored, and a later save stores it. A file system that will not lock the
// folder (a network file system locks only files open for writing) still has the lock file beside
// the settings file; where neither can be locked at all, there is nothing to wait for, and the
// update goes ahead.
TEST_P (WithoutTheFoldersLock, NothingIsWrittenUnlockedWhileALockCouldBeHad)
{
    const auto& c = GetParam();
    ostrel::test::ScopedTempHome home;
    const auto file = ostrel::test::settingsFileIn (home.config());
    {
        CompressorProcessor processor;
        auto& presets = processor.presets;
        leaveObstacle (file, c.obstacle, home.home());
        const auto before = bytesOf (file);
        {
            const ostrel::test::LockFault fault (c.error, c.atLock);
            bool changeRan = false;
            EXPECT_EQ (presets.settingsFile->update ([&] { changeRan = true; }), c.stored);
            EXPECT_EQ (changeRan, c.stored);
            EXPECT_EQ (presets.setFavourite (ostrel::test::findPreset (processor, "CHAMPION"), true), c.stored);
            EXPECT_EQ (ostrel::test::shownFavouriteNames (processor), "CHAMPION");
            EXPECT_EQ (presets.hasUnstoredFavourites(), ! c.stored);
            if (! c.stored)
            {
                EXPECT_TRUE (bytesOf (file) == before) << "the file was written without a lock";
            }
        }
        EXPECT_TRUE (presets.saveFavourites());
        EXPECT_FALSE (presets.hasUnstoredFavourites());
    }
    CompressorProcessor next;
    EXPECT_EQ (ostrel::test::favouriteNames (next), "CHAMPION");
}

INSTANTIATE_TEST_SUITE_P (
    SettingsLock, WithoutTheFoldersLock,
    ::testing::Values (
        NoLockCase { "EMFILE at the open", EMFILE, false, Obstacle::none, false },
        NoLockCase { "ENFILE at the open", ENFILE, false, Obstacle::none, false },
        NoLockCase { "ENOMEM at the open", ENOMEM, false, Obstacle::none, false },
        NoLockCase { "EMFILE at the open with a link at the old lock", EMFILE, false, Obstacle::link, false },
        NoLockCase { "no folder lock with a link at the old lock", ENOLCK, true, Obstacle::link, true },
        NoLockCase { "no folder lock with a folder at the old lock", EBADF, true, Obstacle::folder, true },
        NoLockCase { "no folder lock and the lock file", EBADF, true, Obstacle::none, true }),
    nameOf<NoLockCase>);

// What a settings path leads to, made in the test's home.
struct LeadsTo
{
    const char* what;
    std::function<void (const juce::File& settings, const juce::File& home)> make;
    bool stored; // a regular file is written; anything else is not, and nothing is created
};

void PrintTo (const LeadsTo& c, std::ostream* os)
{
    *os << c.what;
}

class SettingsPathLeadsTo : public ::testing::TestWithParam<LeadsTo>
{
};

juce::File elsewhere (const juce::File& home)
{
    return home.getChildFile ("elsewhere");
}

// Every path under folder, with the kind of what is there.
juce::StringArray everythingIn (const juce::File& folder)
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        found.add (entry.getFile().getRelativePathFrom (folder));
    found.sort (false);
    return found;
}

// The lock is taken in the folder of the file the settings path's links lead to, and creates no
// file anywhere else; a path that leads to anything but a regular file (a device, a pipe, a
// folder) is not written, and nothing is created for it, not even in /dev.
TEST_P (SettingsPathLeadsTo, NothingIsCreatedOutsideTheRealFilesFolder)
{
    const auto& c = GetParam();
    ostrel::test::ScopedTempHome home;
    const auto settings = ostrel::test::settingsFileIn (home.config());
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (elsewhere (home.home()).createDirectory());
    c.make (settings, home.home());
    const juce::File zeroLock ("/dev/zero.lock");
    const bool zeroLockBefore = zeroLock.exists();

    juce::StringArray before;
    {
        CompressorProcessor processor;
        before = everythingIn (home.home());
        EXPECT_EQ (processor.presets.setFavourite (ostrel::test::findPreset (processor, "CHAMPION"), true), c.stored);
    }
    auto after = everythingIn (home.home());
    if (c.stored)
    {
        // The real file's folder may hold the lock file earlier versions take.
        after.removeString ("elsewhere/real.settings.lock");
        after.removeString ("elsewhere/real.settings");
        auto expected = before;
        expected.removeString ("elsewhere/real.settings");
        expected.removeString ("elsewhere/real.settings.lock");
        EXPECT_EQ (after, expected);
    }
    else
    {
        auto created = after;
        for (const auto& entry : before)
            created.removeString (entry);
        EXPECT_EQ (after, before) << "created: " << created.joinIntoString (", ");
    }
    if (! zeroLockBefore && zeroLock.exists())
    {
        zeroLock.deleteFile();
        ADD_FAILURE() << "/dev/zero.lock was created";
    }
}

INSTANTIATE_TEST_SUITE_P (
    SettingsLock, SettingsPathLeadsTo,
    ::testing::Values (
        LeadsTo { "a link to /dev/zero",
                  [] (const juce::File& s, const juce::File&)
                  { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (s, true)); },
                  false },
        LeadsTo { "a link to a pipe",
                  [] (const juce::File& s, const juce::File& home)
                  {
                      const auto pipe = elsewhere (home).getChildFile ("pipe");
                      ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
                      ASSERT_TRUE (pipe.createSymbolicLink (s, true));
                  },
                  false },
        LeadsTo { "a pipe",
                  [] (const juce::File& s, const juce::File&)
                  { ASSERT_EQ (::mkfifo (s.getFullPathName().toRawUTF8(), 0644), 0); },
                  false },
        LeadsTo { "a folder", [] (const juce::File& s, const juce::File&) { ASSERT_TRUE (s.createDirectory()); },
                  false },
        LeadsTo { "a link to a folder",
                  [] (const juce::File& s, const juce::File& home)
                  { ASSERT_TRUE (elsewhere (home).createSymbolicLink (s, true)); },
                  false },
        LeadsTo { "a chain of links without end",
                  [] (const juce::File& s, const juce::File& home)
                  {
                      const auto loop = elsewhere (home).getChildFile ("loop");
                      ASSERT_TRUE (s.createSymbolicLink (loop, true));
                      ASSERT_TRUE (loop.createSymbolicLink (s, true));
                  },
                  false },
        LeadsTo { "a link to a file elsewhere",
                  [] (const juce::File& s, const juce::File& home)
                  {
                      const auto real = elsewhere (home).getChildFile ("real.settings");
                      const auto bytes = ostrel::test::settingsBinary ({ { "appName", "Ostrel Compressor" } }, true);
                      ASSERT_TRUE (real.replaceWithData (bytes.data(), bytes.size()));
                      ASSERT_TRUE (real.createSymbolicLink (s, true));
                  },
                  true }),
    nameOf<LeadsTo>);
} // namespace
