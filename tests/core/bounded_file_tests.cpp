// The reader of the settings file and of preset files reads regular files within a bound, and
// nothing else, without ever waiting: not for a pipe's writer, not for a device's end, not when
// the file is swapped for a pipe while it is being opened.
#include "FileFaults.h"

#include "core/platform/BoundedFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr juce::int64 bound = 64;

struct KindCase
{
    const char* what;
    std::function<void (const juce::File& at)> make;
    BoundedRead result;
    std::size_t bytes;
};

void makeFile (const juce::File& at, std::size_t bytes)
{
    // The framework's replaceWithData deletes the file when given no bytes.
    ASSERT_TRUE (bytes > 0 ? at.replaceWithData (std::string (bytes, 'x').data(), bytes) : at.create().wasOk());
}

TEST (BoundedFile, ReadsRegularFilesWithinTheBoundAndNothingElse)
{
    const std::vector<KindCase> cases {
        { "a small file", [] (const juce::File& at) { makeFile (at, 10); }, BoundedRead::read, 10 },
        { "an empty file", [] (const juce::File& at) { makeFile (at, 0); }, BoundedRead::read, 0 },
        { "a file at the bound", [] (const juce::File& at) { makeFile (at, bound); }, BoundedRead::read, bound },
        { "a file past the bound", [] (const juce::File& at) { makeFile (at, bound + 1); }, BoundedRead::refused, 0 },
        { "a link to a file",
          [] (const juce::File& at)
          {
              makeFile (at.getSiblingFile ("linked"), 20);
              ASSERT_TRUE (at.getSiblingFile ("linked").createSymbolicLink (at, true));
          },
          BoundedRead::read, 20 },
        { "nothing", [] (const juce::File&) {}, BoundedRead::absent, 0 },
        { "a folder", [] (const juce::File& at) { ASSERT_TRUE (at.createDirectory()); }, BoundedRead::refused, 0 },
        { "a named pipe",
          [] (const juce::File& at) { ASSERT_EQ (::mkfifo (at.getFullPathName().toRawUTF8(), 0644), 0); },
          BoundedRead::refused, 0 },
        { "a link to a device that never ends",
          [] (const juce::File& at) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (at, true)); },
          BoundedRead::refused, 0 },
    };

    ostrel::test::ScopedTempHome home;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto at = home.home().getChildFile (juce::String (c.what).replaceCharacter (' ', '-'));
        c.make (at);
        juce::MemoryBlock data ("left over", 9);
        EXPECT_EQ (readBoundedFile (at, bound, data), c.result);
        EXPECT_EQ (data.getSize(), c.bytes);
    }
}

// Only a path that leads nowhere holds nothing. A file that is there but cannot be opened or read
// is not taken for an absent or empty one: its caller would write over what it holds.
TEST (BoundedFile, OnlyAPathThatLeadsNowhereIsAbsent)
{
    struct FailureCase
    {
        const char* what;
        std::function<void (const juce::File& at)> make;
        int fault; // an error every open (or read) fails with, or 0
        bool faultAtRead;
        BoundedRead result;
    };
    const auto aFile = [] (const juce::File& at) { makeFile (at, 10); };
    const std::vector<FailureCase> cases {
        { "nothing", [] (const juce::File&) {}, 0, false, BoundedRead::absent },
        { "a link that leads nowhere",
          [] (const juce::File& at) { ASSERT_TRUE (at.getSiblingFile ("gone").createSymbolicLink (at, true)); }, 0,
          false, BoundedRead::absent },
        { "a link that leads to itself",
          [] (const juce::File& at)
          { ASSERT_EQ (::symlink (at.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0); },
          0, false, BoundedRead::unreadable },
        { "a file that may not be read",
          [] (const juce::File& at)
          {
              makeFile (at, 10);
              ASSERT_EQ (::chmod (at.getFullPathName().toRawUTF8(), 0), 0);
          },
          0, false, BoundedRead::unreadable },
        { "a file, out of descriptors", aFile, EMFILE, false, BoundedRead::unreadable },
        { "a file, out of the system's open files", aFile, ENFILE, false, BoundedRead::unreadable },
        { "a file, out of memory at the open", aFile, ENOMEM, false, BoundedRead::unreadable },
        { "a file, a disk error at the read", aFile, EIO, true, BoundedRead::unreadable },
        { "nothing, out of descriptors", [] (const juce::File&) {}, EMFILE, false, BoundedRead::unreadable },
    };

    ostrel::test::ScopedTempHome home;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto at = home.home().getChildFile (juce::String (c.what).replaceCharacter (' ', '-'));
        c.make (at);
        juce::MemoryBlock data ("left over", 9);
        const ostrel::test::ModesHold modes;
        std::unique_ptr<ostrel::test::ReadFault> fault;
        if (c.fault != 0)
            fault = std::make_unique<ostrel::test::ReadFault> (c.fault, c.faultAtRead);
        EXPECT_EQ (readBoundedFile (at, bound, data), c.result);
        EXPECT_EQ (data.getSize(), 0u);
    }
}

// Something swaps a named pipe and a file at the path over and over while it is read. A reader that
// looked at the path and then opened it waited in the open for a writer that never came.
TEST (BoundedFile, AFileSwappedForAPipeNeverHoldsTheReader)
{
    ostrel::test::ScopedTempHome home;
    const auto path = home.home().getChildFile ("swapped.settings");
    const auto pipe = home.home().getChildFile ("pipe");
    const auto pipeName = pipe.getFullPathName().toStdString();
    ASSERT_EQ (::mkfifo (pipeName.c_str(), 0644), 0);
    makeFile (path, 10);

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::promise<void> readerEnded;
    auto ended = readerEnded.get_future();
    std::thread reader (
        [&]
        {
            while (! stop)
            {
                juce::MemoryBlock data;
                readBoundedFile (path, bound, data);
                ++reads;
            }
            readerEnded.set_value();
        });

    // The pipe takes the path under a second name of its own, so that it stays reachable as "pipe"
    // once the file has taken the path back.
    const auto target = path.getFullPathName().toStdString();
    const auto pipeLink = home.home().getChildFile ("pipe-link").getFullPathName().toStdString();
    const auto fileSwap = home.home().getChildFile ("file-swap");
    const auto fileSwapName = fileSwap.getFullPathName().toStdString();
    int readsBefore = 0;
    for (int i = 0; i < 20000 && reads < 20000; ++i)
    {
        // A reader that made no progress over many swaps waits in an open: swapping on is no use.
        if (i % 1000 == 999)
        {
            if (reads == readsBefore)
                break;
            readsBefore = reads;
        }
        const std::string file (10, 'x');
        if (::link (pipeName.c_str(), pipeLink.c_str()) != 0 || ::rename (pipeLink.c_str(), target.c_str()) != 0
            || ! fileSwap.replaceWithData (file.data(), file.size())
            || ::rename (fileSwapName.c_str(), target.c_str()) != 0)
        {
            ADD_FAILURE() << "the swap failed";
            break;
        }
    }
    stop = true;

    const bool readerFinished = ended.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    if (! readerFinished)
    {
        // The reader waits in the open of the pipe: a writer that comes and goes lets it on.
        const int writer = ::open (pipeName.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close (writer);
    }
    reader.join();
    EXPECT_TRUE (readerFinished) << "a read waited in the open of the pipe swapped in, after " << reads.load()
                                 << " reads";
}
} // namespace
