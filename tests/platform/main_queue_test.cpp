/*
 * Checks when, where and in what order actions posted to the main queue run. Post may be called
 * from any thread; RunFrame runs what is waiting on its own thread before components get Update.
 * The fixture resets the engine around each test and sets a manual clock with steps of a sixtieth
 * of a second.
 */
#include "platform/core/main_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace {

class MainQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
    }
    void TearDown() override { Engine::Reset(); }
};

// Notes, per frame, whether the posted action had already run when Update came.
class Watcher : public Component {
  public:
    // Borrowed from the test, and must be set before the first frame because Update reads through
    // it.
    const std::vector<int>* ran = nullptr;
    std::vector<std::size_t> seenInUpdate;
    void Update() override { seenInUpdate.push_back(ran->size()); }
};

TEST_F(MainQueueTest, PostFromAThreadRunsAtTheStartOfTheNextFrameOnTheMainThread) {
    std::vector<int> ran;
    std::thread::id mainId = std::this_thread::get_id();
    std::thread::id runOn;
    auto w = GameObject::Create("W")->AddComponent<Watcher>();
    w->ran = &ran;
    Engine::RunFrame();

    std::thread worker([&] {
        MainQueue::Post([&] {
            runOn = std::this_thread::get_id();
            ran.push_back(static_cast<int>(Time::frameCount()));
        });
    });
    // After the join the post has certainly happened, and reading the captured locals here cannot
    // race with the worker.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the next frame";
    EXPECT_EQ(MainQueue::PendingCount(), 1u);
    Engine::RunFrame();
    // The action noted frame count 2: one frame ran before the post, this is the second.
    EXPECT_EQ(ran, (std::vector<int>{2}));
    EXPECT_EQ(runOn, mainId);
    EXPECT_EQ(w->seenInUpdate.back(), 1u) << "the action ran before Update of that frame";
}

TEST_F(MainQueueTest, ActionsPostedWhileRunningWaitForTheFollowingFrame) {
    std::vector<int> order;
    MainQueue::Post([&] {
        order.push_back(1);
        MainQueue::Post([&] { order.push_back(3); });
    });
    MainQueue::Post([&] { order.push_back(2); });
    Engine::RunFrame();
    // The nested post waits, so an action that posts itself again cannot keep a frame from ending.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Engine::RunFrame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainQueueTest, ManyThreadsPostingLoseNothing) {
    std::atomic<int> posted{0};
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                // A plain int is enough, as the increments run on the one thread that calls
                // RunFrame.
                MainQueue::Post([&] { ++count; });
                ++posted;
            }
        });
    while (posted < 4000) Engine::RunFrame();
    for (auto& t : threads) t.join();
    // The last actions may have been posted after the loop's final frame took its batch; this
    // frame runs them.
    Engine::RunFrame();
    EXPECT_EQ(count, 4000);
}

}  // namespace
