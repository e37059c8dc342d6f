#pragma once

#include <QString>

// What the operator is told when the link's ports are refused for want of the right
// to bind ports below the system's unprivileged start (1024): the setcap line for this
// very program, once, and that the station must then be started again.
class LinkPortGrant {
public:
    // Whether binding port needs a right this process lacks, from the kernel's
    // unprivileged port start and the process's effective capabilities.
    static bool Needed(quint16 port);
    // The same from given values: the first unprivileged port and the effective
    // capability set as /proc/self/status gives it (a hexadecimal mask).
    static bool Needed(quint16 port, int unprivilegedStart, quint64 effective);
    // The notice naming the program (its path quoted for the shell where needed).
    static QString Notice(quint16 listen, quint16 caller, const QString& program);
};
