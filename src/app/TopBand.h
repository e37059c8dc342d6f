#pragma once

#include <QWidget>

struct LinkBoxes;

// The band along the top: "Remote Information" and "Local Information".
class TopBand final : public QWidget {
    Q_OBJECT
public:
    TopBand(LinkBoxes& boxes, QWidget* parent = nullptr);
};
