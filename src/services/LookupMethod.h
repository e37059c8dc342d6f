#pragma once

#include "platform/core/OptionGroup.h"

#include <QObject>

class Settings;

// The look-up method of the Validation tab: 0 "QRZ", 1 "BuckMaster" (HamCall),
// 2 "UALR" (the university server), 3 "None". Stored the moment it changes.
class LookupMethod : public QObject {
    Q_OBJECT
public:
    enum : int { QRZ = 0, BuckMaster = 1, UALR = 2, None = 3 };

    explicit LookupMethod(Settings& settings);

    OptionGroup ValMthd{4};

    void Save_Call_Server_Method(int index);
    // Selects the stored option; a value outside 0..3 selects "None".
    void Load_Call_Server_Method();
    // The selected option, read from the buttons; "None" when none is selected.
    int Get_Call_Server_Method() const;

private:
    Settings& settings_;
};
