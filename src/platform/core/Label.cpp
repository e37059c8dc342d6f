/*
 * Swaps the caption and signals, unless the text is the same.
 */
#include "platform/core/Label.h"

void Label::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    Q_EMIT changed();
}
