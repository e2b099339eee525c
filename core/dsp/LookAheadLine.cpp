#include "core/dsp/LookAheadLine.h"

void LookAheadLine::process (const float* const* input, float* const* dry, float* const* main, int channels,
                             std::size_t n, int delaySamples, const float* gain, const float* makeUp) noexcept
{
    // The delayed samples are read once, straight from the line, into both outputs.
    const SimpleDelayParameters delay { delaySamples };
    for (int c = 0; c < channels; ++c)
    {
        float* const d = dry[c];
        float* const m = main[c];
        line.processInto (input[c], n, static_cast<std::size_t> (c), delay,
                          [d, m, gain, makeUp] (const float* delayed, std::size_t offset, std::size_t count) noexcept
                          {
                              // Five separate buffers: no overlap checks in the loops.
                              float* __restrict const dryAt = d + offset;
                              float* __restrict const mainAt = m + offset;
                              const float* __restrict const g = gain + offset;
                              const float* __restrict const from = delayed;
                              if (makeUp != nullptr)
                              {
                                  const float* __restrict const u = makeUp + offset;
                                  for (std::size_t i = 0; i < count; ++i)
                                  {
                                      const float x = from[i];
                                      dryAt[i] = x;
                                      mainAt[i] = x * g[i] * u[i];
                                  }
                              }
                              else
                              {
                                  for (std::size_t i = 0; i < count; ++i)
                                  {
                                      const float x = from[i];
                                      dryAt[i] = x;
                                      mainAt[i] = x * g[i];
                                  }
                              }
                          });
    }
}

void LookAheadLine::delayOnly (const float* input, float* output, int channel, std::size_t n, int delaySamples) noexcept
{
    line.process (input, output, n, static_cast<std::size_t> (channel), { delaySamples });
}
