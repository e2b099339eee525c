#pragma once

// Reads and writes preset files and pack information files.
class PresetParser
{
public:
    virtual ~PresetParser() = default;
};
