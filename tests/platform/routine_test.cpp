/*
 * Runs coroutines on a component and checks the frame and phase in which each kind of wait
 * resumes, and what ends a routine early. Routine steps and the owner's update callbacks append to
 * one shared trace, which the tests compare after advancing the engine by whole frames. The manual
 * clock moves 1/60 s per frame, so the expected frame numbers can be worked out by hand. The trace
 * outlives a test, so setup empties it along with resetting the engine.
 */
#include "platform/core/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace {

// Each step notes the frame it ran in and the phase it ran from.
std::vector<std::string> trace;
// The text carries just the frame, as in "seconds@3"; the phase shows in an entry's position
// relative to "Update" and "LateUpdate". Before the first frame has run the number is 0.
std::string At(const std::string& what) {
    return what + "@" + std::to_string(Time::frameCount());
}

class Owner : public Component {
  public:
    bool flag = false;
    void Update() override { trace.push_back(At("Update")); }
    void LateUpdate() override { trace.push_back(At("LateUpdate")); }

    Routine Steps() {
        trace.push_back(At("step0"));
        co_await NextFrame();
        trace.push_back(At("afterNextFrame"));
        co_await EndOfFrame();
        trace.push_back(At("afterEndOfFrame"));
    }
    Routine Seconds(double s) {
        co_await WaitForSeconds(s);
        trace.push_back(At("seconds"));
    }
    Routine Realtime(double s) {
        co_await WaitForSecondsRealtime(s);
        trace.push_back(At("realtime"));
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        trace.push_back(At("until"));
    }
    Routine While() {
        // The condition is negated, so this ends on the same change of flag as Until, and one test
        // can drive both.
        co_await WaitWhile([this] { return !flag; });
        trace.push_back(At("while"));
    }
    Routine Child(int frames) {
        trace.push_back(At("child start"));
        // With frames = 0 the loop never suspends and the child finishes inside the call that
        // started it.
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        trace.push_back(At("child end"));
    }
    Routine Parent(int childFrames) {
        co_await Child(childFrames);
        trace.push_back(At("parent resumes"));
    }
    // Unlike Parent, which starts its child by awaiting it, this waits on a routine that somebody
    // else has already started.
    Routine WaitFor(RoutineHandle h) {
        co_await h;
        trace.push_back(At("waited"));
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            trace.push_back(At("tick"));
        }
    }
    Routine Throws() {
        // Waiting first moves the throw out of StartCoroutine and into a later frame, where the
        // engine resumes the routine.
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Set after the reset and before any routine starts, so waits are measured on the fixed
        // 1/60 s step and not on real time.
        Time::UseManualClock(1.0 / 60.0);
        trace.clear();
        go = GameObject::Create("Owner");
        owner = go->AddComponent<Owner>();
    }
    void TearDown() override { Engine::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame();
    }
    bool Has(const std::string& s) const { return std::find(trace.begin(), trace.end(), s) != trace.end(); }
    // Filters by prefix and keeps the order, so "eof" picks up both "eof1" and "eof2" while the
    // update entries drop out.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& t : trace)
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    Handle<GameObject> go;
    Handle<Owner> owner;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndWaitsResolveInTheirPhase) {
    Frames(1);
    trace.clear();
    owner->StartCoroutine(owner->Steps());
    EXPECT_EQ(trace, (std::vector<std::string>{"step0@1"}));
    Frames(1);
    // Next frame: after Update and before LateUpdate; end of frame: after LateUpdate, same frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"step0@1", "Update@2", "afterNextFrame@2", "LateUpdate@2",
                                               "afterEndOfFrame@2"}));
}

TEST_F(RoutineTest, StartedInUpdateNextFrameMeansTheFollowingFrame) {
    class Starter : public Component {
      public:
        Handle<Owner> target;
        bool started = false;
        void Update() override {
            if (!started) target->StartCoroutine(target->Steps());
            started = true;
        }
    };
    auto s = GameObject::Create("Starter")->AddComponent<Starter>();
    s->target = owner;
    Frames(1);
    EXPECT_EQ(Only("step0"), (std::vector<std::string>{"step0@1"}));
    // The routine starts during Update, ahead of the point in the same frame where next-frame
    // waits resume. It must not be picked up there, or NextFrame would wait for no frame at all.
    EXPECT_FALSE(Has("afterNextFrame@1"));
    Frames(1);
    EXPECT_TRUE(Has("afterNextFrame@2"));
}

