// Large data stores asked to be backed by huge pages where the system
// offers them (Linux's transparent huge pages in "madvise" mode): filling a
// store of millions of points then takes one page fault for 2 MB instead of
// one for 4 KB. Internal to the engine.
#pragma once

#include <cstddef>

// A hint for the whole 2 MB pages within [data, data + bytes); nothing on
// other systems or when the system declines.
void AdviseHugePages(void *data, std::size_t bytes);
