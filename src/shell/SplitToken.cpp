/*
 * Splits off one token per call, working out both parts before changing either argument.
 */
#include "shell/SplitToken.h"

#include "shell/Blanks.h"

void Split_Token(QString& head, QString& rest, const QString& separator)
{
    if (rest.isEmpty()) {
        head.clear();
        return;
    }
    // indexOf finds an empty separator at 0, which would drop the first character.
    const qsizetype p = separator.isEmpty() ? -1 : rest.indexOf(separator, 0, Qt::CaseSensitive);
    QString newHead;
    QString newRest;
    if (p >= 0) {
        newHead = Trim_Blanks(rest.left(p));
        newRest = Trim_Blanks(rest.mid(p + 1));
    } else {
        newHead = Trim_Blanks(rest);
    }
    // Assigned before head, so a shared object ends up holding the head.
    rest = std::move(newRest);
    head = std::move(newHead);
}
