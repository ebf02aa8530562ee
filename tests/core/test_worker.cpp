#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/base/worker.h"

using namespace rummix;

// Tasks run one after another in the order posted, off the poster's thread;
// wait() returns when they have all run, and the destructor runs what is
// still queued before it joins.
TEST(Worker, RunsTasksInOrderAndFinishesThemBeforeItGoes) {
    std::vector<int> order;
    std::atomic<bool> elsewhere{true};
    const auto me = std::this_thread::get_id();
    {
        Worker w;
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(w.post([&, i] {
                if (std::this_thread::get_id() == me) elsewhere = false;
                std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 20 : 0));
                order.push_back(i);
            }));
        w.wait();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
        ASSERT_TRUE(w.post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            order.push_back(5);
        }));
        EXPECT_FALSE(w.wait_until(std::chrono::steady_clock::now()));
    }
    EXPECT_EQ(order.size(), 6u);
    EXPECT_TRUE(elsewhere);
}
