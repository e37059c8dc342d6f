#pragma once

#include <QString>

// Takes the text before the first separator off the front of rest:
// - rest empty: head empty, rest stays empty;
// - separator found (case-sensitive, first occurrence): head = the text before it,
//   rest = the text after its first character, both without blanks at either end;
// - not found: head = rest without blanks at either end, rest empty.
// Only spaces count as blanks; tabs, CR and LF stay. Only the first character of a
// longer separator is taken off (the rest of it begins the new rest). An empty
// separator is never found. head and rest may be the same object.
void Split_Token(QString& head, QString& rest, const QString& separator);
