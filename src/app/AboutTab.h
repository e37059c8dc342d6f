#pragma once

#include <QWidget>

class Label;

// The "About" tab: the program's name, its icon and the version label `Lbl(2)`.
class AboutTab final : public QWidget {
    Q_OBJECT
public:
    AboutTab(Label& version, QWidget* parent = nullptr);
};
