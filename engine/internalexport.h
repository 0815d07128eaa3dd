// Marks an engine function that the public header does not declare but the
// library exports all the same, so that the engine's own tests and
// benchmarks can reach it.
#pragma once

#if defined(PELKOLIB_BUILD)
#define PELKO_INTERNAL __attribute__((visibility("default")))
#else
#define PELKO_INTERNAL
#endif
