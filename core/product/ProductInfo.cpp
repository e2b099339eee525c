#include "core/product/ProductInfo.h"

// Both come from the build, which defines them for this file alone so that a new version rebuilds
// one file rather than every file of the library.
#if ! defined(OSTREL_PRODUCT_NAME) || ! defined(OSTREL_PRODUCT_VERSION)
#error "The build defines OSTREL_PRODUCT_NAME and OSTREL_PRODUCT_VERSION for this file."
#endif

namespace ProductInfo
{
extern const char name[] = OSTREL_PRODUCT_NAME;
extern const char version[] = OSTREL_PRODUCT_VERSION;
} // namespace ProductInfo
