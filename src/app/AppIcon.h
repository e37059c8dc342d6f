#pragma once

#include <QImage>

// The program's icon: a mast radiating waves, drawn rather than shipped, so the
// window, the About tab and the tray all show the same picture.
QImage App_Icon_Image(int size = 64);