TEST_F(RoutineTest, EndOfFrameYieldedAtTheEndOfAFrameWaitsForTheNextOne) {
    class Twice : public Component {
      public:
        Routine Run() {
            co_await EndOfFrame();
            trace.push_back(At("eof1"));
            co_await EndOfFrame();
            trace.push_back(At("eof2"));
        }
    };
    auto t = go->AddComponent<Twice>();
    t->StartCoroutine(t->Run());
    // The second wait begins while frame 1's end-of-frame waits are being resumed. Resolving it in
    // that same pass would give "eof2@1".
    Frames(2);
    EXPECT_EQ(Only("eof"), (std::vector<std::string>{"eof1@1", "eof2@2"}));
}

TEST_F(RoutineTest, SecondsResolveInTheFirstFrameThatReachesThem) {
    // Frames at 1/60 s: started at frame 0 (t = 0), 0.05 s is reached at frame 3 (t = 3/60).
    owner->StartCoroutine(owner->Seconds(0.05f));
    Frames(2);
    EXPECT_FALSE(Has("seconds@2"));
    Frames(1);
    EXPECT_EQ(Only("seconds"), (std::vector<std::string>{"seconds@3"}));
    // Zero seconds still waits one frame.
    trace.clear();
    owner->StartCoroutine(owner->Seconds(0));
    EXPECT_TRUE(Only("seconds").empty());
    Frames(1);
    EXPECT_EQ(Only("seconds"), (std::vector<std::string>{"seconds@4"}));
}

TEST_F(RoutineTest, ScaledSecondsStopWithTimeScaleRealtimeDoesNot) {
    Time::SetTimeScale(0);
    owner->StartCoroutine(owner->Seconds(0.1));
    owner->StartCoroutine(owner->Realtime(0.1));
    // Real time reaches 0.1 s at frame 6 (6/60), while scaled time stands still through all ten
    // frames.
    Frames(10);
    EXPECT_FALSE(Has("seconds@6"));
    EXPECT_EQ(Only("realtime"), (std::vector<std::string>{"realtime@6"}));
    EXPECT_TRUE(Only("seconds").empty());
    Time::SetTimeScale(1);
    // None of the wait has elapsed yet, so it takes a full six frames more: 10 + 6 = 16.
    Frames(6);
    EXPECT_EQ(Only("seconds"), (std::vector<std::string>{"seconds@16"}));
}

TEST_F(RoutineTest, ConditionsAreTestedAtOnceThenOncePerFrame) {
    owner->flag = true;
    owner->StartCoroutine(owner->Until());
    EXPECT_EQ(trace, (std::vector<std::string>{"until@0"})) << "a condition that holds does not wait";
    trace.clear();
    owner->flag = false;
    owner->StartCoroutine(owner->Until());
    owner->StartCoroutine(owner->While());
    // Three frames pass with the flag down; it is raised between frames 3 and 4, so both routines
    // resume in frame 4.
    Frames(3);
    EXPECT_TRUE(Only("until").empty());
    owner->flag = true;
    Frames(1);
    EXPECT_EQ(Only("until"), (std::vector<std::string>{"until@4"}));
    EXPECT_EQ(Only("while"), (std::vector<std::string>{"while@4"}));
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenItEnds) {
    owner->StartCoroutine(owner->Parent(2));
    EXPECT_EQ(trace, (std::vector<std::string>{"child start@0"}));
    // The child started in frame 0 and waits two frames, so it ends in frame 2. The parent resumes
    // in that frame, not one later.
    Frames(2);
    EXPECT_EQ(Only("child end"), (std::vector<std::string>{"child end@2"}));
    EXPECT_EQ(Only("parent"), (std::vector<std::string>{"parent resumes@2"}))
        << "same step as the child's end";
    // A child that never waits lets the parent go on inside the start call.
    trace.clear();
    owner->StartCoroutine(owner->Parent(0));
    EXPECT_EQ(trace, (std::vector<std::string>{"child start@2", "child end@2", "parent resumes@2"}));
    // Waiting on a running routine's handle, and on one that is stopped.
    trace.clear();
    RoutineHandle ticker = owner->StartCoroutine(owner->Forever());
    owner->StartCoroutine(owner->WaitFor(ticker));
    Frames(1);
    // A stopped routine counts as ended for whoever waits on it. The stop comes after frame 3 and
    // the waiter resumes in frame 4, not inside this call.
    owner->StopCoroutine(ticker);
    EXPECT_FALSE(ticker.Running());
    Frames(1);
    EXPECT_EQ(Only("waited"), (std::vector<std::string>{"waited@4"}));
}

