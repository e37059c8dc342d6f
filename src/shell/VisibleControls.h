#pragma once

#include <QString>

// A text fit for a terminal: every control character (C0, DEL, C1) written as "\x" and
// two hex digits, everything else as it is. Received lines can then neither move the
// cursor nor cut or break the line they are written on.
QString visibleControls(const QString& text);
