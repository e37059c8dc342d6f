#pragma once

#include "platform/desktop/Clipboard.h"

// The desktop's clipboard (QGuiApplication::clipboard()); needs the GUI application.
class QtClipboard final : public Clipboard {
public:
    QtClipboard() = default;

    void clear() override;
    void setImage(const QImage& image) override;
};
