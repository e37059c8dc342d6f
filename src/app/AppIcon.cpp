/*
 * Paints the icon with vector calls on a 64 by 64 grid that the painter scales to the requested
 * size.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

QImage App_Icon_Image(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded square are never
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 64.0;
    p.scale(s, s);
    p.setBrush(QColor(0x1d, 0x4e, 0x89));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QPen mast(Qt::white, 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(mast);
    p.drawLine(QPointF(32, 26), QPointF(22, 56));
    p.drawLine(QPointF(32, 26), QPointF(42, 56));
    p.drawLine(QPointF(26, 44), QPointF(38, 44));
    p.setPen(QPen(QColor(0xff, 0xc8, 0x3d), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree from three o'clock, so each arc runs from 30 to 150
    // degrees, centred on the top.
    for (int r : {8, 15, 22})
        p.drawArc(QRectF(32 - r, 24 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(32, 24), 4, 4);
    return image;
}
