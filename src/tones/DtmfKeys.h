#pragma once

#include <array>

// The sixteen DTMF keys by key number: caption, keypad row (1-2-3-A, 4-5-6-B,
// 7-8-9-C, *-0-#-D) and column (1-4-7-*, 2-5-8-0, 3-6-9-#, A-B-C-D).
namespace DtmfKeys {
struct Key {
    const char* caption;
    int row;
    int column;
};

inline constexpr std::array<Key, 16> Keys{{
    {"0", 3, 1},
    {"1", 0, 0},
    {"2", 0, 1},
    {"3", 0, 2},
    {"4", 1, 0},
    {"5", 1, 1},
    {"6", 1, 2},
    {"7", 2, 0},
    {"8", 2, 1},
    {"9", 2, 2},
    {"*", 3, 0},
    {"#", 3, 2},
    {"A", 0, 3},
    {"B", 1, 3},
    {"C", 2, 3},
    {"D", 3, 3},
}};

// The key number at a place of the keypad.
inline constexpr int at(int row, int column)
{
    for (int k = 0; k < int(Keys.size()); ++k)
        if (Keys[k].row == row && Keys[k].column == column)
            return k;
    return -1;
}
} // namespace DtmfKeys
