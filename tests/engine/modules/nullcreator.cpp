// A plug-in whose creator makes no object.
#include "pelko/pelkolib.h"

PELKO_PLUGIN_EXPORT Cfit *PELKO_CreateFit() { return nullptr; }
