/*
 * Holds the list of started routines and decides when each coroutine frame is resumed or
 * destroyed. Start runs a routine's first step. Each co_await that suspends records in the
 * routine's State what it waits for, and RunAfterUpdate and RunEndOfFrame test those records and
 * resume the ones that are due. The list owns a State until Finish or Stop takes it off, while
 * handles and waits hold weak references. The passes walk a copy of the list, because resumed code
 * may start or stop routines.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace routinedetail {

struct State {
    Routine::Frame frame;
    const Component* owner = nullptr;
    // Shared with the owner, so a pass can tell that the owner died without touching its memory.
    // The owner pointer above is compared or handed on to nested routines, not dereferenced.
    std::shared_ptr<LifeToken> ownerLife;
    Wait wait;
    bool waiting = false;
    std::int64_t waitFrame = 0;
    std::uint64_t waitEndEpoch = 0;
    double until = 0;
    bool running = false;
    bool finished = false;
    bool stopped = false;
    ~State() {
        if (frame) frame.destroy();
    }
};

namespace {
std::vector<std::shared_ptr<State>>& All() {
    static std::vector<std::shared_ptr<State>> all;
    return all;
}
std::uint64_t endEpoch = 0;

void Remove(const std::shared_ptr<State>& s) {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), s), all.end());
}

// Clears the handle after destroying the frame, so that ~State does not destroy it a second time.
void DropFrame(State& s) {
    if (s.frame) {
        s.frame.destroy();
        s.frame = {};
    }
}

void Resume(const std::shared_ptr<State>& s);

// A wait over a float number of seconds tolerates the float rounding of its argument.
bool Reached(double now, double until) {
    // With until at 100 the tolerance is 0.000001 + 0.00001, so a time of 99.99999 already counts
    // as reached.
    return now + 1e-6 + std::fabs(until) * 1e-7 >= until;
}

// A condition that throws stops its routine and counts as not ready, so the exception does not cut
// the pass short for the routines after it.
bool ConditionHolds(const std::shared_ptr<State>& s, bool wanted) {
    try {
        return s->wait.condition() == wanted;
    } catch (const std::exception& e) {
        LogError("Routine wait condition failed: ", e.what());
    } catch (...) {
        LogError("Routine wait condition failed");
    }
    Stop(RoutineHandle(s));
    return false;
}

bool ReadyAfterUpdate(const std::shared_ptr<State>& s) {
    // A wait begun in this frame is not yet due, so a routine that waits again after being resumed
    // cannot run twice in one pass. Waits on another routine skip this test.
    bool later = s->waitFrame < Time::frameCount();
    switch (s->wait.kind) {
        case WaitKind::NextFrame:
            return later;
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::Seconds:
            return later && Reached(Time::time(), s->until);
        case WaitKind::SecondsRealtime:
            return later && Reached(Time::realtimeSinceStartup(), s->until);
        case WaitKind::Until:
            return later && ConditionHolds(s, true);
        case WaitKind::While:
            return later && ConditionHolds(s, false);
        case WaitKind::Routine: {
            auto t = s->wait.target.lock();
            // An expired target has left the list and counts as ended. Waiters on a stopped
            // routine go on through this test, since Stop, unlike Finish, resumes nobody.
            return !t || t->finished || t->stopped;
        }
    }
    return false;
}

void Finish(const std::shared_ptr<State>& s) {
    if (auto err = s->frame.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            LogError("Routine ended by an error: ", e.what());
        } catch (...) {
            LogError("Routine ended by an error");
        }
    }
    // Marked finished and taken off the list before the waiters run, so they already see this
    // routine as ended.
    s->finished = true;
    DropFrame(*s);
    Remove(s);
    // Whoever waits for this routine goes on at once, as part of the same step.
    auto snapshot = All();
    for (auto& w : snapshot)
        if (w->waiting && !w->running && w->wait.kind == WaitKind::Routine && w->wait.target.lock() == s)
            Resume(w);
}

void Resume(const std::shared_ptr<State>& s) {
    if (s->finished || s->stopped || !s->frame) return;
    // Keeps the State alive when the resumed code or Finish removes it from the list.
    std::shared_ptr<State> keep = s;
    s->running = true;
    s->waiting = false;
    s->wait.condition = nullptr;
    s->frame.resume();
    s->running = false;
    // A frame cannot be destroyed while its code runs, so Stop merely sets the flag on a running
    // routine and the disposal happens here, once it has suspended.
    if (s->stopped) {
        DropFrame(*s);
        Remove(s);
    } else if (s->frame.done()) {
        Finish(s);
    }
}

std::shared_ptr<State> Launch(const Component* owner, std::shared_ptr<LifeToken> life, Routine::Frame frame) {
    auto s = std::make_shared<State>();
    s->frame = frame;
    s->owner = owner;
    s->ownerLife = std::move(life);
    // The awaiters reach the State through this plain pointer, so it must be set before the first
    // Resume.
    frame.promise().state = s.get();
    All().push_back(s);
    Resume(s);
    return s;
}
}  // namespace

RoutineHandle Start(Component* owner, Routine routine) {
    // On a refused start the frame is destroyed along with the routine parameter; Release hands it
    // over only once the checks have passed.
    if (!routine.Valid() || !owner || !owner->Alive()) return {};
    if (!owner->gameObject()->activeInHierarchy()) {
        Log("Routine not started: \"", owner->gameObject()->name, "\" is inactive");
        return {};
    }
    return RoutineHandle(Launch(owner, owner->Life(), routine.Release()));
}

void Stop(const RoutineHandle& handle) {
    auto s = handle.state().lock();
    if (!s || s->finished || s->stopped) return;
    s->stopped = true;
    s->waiting = false;
    if (!s->running) {
        DropFrame(*s);
        Remove(s);
    }
}

void StopOwnedBy(const Component* owner) {
    auto snapshot = All();
    for (auto& s : snapshot)
        if (s->owner == owner) Stop(RoutineHandle(s));
}

void RunAfterUpdate() {
    auto snapshot = All();
    for (auto& s : snapshot) {
        if (!s->waiting || s->finished || s->stopped) continue;
        if (!s->ownerLife->alive) {
            Stop(RoutineHandle(s));
            continue;
        }
        if (ReadyAfterUpdate(s)) Resume(s);
    }
}

void RunEndOfFrame() {
    // Raised before anything is resumed. In pass 5, a routine that waits for the end of frame
    // again records epoch 5, and since 5 < 5 is false it is left for pass 6.
    std::uint64_t epoch = ++endEpoch;
    auto snapshot = All();
    for (auto& s : snapshot) {
        if (!s->waiting || s->finished || s->stopped || s->wait.kind != WaitKind::EndOfFrame) continue;
        if (!s->ownerLife->alive) {
            Stop(RoutineHandle(s));
            continue;
        }
        if (s->waitEndEpoch < epoch) Resume(s);
    }
}

void StopAll() {
    auto snapshot = All();
    for (auto& s : snapshot) Stop(RoutineHandle(s));
    All().clear();
}

std::size_t RunningCount() {
    return All().size();
}

}  // namespace routinedetail

using namespace routinedetail;

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (frame_) frame_.destroy();
        frame_ = other.frame_;
        other.frame_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (frame_) frame_.destroy();
}

bool Routine::NestedAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    State* ps = parent.promise().state;
    Frame f = child;
    child = {};
    auto child_state = Launch(ps->owner, ps->ownerLife, f);
    // The child's first step may have stopped the parent. Staying suspended returns control to
    // Resume, which then drops the parent's frame.
    if (ps->stopped) return true;  // the resumer disposes of the parent
    // A child that ended in its first step could not wake the parent, which was not marked as
    // waiting yet. Returning false lets the parent go straight on.
    if (child_state->finished || child_state->stopped) return false;
    ps->wait = Wait{WaitKind::Routine, 0, nullptr, child_state};
    ps->waiting = true;
    ps->waitFrame = Time::frameCount();
    return true;
}

bool RoutineHandle::Running() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
}

bool RoutineHandle::Awaiter::await_ready() const {
    return !RoutineHandle(target).Running();
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> waiter) const {
    State* s = waiter.promise().state;
    s->wait = Wait{WaitKind::Routine, 0, nullptr, target};
    s->waiting = true;
    s->waitFrame = Time::frameCount();
}

bool WaitInstruction::await_ready() const {
    // An exception from the condition here is thrown inside the routine itself, so it ends the
    // routine through Finish.
    if (wait_.kind == WaitKind::Until) return wait_.condition();
    if (wait_.kind == WaitKind::While) return !wait_.condition();
    return false;
}

void WaitInstruction::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    State* s = h.promise().state;
    s->wait = std::move(wait_);
    s->waiting = true;
    s->waitFrame = Time::frameCount();
    s->waitEndEpoch = endEpoch;
    // The deadline is fixed when the wait begins: 2.5 seconds requested at time 10 give 12.5.
    if (s->wait.kind == WaitKind::Seconds) s->until = Time::time() + s->wait.seconds;
    if (s->wait.kind == WaitKind::SecondsRealtime) s->until = Time::realtimeSinceStartup() + s->wait.seconds;
}

WaitInstruction NextFrame() {
    return WaitInstruction(Wait{WaitKind::NextFrame, 0, nullptr, {}});
}
WaitInstruction EndOfFrame() {
    return WaitInstruction(Wait{WaitKind::EndOfFrame, 0, nullptr, {}});
}
WaitInstruction WaitForSeconds(double seconds) {
    return WaitInstruction(Wait{WaitKind::Seconds, seconds, nullptr, {}});
}
WaitInstruction WaitForSecondsRealtime(double seconds) {
    return WaitInstruction(Wait{WaitKind::SecondsRealtime, seconds, nullptr, {}});
}
WaitInstruction WaitUntilCondition(std::function<bool()> condition) {
    return WaitInstruction(Wait{WaitKind::Until, 0, std::move(condition), {}});
}
WaitInstruction WaitWhileCondition(std::function<bool()> condition) {
    return WaitInstruction(Wait{WaitKind::While, 0, std::move(condition), {}});
}
