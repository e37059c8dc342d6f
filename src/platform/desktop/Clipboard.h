#pragma once

#include <QImage>

// The desktop's clipboard, as far as the station uses it: emptied, then given a
// picture. Whatever it held before is gone.
class Clipboard {
public:
    Clipboard() = default;
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;
    virtual ~Clipboard() = default;

    virtual void clear() = 0;
    virtual void setImage(const QImage& image) = 0;
};
