// The program built for running: an unset hook is named once and the call does nothing,
// so the station goes on without the one feature it would have reached.
#include "platform/core/Hook.h"

#include <cstdio>

void Unset_Hook(const char* name, bool& reported)
{
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "quorvn32: the hook %s is called but was never set; the call does nothing\n", name);
}
