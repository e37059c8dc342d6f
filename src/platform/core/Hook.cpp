/*
 * Ends the program or, without QUORVN32_CHECKED_HOOKS, prints a single line per reported flag,
 * because the flag it sets silences later calls.
 */
#include "platform/core/Hook.h"

#include <cstdio>
#include <cstdlib>

void Unset_Hook(const char* name, [[maybe_unused]] bool& reported)
{
#ifdef QUORVN32_CHECKED_HOOKS
    std::fprintf(stderr, "quorvn32: the hook %s is called but was never set\n", name);
    std::abort();
#else
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "quorvn32: the hook %s is called but was never set; the call does nothing\n", name);
#endif
}
