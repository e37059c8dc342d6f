#pragma once

#include <QWidget>

class DownloadTool;

// The "Download" tab: the frame with its label, the three download buttons and the
// progress bar.
class DownloadTab final : public QWidget {
    Q_OBJECT
public:
    explicit DownloadTab(DownloadTool& tool, QWidget* parent = nullptr);
};
