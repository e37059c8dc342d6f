#pragma once

#include <QWidget>

class ListBox;
class LookupMethod;

// The "Validation" tab: the "Method" frame with the options `ValMthd` and the list of
// what the last admission look-up found, `ValLst`.
class ValidationTab final : public QWidget {
    Q_OBJECT
public:
    ValidationTab(LookupMethod& method, ListBox& ValLst, QWidget* parent = nullptr);
};
