/*
 * Stores the pointer shape and signals only when it differs.
 */
#include "platform/core/MousePointer.h"

void MousePointer::setShape(Shape shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    Q_EMIT changed();
}
