#pragma once

#include <QWidget>

class TextEntry;

// The "Text" tab: the five boxes "Chat:", "PopUp:", "Question:", "TNC:" and
// "Radio:" (Enter sends), with the "Break" button beside the "TNC:" box.
class TextTab final : public QWidget {
    Q_OBJECT
public:
    explicit TextTab(TextEntry& entry, QWidget* parent = nullptr);
};
