#pragma once

class QWidget;

// The width a box needs for the window manager to show its whole title: the title
// in the title bar's font (taken bold, as most themes draw it) with room for the
// frame's icon and buttons, at most the width of the screen the box is on.
int boxTitleWidth(const QWidget& box);

// Makes a box at least that wide, once its contents are set and before it is shown;
// its text stays as it is.
void widenForTitle(QWidget& box);
