#pragma once

#include <cstddef>

// The factory preset archive compiled into the plug-in (a ZIP of the factory preset files).
const void* factoryArchiveData() noexcept;
std::size_t factoryArchiveSize() noexcept;
