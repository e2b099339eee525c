// The listing of the user preset folder hands over every file directly in it, named by its bytes
// as they are on disk, and says whether it saw the whole folder: a folder that could not be opened
// or read, or a listing stopped early, is not one whose other files are gone.
#include "FileFaults.h"

#include "core/platform/FolderListing.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FolderListing : public ::testing::Test
{
protected:
    ostrel::test::ScopedTempHome home;
    juce::File folder = home.home().getChildFile ("listed");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

    // Writes bytes to the file of this raw name in the folder.
    void write (const std::string& name, std::size_t bytes)
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + name;
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE (fd, 0) << path;
        const std::string content (bytes, 'x');
        EXPECT_EQ (::write (fd, content.data(), content.size()), static_cast<ssize_t> (content.size()));
        ::close (fd);
    }

    // Raw name → size of everything listed; complete tells whether the folder was seen whole.
    std::map<std::string, juce::int64> list (const juce::File& at, bool& complete, int stopAfter = -1)
    {
        std::map<std::string, juce::int64> found;
        complete = listFilesIn (at,
                                [&] (const juce::File& file, juce::int64 size)
                                {
                                    if (stopAfter >= 0 && static_cast<int> (found.size()) >= stopAfter)
                                        return false;
                                    EXPECT_EQ (file.getParentDirectory(), at);
                                    found[file.getFileName().toRawUTF8()] = size;
                                    return true;
                                });
        return found;
    }
};

TEST_F (FolderListing, HandsOverEachFileByItsBytesAndNothingElse)
{
    // A lone surrogate, as some copy tools write a character outside the first plane, and an
    // accented name decomposed, are names a string holds byte for byte.
    const std::map<std::string, juce::int64> files { { "Plain.zelvk", 3 },
                                                     { "A\xed\xa0\x80"
                                                       "B.zelvk",
                                                       8 },
                                                     { "Cafe\xcc\x81.zelvk", 4 },
                                                     { "Cut\xe2\x82.zelvk", 5 },
                                                     { "Cut at the end\xe2\x82", 6 },
                                                     { "\xff\xfe", 7 },
                                                     { ".hidden", 2 } };
    for (const auto& [name, size] : files)
        write (name, static_cast<std::size_t> (size));
    // Lone continuation bytes and overlong forms decode to a zero or to fewer bytes than they take:
    // the framework's own listing sizes such a name by its decoded characters and copies its
    // bytes, and so does every string made from it; they are left out. (A sequence cut short and
    // bytes that never start one keep their length, and are held above.)
    const std::vector<std::string> unheld { "Lone\x80.zelvk", "\x80\x80\x80\x80\x80\x80\x80\x80.zelvk",
                                            "Overlong\xc0\x80.zelvk", "Short\xc1\xbf.zelvk",
                                            "Zero at the end\xe0\x80\x80" };
    // Removed by their bytes: the framework's recursive delete of the test's home would list them
    // with its own iterator.
    const ostrel::test::RemovedByName removed (folder.getFullPathName().toStdString() + "/", unheld);
    for (const auto& name : unheld)
        write (name, 1);
    ASSERT_TRUE (folder.getChildFile ("Sub").createDirectory());
    write ("Sub/Nested.zelvk", 4);
    ASSERT_TRUE (folder.getChildFile ("Sub").createSymbolicLink (folder.getChildFile ("Link to a folder"), true));
    // A link that leads nowhere is handed over; reading it finds nothing there.
    ASSERT_TRUE (folder.getChildFile ("gone").createSymbolicLink (folder.getChildFile ("Dangling.zelvk"), true));

    bool complete = false;
    auto expected = files;
    expected["Dangling.zelvk"] = 0;
    EXPECT_EQ (list (folder, complete), expected);
    EXPECT_TRUE (complete) << "only names that cannot be a preset's were left out";

    // Each file handed over opens again by the name it was handed over with.
    listFilesIn (folder,
                 [] (const juce::File& file, juce::int64)
                 {
                     struct stat info;
                     EXPECT_TRUE (::lstat (file.getFullPathName().toRawUTF8(), &info) == 0) << file.getFileName();
                     return true;
                 });
}

TEST_F (FolderListing, SaysWhenItDidNotSeeTheWholeFolder)
{
    write ("One.zelvk", 1);
    write ("Two.zelvk", 1);
    bool complete = true;

    EXPECT_EQ (list (folder, complete, 1).size(), 1u);
    EXPECT_FALSE (complete) << "stopped by the caller";

    EXPECT_TRUE (list (folder.getChildFile ("absent"), complete).empty());
    EXPECT_TRUE (complete) << "a folder that is not there holds no files";

    {
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0300), 0);
        const ostrel::test::ModesHold modes;
        EXPECT_TRUE (list (folder, complete).empty());
        EXPECT_FALSE (complete) << "a folder that could not be opened";
    }
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);

    const auto said = ostrel::test::inChildOutOfDescriptors (
        [this] (const std::function<void()>& giveBack)
        {
            bool seen = true;
            const auto found = list (folder, seen);
            giveBack();
            if (! found.empty() || seen)
                return std::string ("a folder that could not be opened for want of descriptors was seen whole");
            bool seenAfter = false;
            if (list (folder, seenAfter).size() != 2 || ! seenAfter)
                return std::string ("not seen once descriptors were back");
            return std::string();
        });
    EXPECT_EQ (said, "");
}
} // namespace
