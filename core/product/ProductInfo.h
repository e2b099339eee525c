#pragma once

// The product's name and version as the build defines them (the project version and the plug-in's
// product name in CMakeLists.txt), for everything that shows or compares them: the host's plug-in
// name, the settings and preset folders, the header, the about box and the update check.
namespace ProductInfo
{
// Arrays rather than pointers so that other files can initialise constants from them before any
// code runs.
extern const char name[];    // "Ostrel Compressor"
extern const char version[]; // "1.0.1", major.minor.patch
} // namespace ProductInfo
