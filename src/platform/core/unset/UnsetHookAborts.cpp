// Debug builds and the test binaries: an unset hook is a wiring fault that stops them.
#include "platform/core/Hook.h"

#include <cstdio>
#include <cstdlib>

void Unset_Hook(const char* name, bool&)
{
    std::fprintf(stderr, "quorvn32: the hook %s is called but was never set\n", name);
    std::abort();
}
