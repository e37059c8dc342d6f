// A program linked as the station's program is, that calls an unset hook twice.
#include "platform/core/Hook.h"

#include <cstdio>

int main()
{
    const Hook<void()> hook{"Example_Hook"};
    hook();
    hook();
    std::puts("went on");
    return 0;
}
