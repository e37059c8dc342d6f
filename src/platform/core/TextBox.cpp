/*
 * Stores new text before either signal runs, so handlers of both read it.
 */
#include "platform/core/TextBox.h"

void TextBox::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textSet();
    Q_EMIT changed();
}
