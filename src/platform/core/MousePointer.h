#pragma once

#include "platform/core/Control.h"

// The window's mouse pointer: the hourglass while a long operation runs.
class MousePointer : public Control {
    Q_OBJECT
public:
    enum class Shape { Default, Hourglass };
    using Control::Control;

    Shape shape() const { return shape_; }
    void setShape(Shape shape);

    // The hourglass for the lifetime of the object, the default pointer after it,
    // however the operation ends.
    class Hourglass {
    public:
        explicit Hourglass(MousePointer& pointer) : pointer_(pointer) { pointer_.setShape(Shape::Hourglass); }
        ~Hourglass() { pointer_.setShape(Shape::Default); }
        Hourglass(const Hourglass&) = delete;
        Hourglass& operator=(const Hourglass&) = delete;

    private:
        MousePointer& pointer_;
    };

Q_SIGNALS:
    void changed();

private:
    Shape shape_ = Shape::Default;
};
