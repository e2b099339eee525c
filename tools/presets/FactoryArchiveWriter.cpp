// Writes the factory preset archive that is compiled into the plug-in.
//
//   factory-archive-writer OUTPUT SOURCE_FOLDER ROOT ENTRY...
//
// The archive's entries appear exactly in the order given: first the folder ROOT (for example
// "Presets/"), then each ENTRY under it. An ENTRY ending in "/" is a folder entry; any other ENTRY
// is the file SOURCE_FOLDER/ENTRY, stored as ROOT + ENTRY. The plug-in reads the entries in this
// order, so a pack's folder entry must come before its presets.
//
// The configure step compiles and runs this program before anything else is built, so it depends
// on nothing but the standard library: entries are stored uncompressed, and every entry carries
// the same time stamp, so the archive changes only when a preset does.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::uint32_t crc32 (const std::string& data)
{
    static std::uint32_t table[256] = {};
    if (table[1] == 0)
    {
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }

    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : data)
        c = table[(c ^ b) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void put16 (std::string& out, std::uint32_t v)
{
    out.push_back (static_cast<char> (v & 0xffu));
    out.push_back (static_cast<char> ((v >> 8) & 0xffu));
}

void put32 (std::string& out, std::uint32_t v)
{
    put16 (out, v & 0xffffu);
    put16 (out, v >> 16);
}

struct Entry
{
    std::string name;
    std::string data;
    std::uint32_t crc = 0;
    std::uint32_t offset = 0;
};

// 1 January 2021, 12:00, in the archive format's packed date and time.
constexpr std::uint32_t dosTime = 12u << 11;
constexpr std::uint32_t dosDate = ((2021u - 1980u) << 9) | (1u << 5) | 1u;
constexpr std::uint32_t utf8Names = 1u << 11;

void putCommonFields (std::string& out, const Entry& e)
{
    put16 (out, 10);        // version needed to extract
    put16 (out, utf8Names); // flags
    put16 (out, 0);         // stored
    put16 (out, dosTime);
    put16 (out, dosDate);
    put32 (out, e.crc);
    put32 (out, static_cast<std::uint32_t> (e.data.size()));
    put32 (out, static_cast<std::uint32_t> (e.data.size()));
    put16 (out, static_cast<std::uint32_t> (e.name.size()));
    put16 (out, 0); // extra field length
}

int fail (const std::string& message)
{
    std::cerr << "factory-archive-writer: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 4)
        return fail ("usage: factory-archive-writer OUTPUT SOURCE_FOLDER ROOT ENTRY...");

    const std::string output = argv[1];
    const std::string source = argv[2];
    const std::string root = argv[3];

    if (root.empty() || root.back() != '/')
        return fail ("the root must be a folder name ending in /");

    std::vector<Entry> entries;
    entries.push_back ({ root, {}, 0, 0 });

    for (int i = 4; i < argc; ++i)
    {
        const std::string name = argv[i];
        Entry e { root + name, {}, 0, 0 };

        if (name.empty() || name.back() != '/')
        {
            std::ifstream in (source + "/" + name, std::ios::binary);
            if (! in)
                return fail ("cannot read " + source + "/" + name);
            e.data.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
        }

        e.crc = crc32 (e.data);
        entries.push_back (e);
    }

    std::string zip;
    for (auto& e : entries)
    {
        e.offset = static_cast<std::uint32_t> (zip.size());
        put32 (zip, 0x04034b50u);
        putCommonFields (zip, e);
        zip += e.name;
        zip += e.data;
    }

    const auto directoryStart = static_cast<std::uint32_t> (zip.size());
    for (const auto& e : entries)
    {
        put32 (zip, 0x02014b50u);
        put16 (zip, 20); // made by: version 2.0
        putCommonFields (zip, e);
        put16 (zip, 0);                                 // comment length
        put16 (zip, 0);                                 // disk number
        put16 (zip, 0);                                 // internal attributes
        put32 (zip, e.name.back() == '/' ? 0x10u : 0u); // external attributes: folder or file
        put32 (zip, e.offset);
        zip += e.name;
    }
    const auto directorySize = static_cast<std::uint32_t> (zip.size()) - directoryStart;

    put32 (zip, 0x06054b50u);
    put16 (zip, 0);
    put16 (zip, 0);
    put16 (zip, static_cast<std::uint32_t> (entries.size()));
    put16 (zip, static_cast<std::uint32_t> (entries.size()));
    put32 (zip, directorySize);
    put32 (zip, directoryStart);
    put16 (zip, 0); // comment length

    // Replace the archive only when its content changed, so that an unchanged archive does not
    // make the build compile the resources again.
    {
        std::ifstream existing (output, std::ios::binary);
        if (existing)
        {
            const std::string old ((std::istreambuf_iterator<char> (existing)), std::istreambuf_iterator<char>());
            if (old == zip)
                return 0;
        }
    }

    const std::string temp = output + ".tmp";
    {
        std::ofstream out (temp, std::ios::binary | std::ios::trunc);
        if (! out.write (zip.data(), static_cast<std::streamsize> (zip.size())))
            return fail ("cannot write " + temp);
    }
    if (std::rename (temp.c_str(), output.c_str()) != 0)
        return fail ("cannot replace " + output);

    return 0;
}
