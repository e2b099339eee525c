#include "core/presets/FactoryArchive.h"

// Filled in when the factory archive is generated at build time.
const void* factoryArchiveData() noexcept { return nullptr; }
std::size_t factoryArchiveSize() noexcept { return 0; }
