/*
 * Stands in for the system clipboard: it holds the picture last set until a clear empties it,
 * while the step log keeps growing.
 */
#pragma once

#include "platform/desktop/Clipboard.h"

#include <QStringList>

// Records the clipboard's steps in order: "clear", "image".
class FakeClipboard final : public Clipboard {
public:
    QStringList steps;
    QImage image;

    void clear() override
    {
        steps << QStringLiteral("clear");
        image = QImage();
    }
    void setImage(const QImage& i) override
    {
        steps << QStringLiteral("image");
        image = i;
    }
};
