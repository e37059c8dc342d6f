#pragma once

#include "platform/core/Label.h"

// The status bar `StatusBar1`: panel 1 the link state, panel 2 the busy-detection
// state. Panels are numbered from 1; Panels[0] is unused.
struct StatusBar {
    Label Panels[3];
};
