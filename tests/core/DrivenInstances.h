#pragma once

// A plug-in instance driven one request at a time, as a user clicks: in the test's own process (a
// host with two tracks using the plug-in) or in a process of its own (a second host, or a host that
// runs each plug-in apart), so that a test can interleave what several instances do.
//
// Requests and their answers (preset names in upper case; favourites joined by commas in list
// order):
//   "star NAME", "unstar NAME"  the star clicked: "stored" or "not stored"
//   "open"                      the browser opened, which rereads the settings file: the favourites
//   "shown"                     the favourites shown, without a reread
//   "unstored"                  "yes" while a mark counts as not stored, else "no"
//   "save NAME", "delete NAME"  a user preset saved or deleted: "saved", "deleted" or "not ..."
//   "disk full", "room back"    no room for a single byte, then room again
//   "unreadable", "readable"    every read of the settings file and of presets fails, then works
//   "input/output errors"       every read of an opened settings or preset file fails with EIO,
//                               as a failing disk gives it, until "readable"
//   "out of descriptors", "descriptors back"
//                               every open fails with EMFILE, then works: for real in a process of
//                               its own, through the read seam in the test's process (whose other
//                               instances and test framework need descriptors meanwhile)
//   "close"                     the instance goes, with its last try to store what it could not
#include "FavouriteNames.h"
#include "FileFaults.h"
#include "FullDisk.h"

#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/TestEnvironment.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel::test
{
class DrivenInstance
{
public:
    virtual ~DrivenInstance() = default;
    virtual std::string ask (const std::string& request) = 0;
};

// What an instance does for each request, wherever it runs.
class InstanceRequests
{
public:
    // With a descriptor of its own process to measure by, "out of descriptors" lowers the real
    // limit; without one (-1), it fails every read through the seam instead.
    explicit InstanceRequests (int openDescriptor) : descriptor (openDescriptor) {}

    std::string answer (const std::string& request)
    {
        if (processor == nullptr)
            return "closed";
        const auto space = request.find (' ');
        const auto verb = request.substr (0, space);
        const juce::String name =
            space == std::string::npos ? juce::String() : juce::String (request.substr (space + 1));
        auto& presets = processor->presets;

        if (verb == "star" || verb == "unstar")
        {
            auto* preset = findPreset (*processor, name);
            if (preset == nullptr)
                return "no preset " + name.toStdString();
            return presets.setFavourite (preset, verb == "star") ? "stored" : "not stored";
        }
        if (verb == "open")
            return favouriteNames (*processor).toStdString();
        if (verb == "shown")
            return shownFavouriteNames (*processor).toStdString();
        if (verb == "unstored")
            return presets.hasUnstoredFavourites() ? "yes" : "no";
        if (verb == "save")
            return presets.savePreset (name, {}).saved ? "saved" : "not saved";
        if (verb == "delete")
            return presets.deletePreset (findPreset (*processor, name.toUpperCase())) ? "deleted" : "not deleted";
        if (request == "disk full")
            full.emplace (0);
        else if (request == "room back")
            full.reset();
        else if (request == "unreadable")
            fault.emplace (EACCES, false);
        else if (request == "input/output errors")
            fault.emplace (EIO, true);
        else if (request == "readable" || (request == "descriptors back" && descriptor < 0))
            fault.reset();
        else if (request == "out of descriptors" && descriptor < 0)
            fault.emplace (EMFILE, false);
        else if (request == "out of descriptors")
        {
            if (! useUpDescriptors (descriptor, limitBefore))
                return "no limit set";
        }
        else if (request == "descriptors back")
            ::setrlimit (RLIMIT_NOFILE, &limitBefore);
        else if (request == "close")
            processor.reset();
        else
            return "unknown request " + request;
        return "done";
    }

private:
    std::unique_ptr<CompressorProcessor> processor = std::make_unique<CompressorProcessor>();
    std::optional<FullDisk> full;
    std::optional<ReadFault> fault;
    int descriptor;
    rlimit limitBefore {};
};

class InstanceHere : public DrivenInstance
{
public:
    std::string ask (const std::string& request) override { return requests.answer (request); }

private:
    InstanceRequests requests { -1 };
};

// The child is this test program started again: a fork alone would copy the test's threads' locks
// as they were at that moment, and the framework's timer thread, which an instance in the test
// process keeps running, may hold one then (the child's first timer then waited on it for good).
// It shares the test's home through the environment, builds its own processor and uses no message
// loop and no test framework, only the files.
class InstanceInAChild : public DrivenInstance
{
public:
    InstanceInAChild()
    {
        // A socket rather than pipes: a request sent to a child that has gone fails as one,
        // instead of ending the whole test program with SIGPIPE.
        int ends[2];
        if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        // Everything the child needs is made before the fork: between it and the exec only calls
        // that take no lock.
        const auto program =
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
        const auto socketText = std::to_string (ends[1]);
        std::fflush (nullptr);
        child = ::fork();
        if (child == 0)
        {
            ::fcntl (ends[1], F_SETFD, 0); // kept across the exec; the other end is not
            ::execl (program.c_str(), program.c_str(), drivenInstanceArgument, socketText.c_str(),
                     static_cast<char*> (nullptr));
            ::_exit (127);
        }
        ::close (ends[1]);
        toChild = ends[0];
        // The child's preset list is what the folder held once it was built, not when it gets to it.
        std::string ready;
        if (! readLine (toChild, ready) || ready != "ready")
            std::fprintf (stderr, "the instance in a child did not start: %s\n", ready.c_str());
    }

    ~InstanceInAChild() override
    {
        if (child <= 0)
            return;
        if (! closed)
            ask ("close");
        ::close (toChild);
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }

    std::string ask (const std::string& request) override
    {
        if (child <= 0 || closed)
            return "the child has gone";
        closed = request == "close";
        if (! sendLine (toChild, request))
            return "the child has gone";
        std::string answer;
        return readLine (toChild, answer) ? answer : "the child has gone";
    }

    InstanceInAChild (const InstanceInAChild&) = delete;
    InstanceInAChild& operator= (const InstanceInAChild&) = delete;

private:
    static bool sendLine (int to, std::string line)
    {
        line += '\n';
        for (std::size_t at = 0; at < line.size();)
        {
            const auto wrote = ::send (to, line.data() + at, line.size() - at, MSG_NOSIGNAL);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            at += static_cast<std::size_t> (wrote);
        }
        return true;
    }

    static bool readLine (int from, std::string& line)
    {
        for (char c;;)
        {
            const auto got = ::read (from, &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
    }

public:
    // What the child runs on its end of the socket.
    static void serve (int parent)
    {
        InstanceRequests instance (parent);
        if (! sendLine (parent, "ready"))
            return;
        for (std::string request; readLine (parent, request); request.clear())
        {
            if (! sendLine (parent, instance.answer (request)) || request == "close")
                return;
        }
    }

private:
    pid_t child = -1;
    int toChild = -1;
    bool closed = false; // asked to close: the child has gone or is going
};

// The program started as a child serves an instance on the socket it is given.
inline const bool childServesInstances = (drivenInstanceServer = &InstanceInAChild::serve, true);

inline std::unique_ptr<DrivenInstance> makeInstance (bool ownProcess)
{
    if (ownProcess)
        return std::make_unique<InstanceInAChild>();
    return std::make_unique<InstanceHere>();
}
} // namespace ostrel::test
