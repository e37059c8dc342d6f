#pragma once

#include "platform/core/TextBox.h"

// The boxes of the window's top band and the hidden boxes of the Internet Phone
// conversation. Index 0 is the remote side, index 1 the local one.
struct LinkBoxes {
    TextBox CallSign[2];
    TextBox IpAddr[2];
    // The current caller's address as Internet Phone reports it; empty: no caller.
    TextBox CurrentIP;
    // Where the reply of each Internet Phone request lands.
    TextBox txtData;
};
