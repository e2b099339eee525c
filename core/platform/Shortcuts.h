#pragma once

// The audio path skips work that a condition says would only repeat what is already in place (a
// ramp's buffer that still holds its value, a gain of one, a curve evaluated for the same level,
// detector and dynamics stages at rest on silence, which would give the last call's results again),
// and takes cheaper forms that a condition says give the same result (the detector filters' four
// lanes, the mix written by the look-ahead's pass). Each such condition is also checked against
// this switch: with it on, every stage runs its plain form, so that a test can run a kernel both
// ways over the same calls and compare them. The product never turns it on; a test that does
// turns it back off before another kernel runs.
namespace shortcuts
{
inline bool off = false;

inline bool allowed() noexcept
{
    return ! off;
}
} // namespace shortcuts