TEST_F(RoutineTest, RoutinesDieWithTheirOwner) {
    RoutineHandle h = owner->StartCoroutine(owner->Forever());
    Frames(2);
    EXPECT_EQ(Only("tick").size(), 2u);
    // Destruction is deferred, so there are ticks in frames 1 and 2 and one more in frame 3, then
    // none.
    Destroy(go);
    Frames(1);  // the frame still ticks; the object goes at its end
    Frames(3);
    EXPECT_EQ(Only("tick").size(), 3u);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(routinedetail::RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndInactiveObjectsStartNone) {
    RoutineHandle h = owner->StartCoroutine(owner->Forever());
    go->SetActive(false);
    // Checked before another frame runs: deactivation ends the routine at once.
    EXPECT_FALSE(h.Running());
    LogCapture log;
    EXPECT_FALSE(owner->StartCoroutine(owner->Forever()).Running());
    EXPECT_TRUE(log.Contains("inactive"));
    // Reactivating the object does not bring its old routines back, so no tick appears.
    go->SetActive(true);
    Frames(2);
    EXPECT_TRUE(Only("tick").empty());
}

TEST_F(RoutineTest, StopCoroutineAndStopAll) {
    RoutineHandle a = owner->StartCoroutine(owner->Forever());
    RoutineHandle b = owner->StartCoroutine(owner->Forever());
    Frames(1);
    owner->StopCoroutine(a);
    Frames(1);
    // Both routines tick in frame 1 and only b in frame 2, which makes three.
    EXPECT_EQ(Only("tick").size(), 3u);
    owner->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(Only("tick").size(), 3u);
    EXPECT_FALSE(b.Running());
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutine) {
    // The capture has to exist before the frames run, or the error's log line would be missed.
    LogCapture log;
    RoutineHandle bad = owner->StartCoroutine(owner->Throws());
    RoutineHandle good = owner->StartCoroutine(owner->Forever());
    Frames(2);
    EXPECT_TRUE(log.Contains("routine broke"));
    EXPECT_FALSE(bad.Running());
    EXPECT_TRUE(good.Running());
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectEndsSafely) {
    class Suicidal : public Component {
      public:
        Routine Run() {
            co_await NextFrame();
            // The component is destroyed while its own routine is running, so the lines after this
            // use the global trace and touch no member.
            DestroyImmediate(gameObject());
            trace.push_back("after destroy");  // the frame is kept until the routine suspends
            co_await NextFrame();
            trace.push_back("never");
        }
    };
    auto s = go->AddComponent<Suicidal>();
    s->StartCoroutine(s->Run());
    Frames(3);
    EXPECT_TRUE(Has("after destroy"));
    EXPECT_FALSE(Has("never"));
    EXPECT_FALSE(go);
}

TEST_F(RoutineTest, TheManualClockComputesFrameTimesFromTheFrameIndex) {
    Frames(600);
    // 600 frames of 1/60 s make 10 s. Adding up 600 rounded steps could drift beyond the few units
    // in the last place that this comparison allows.
    EXPECT_DOUBLE_EQ(Time::time(), 10.0);
    // The next frame lands on 42.5 itself, and later ones count on from there in steps of 1/60 s.
    Time::SetManualTime(42.5);
    Frames(1);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 42.5);
    Frames(3);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 42.5 + 3.0 / 60.0);
}

}  // namespace
