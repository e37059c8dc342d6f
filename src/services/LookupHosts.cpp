/*
 * Starts from the compiled host names and replaces those whose environment variable holds more
 * than white space; the value is trimmed first, so blanks alone keep the default.
 */
#include "services/LookupHosts.h"

#include <QProcessEnvironment>

LookupHosts LookupHosts::fromEnvironment()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    LookupHosts hosts;
    auto take = [&env](const char* name, QString& value) {
        const QString set = env.value(QLatin1String(name)).trimmed();
        if (!set.isEmpty())
            value = set;
    };
    take("QRZ_HOST", hosts.QRZ_Host);
    take("HAMCALL_HOST", hosts.HamCall_Host);
    take("UALR_HOST", hosts.UALR_Host);
    return hosts;
}
