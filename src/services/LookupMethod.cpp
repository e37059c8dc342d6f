#include "services/LookupMethod.h"

#include "shell/Blanks.h"
#include "shell/Settings.h"
#include "shell/StoredNumber.h"

LookupMethod::LookupMethod(Settings& settings) : settings_(settings)
{
    connect(&ValMthd, &OptionGroup::clicked, this, [this] { Save_Call_Server_Method(ValMthd.index()); });
}

void LookupMethod::Save_Call_Server_Method(int index)
{
    settings_.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"),
                        QStringLiteral("Call Server Method"), Str_Number(index));
}

void LookupMethod::Load_Call_Server_Method()
{
    const QString v =
        Trim_Blanks(settings_.Read_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"),
                                       QStringLiteral("Call Server Method"), QStringLiteral("3")));
    const int n = Stored_Number(v).value_or(None);
    if (ValMthd.setIndex(n))
        return;
    // No option for this value (an edit by hand): the default, stored back.
    ValMthd.setIndex(None);
    Save_Call_Server_Method(None);
}

int LookupMethod::Get_Call_Server_Method() const
{
    // None needs no test, being also the answer when no button is set.
    for (int option : {QRZ, BuckMaster, UALR})
        if (ValMthd.isSet(option))
            return option;
    return None;
}
