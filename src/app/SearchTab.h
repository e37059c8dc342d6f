#pragma once

#include <QWidget>

class Lookups;

// The "Search" tab: "Callsign to Locate:" with the box `SrchCall` (Enter searches),
// the "Cancel" button `SrchCan` and the result list `SrchLst`.
class SearchTab final : public QWidget {
    Q_OBJECT
public:
    explicit SearchTab(Lookups& lookups, QWidget* parent = nullptr);
};
