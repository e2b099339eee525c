#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Zeroed, 64-byte-aligned storage for a fixed number of floats: the block buffers the vector code
// works on. Allocated once when its owner is built or prepared, never on the audio thread; freed
// with its owner. It converts to the float pointer it holds, so the block functions take it as is.
class AlignedBuffer
{
public:
    AlignedBuffer() = default;

    explicit AlignedBuffer (std::size_t n)
    {
        // aligned_alloc wants a size that is a multiple of the alignment, and at least one block.
        const std::size_t bytes = std::max<std::size_t> (64, ((n * sizeof (float) + 63) / 64) * 64);
        void* p = std::aligned_alloc (64, bytes);
        if (p == nullptr)
            throw std::bad_alloc();
        std::memset (p, 0, bytes);
        storage.reset (static_cast<float*> (p));
    }

    float* data() const noexcept { return storage.get(); }
    operator float*() const noexcept { return storage.get(); }

private:
    struct Free
    {
        void operator() (float* p) const noexcept { std::free (p); }
    };
    std::unique_ptr<float, Free> storage;
};
