#pragma once
// Frame-spanning routines: C++20 coroutines owned by a component (see scene.h for usage).
//
//   Routine Fade(float seconds) {
//     co_await WaitForSeconds(seconds);   // scaled time, first frame whose time has reached it
//     co_await NextFrame();               // after Update of the next frame
//     co_await EndOfFrame();              // after this frame has been drawn
//     co_await WaitUntil([this] { return ready; });   // tested now, then once per frame
//     co_await OtherRoutine();            // starts it on the same owner and waits for its end
//     co_await std::move(aRoutineVariable);   // the same for one held in a variable
//     co_await someRunningHandle;         // waits for an already running routine to end
//   }
//
// A Routine is created suspended; Component::StartCoroutine runs its first step at once, up to
// its first wait. A routine ends with its owner (destroyed or deactivated) or by StopCoroutine.
// An exception escaping a routine is logged and ends that routine.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

class Component;

namespace routinedetail {
struct State;
enum class WaitKind { NextFrame, EndOfFrame, Seconds, SecondsRealtime, Until, While, Routine };
struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
    std::weak_ptr<State> target;
};
}  // namespace routinedetail

class Routine {
  public:
    struct promise_type {
        routinedetail::State* state = nullptr;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Frame = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : frame_(other.frame_) { other.frame_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();  // a routine never started is simply discarded

    bool Valid() const { return static_cast<bool>(frame_); }
    Frame Release() {
        Frame f = frame_;
        frame_ = {};
        return f;
    }

    // co_await Routine(): run it nested, on the same owner.
    struct NestedAwaiter {
        Frame child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

  private:
    explicit Routine(Frame f) : frame_(f) {}
    Frame frame_;
};

// A weak reference to a started routine; reads as not running once it has ended or stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<routinedetail::State> s) : state_(std::move(s)) {}
    bool Running() const;
    explicit operator bool() const { return Running(); }
    const std::weak_ptr<routinedetail::State>& state() const { return state_; }

    struct Awaiter {
        std::weak_ptr<routinedetail::State> target;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<Routine::promise_type> waiter) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

  private:
    std::weak_ptr<routinedetail::State> state_;
};

// What a routine can wait for.
class WaitInstruction {
  public:
    explicit WaitInstruction(routinedetail::Wait w) : wait_(std::move(w)) {}
    bool await_ready() const;  // true when a condition already holds
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}

  private:
    routinedetail::Wait wait_;
};

WaitInstruction NextFrame();
WaitInstruction EndOfFrame();
WaitInstruction WaitForSeconds(double seconds);          // scaled time
WaitInstruction WaitForSecondsRealtime(double seconds);  // real time since start-up
WaitInstruction WaitUntilCondition(std::function<bool()> condition);
WaitInstruction WaitWhileCondition(std::function<bool()> condition);

namespace routinedetail {
// g++ 12 destroys a closure made inside a co_await expression twice, so a capture that owns
// something (a handle, a shared_ptr, a string) would be released twice. A condition is therefore
// either a named object or one whose captures are plain values: pointers, numbers, references.
template <class F>
constexpr bool SafeCondition =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>;
}  // namespace routinedetail

template <class F>
WaitInstruction WaitUntil(F&& condition) {
    static_assert(routinedetail::SafeCondition<F>,
                  "name the condition before co_await, or capture only plain values");
    return WaitUntilCondition(std::function<bool()>(std::forward<F>(condition)));
}
template <class F>
WaitInstruction WaitWhile(F&& condition) {
    static_assert(routinedetail::SafeCondition<F>,
                  "name the condition before co_await, or capture only plain values");
    return WaitWhileCondition(std::function<bool()>(std::forward<F>(condition)));
}

namespace routinedetail {
// Engine side: starting, stopping and the per-frame resumption points.
RoutineHandle Start(Component* owner, Routine routine);
void Stop(const RoutineHandle& handle);
void StopOwnedBy(const Component* owner);
void RunAfterUpdate();  // next frame, seconds, conditions, routines
void RunEndOfFrame();
void StopAll();
std::size_t RunningCount();
}  // namespace routinedetail
