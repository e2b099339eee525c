#include "core/presets/FactoryArchive.h"

#include <OstrelBinaryData.h>

// The archive is generated from resources/presets when the project is configured and compiled in
// with the other resources.
const void* factoryArchiveData() noexcept
{
    return OstrelBinaryData::FactoryPresets_zip;
}
std::size_t factoryArchiveSize() noexcept
{
    return static_cast<std::size_t> (OstrelBinaryData::FactoryPresets_zipSize);
}
