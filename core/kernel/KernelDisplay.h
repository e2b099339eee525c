#pragma once

class DSPKernel;

// How a control reaches the values the audio thread publishes: the processor behind a parameter
// state hands over its kernel through this, so that the controls need not know the processor's
// class (they sit a layer above the kernel and below any product's processor).
class KernelDisplay
{
public:
    virtual ~KernelDisplay() = default;

    // The kernel whose display table the controls read; null when there is none.
    virtual const DSPKernel* displayKernel() const noexcept = 0;
};
