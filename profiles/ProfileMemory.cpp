/*
 * Holds the one program-wide instance, created on the first call and shared by all callers.
 */
#include "profiles/ProfileMemory.h"

namespace zephan {

ProfileMemory& ProfileMemory::programWide()
{
    static ProfileMemory memory;
    return memory;
}

} // namespace zephan
