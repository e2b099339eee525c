#pragma once

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace ostrel::test
{
// A disk with room for only so many more bytes of any file, as the kernel's file size limit
// gives it: the write that reaches the limit is cut short and the next one fails, which is what a
// full disk does, without mounting anything.
class FullDisk
{
public:
    explicit FullDisk (rlim_t bytesLeft) : oldHandler (std::signal (SIGXFSZ, SIG_IGN))
    {
        ::getrlimit (RLIMIT_FSIZE, &old);
        auto limited = old;
        limited.rlim_cur = bytesLeft;
        EXPECT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
    }
    ~FullDisk()
    {
        ::setrlimit (RLIMIT_FSIZE, &old);
        std::signal (SIGXFSZ, oldHandler);
    }

private:
    rlimit old {};
    void (*oldHandler) (int);
};
} // namespace ostrel::test
