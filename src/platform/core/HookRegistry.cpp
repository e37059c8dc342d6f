/*
 * Keeps a chain of registries per thread: construction puts one on top, stopping puts the one
 * below back, and a new hook joins only the top one. Hook and registry point at each other, so
 * whichever is destroyed first clears the other's pointer.
 */
#include "platform/core/HookRegistry.h"

#include "platform/core/Hook.h"

#include <algorithm>

namespace {
// The registry that collects on this thread, while one does.
thread_local HookRegistry* collecting = nullptr;
} // namespace

HookRegistry::HookRegistry() : outer_(collecting)
{
    collecting = this;
}

HookRegistry::~HookRegistry()
{
    stopCollecting();
    for (HookBase* hook : hooks_)
        hook->registry_ = nullptr;
}

void HookRegistry::stopCollecting()
{
    // The destructor stops again, so a second stop must not restore outer_ twice.
    if (!collecting_)
        return;
    collecting_ = false;
    if (collecting == this)
        collecting = outer_;
}

void HookRegistry::add(HookBase& hook)
{
    hooks_.push_back(&hook);
    hook.registry_ = this;
}

void HookRegistry::remove(const HookBase& hook)
{
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), &hook), hooks_.end());
}

HookBase::HookBase(const char* name) : name_(name)
{
    if (collecting)
        collecting->add(*this);
}

HookBase::~HookBase()
{
    if (registry_)
        registry_->remove(*this);
}
