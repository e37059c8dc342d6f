#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// The one routine of a hook that nobody set: in checked builds (debug builds and builds
// with the test suites) it names the hook and aborts the program; otherwise it names the
// hook once on standard error, and the call does nothing.
void Unset_Hook(const char* name, bool& reported);

template <typename Signature> class Hook;

// A routine one subsystem calls in another, set once by the code that wires the station
// together. A hook the station relies on is never left unset: calling an unset one is a
// wiring fault, not a feature quietly missing (see Unset_Hook). A test that leaves a
// hook out on purpose gives it an explicit no-op.
template <typename R, typename... Args> class Hook<R(Args...)> {
public:
    explicit Hook(const char* name) : name_(name) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, Hook> &&
                                                      std::is_invocable_r_v<R, F&, Args...>>>
    Hook& operator=(F&& routine)
    {
        routine_ = std::forward<F>(routine);
        return *this;
    }

    const char* name() const { return name_; }
    bool isSet() const { return bool(routine_); }

    R operator()(Args... args) const
    {
        if (!routine_) {
            Unset_Hook(name_, reported_);
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        return routine_(std::forward<Args>(args)...);
    }

private:
    const char* name_;
    std::function<R(Args...)> routine_;
    mutable bool reported_ = false;
};
