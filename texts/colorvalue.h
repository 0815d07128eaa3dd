// Colours are stored as 0x00BBGGRR: red in bits 0-7, green in 8-15, blue in 16-23.
#pragma once

#include <cstdint>

// Each component is reduced to its low eight bits first, so 256 gives 0 and -1 gives 255.
int32_t ComposeColor(int red, int green, int blue);
// Component 0 red, 1 green, 2 blue.
int ColorComponent(int32_t color, int component);
