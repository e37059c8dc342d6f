/*
 * Passes clearing and image copying on to Qt's clipboard, naming the Clipboard mode so that an X11
 * mouse selection stays untouched.
 */
#include "app/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void QtClipboard::setImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}
