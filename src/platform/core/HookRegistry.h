#pragma once

#include <vector>

class HookBase;

// Finds the hooks of an object graph without a list of them: while a registry collects,
// every hook made on its thread joins it, so the object that wires hooks together makes
// one before its parts and stops it once they are made, and then knows every hook they
// hold, a hook added to any part later included. A hook that goes away leaves its
// registry; a registry that goes away first lets its hooks go. Registries that collect
// at once nest: the one made last collects until it stops.
class HookRegistry {
public:
    HookRegistry();
    ~HookRegistry();
    HookRegistry(const HookRegistry&) = delete;
    HookRegistry& operator=(const HookRegistry&) = delete;

    // Hooks made from now on do not join this registry.
    void stopCollecting();
    // In the order they were made.
    const std::vector<HookBase*>& hooks() const { return hooks_; }

private:
    friend class HookBase;
    void add(HookBase& hook);
    void remove(const HookBase& hook);

    std::vector<HookBase*> hooks_;
    HookRegistry* outer_ = nullptr;
    bool collecting_ = true;
};
