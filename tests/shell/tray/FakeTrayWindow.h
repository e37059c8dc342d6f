#pragma once

#include "shell/TrayWindow.h"

#include <functional>

// Counts restores; onRestore runs inside restoreNormal(), as the window's resize does.
class FakeTrayWindow final : public TrayWindow {
public:
    static constexpr quintptr Id = 0x4242;
    int restores = 0;
    std::function<void()> onRestore;

    void restoreNormal() override
    {
        ++restores;
        if (onRestore)
            onRestore();
    }
    quintptr windowId() const override { return Id; }
};
