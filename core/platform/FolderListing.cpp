#include "core/platform/FolderListing.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace
{
// Closes the listing on every way out.
struct OpenFolder
{
    explicit OpenFolder (DIR* d) : dir (d) {}
    ~OpenFolder()
    {
        if (dir != nullptr)
            ::closedir (dir);
    }
    DIR* const dir;
};
} // namespace

bool listFilesIn (const juce::File& folder, const std::function<bool (const juce::File& file, juce::int64 size)>& visit)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty())
        return false;
    const OpenFolder listing (::opendir (path.toRawUTF8()));
    if (listing.dir == nullptr)
        return errno == ENOENT;

    const auto prefix = path.endsWithChar ('/') ? path : path + "/";
    for (;;)
    {
        errno = 0;
        const auto* found = ::readdir (listing.dir);
        if (found == nullptr)
            return errno == 0;

        // Sized by its bytes: a name that is not well-formed UTF-8 decodes to fewer or more
        // characters than it has bytes.
        const auto name = juce::String::fromUTF8 (found->d_name, static_cast<int> (std::strlen (found->d_name)));
        if (name == "." || name == "..")
            continue;
        const auto file = juce::File::createFileWithoutCheckingPath (prefix + name);
        // A link counts as what it leads to; one that leads nowhere is handed over as a file, whose
        // read then finds it absent.
        struct stat info;
        juce::int64 size = 0;
        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        {
            if (S_ISDIR (info.st_mode))
                continue;
            size = static_cast<juce::int64> (info.st_size);
        }
        if (! visit (file, size))
            return false;
    }
}
