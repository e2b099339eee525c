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

// A string is sized by re-encoding the characters it decodes but filled with the raw bytes, so
// every character must decode to one that is not zero and takes as many bytes again as it came
// from. A lone continuation byte or an overlong form (which decode to zero or to fewer bytes) would
// overrun the string's memory as soon as any part of it is taken; a lone surrogate, a byte such as
// 0xff or a sequence cut short keeps its length and is held byte for byte, though the characters
// read from it may differ.
bool stringsHoldName (const std::string& name)
{
    juce::CharPointer_UTF8 read (name.c_str());
    const auto* end = name.c_str() + name.size();
    while (read.getAddress() != end)
    {
        const auto* from = read.getAddress();
        const auto c = read.getAndAdvance();
        const auto length = static_cast<std::size_t> (read.getAddress() - from);
        if (c == 0 || length != juce::CharPointer_UTF8::getBytesRequiredFor (c))
            return false;
    }
    return true;
}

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

        // A name no string can hold safely names nothing this listing could hand over.
        if (! stringsHoldName (found->d_name))
            continue;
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
