// A program that hangs for certain: two threads take the same two locks in opposite orders and
// meet halfway. The watchdog's test runs it and expects its stacks, with these functions' names,
// and a failed run.

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{
std::mutex firstLock, secondLock;

// Each holds its first lock long enough for the other to take its own, then asks for the other's.
[[gnu::noinline]] void takeFirstThenSecond()
{
    const std::lock_guard<std::mutex> first (firstLock);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const std::lock_guard<std::mutex> second (secondLock);
}

[[gnu::noinline]] void takeSecondThenFirst()
{
    const std::lock_guard<std::mutex> second (secondLock);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const std::lock_guard<std::mutex> first (firstLock);
}
} // namespace

int main()
{
    std::thread one (takeFirstThenSecond);
    std::thread two (takeSecondThenFirst);
    std::puts ("deadlocked program: started");
    std::fflush (stdout);
    one.join();
    two.join();
    std::puts ("deadlocked program: ended (it should not)");
    return 0;
}
