#pragma once

#include <functional>
#include <type_traits>
#include <utility>

class HookRegistry;

// The one routine of a hook that nobody set. Which one a program has is chosen where
// it is linked (src/platform/core/CMakeLists.txt): in debug builds and in the test
// binaries it names the hook and aborts; the program built for running names the hook
// once on standard error, and the call does nothing.
void Unset_Hook(const char* name, bool& reported);

// What every hook has whatever its signature: its name, whether it is set, and the
// registry that found it when it was made (see HookRegistry).
class HookBase {
public:
    HookBase(const HookBase&) = delete;
    HookBase& operator=(const HookBase&) = delete;

    const char* name() const { return name_; }
    virtual bool isSet() const = 0;

protected:
    // Joins the registry that collects on this thread, if one does.
    explicit HookBase(const char* name);
    ~HookBase();

private:
    friend class HookRegistry;
    const char* name_;
    HookRegistry* registry_ = nullptr;
};

template <typename Signature> class Hook;

// A routine one subsystem calls in another, set once by the code that wires the station
// together. A hook the station relies on is never left unset: calling an unset one is a
// wiring fault, not a feature quietly missing (see Unset_Hook). A test that leaves a
// hook out on purpose gives it an explicit no-op.
template <typename R, typename... Args> class Hook<R(Args...)> final : public HookBase {
public:
    explicit Hook(const char* name) : HookBase(name) {}

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, Hook> &&
                                                      std::is_invocable_r_v<R, F&, Args...>>>
    Hook& operator=(F&& routine)
    {
        routine_ = std::forward<F>(routine);
        return *this;
    }

    bool isSet() const override { return bool(routine_); }

    R operator()(Args... args) const
    {
        if (!routine_) {
            Unset_Hook(name(), reported_);
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        return routine_(std::forward<Args>(args)...);
    }

private:
    std::function<R(Args...)> routine_;
    mutable bool reported_ = false;
};
