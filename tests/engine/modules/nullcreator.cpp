// A plug-in whose creator makes no object.
#include "engine/pelkolib.h"

extern "C" __attribute__((visibility("default"))) Cfit *PELKO_CreateFit() { return nullptr; }
