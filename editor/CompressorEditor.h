#pragma once

#include "editor/Editor.h"

class CompressorProcessor;

// The compressor's window: the generic editor built from the compressor's design, with a few
// controls styled for their place (square switches, a horizontal knee slider, narrow threshold
// and ratio tracks, two-channel meters rising from the bottom).
class CompressorEditor : public Editor
{
public:
    explicit CompressorEditor (CompressorProcessor& processor);
    ~CompressorEditor() override;
};
