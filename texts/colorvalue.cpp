/*
 * Packs red, green and blue into one int32_t and takes one back out, each masked to eight bits
 * (300 keeps 44); shifting as uint32_t keeps the shifts free of sign effects and a set top byte
 * out of every component.
 */
#include "texts/colorvalue.h"

int32_t ComposeColor(int red, int green, int blue) {
  return static_cast<int32_t>((static_cast<uint32_t>(red) & 0xFF) |
                              (static_cast<uint32_t>(green) & 0xFF) << 8 |
                              (static_cast<uint32_t>(blue) & 0xFF) << 16);
}

int ColorComponent(int32_t color, int component) {
  return static_cast<int>(static_cast<uint32_t>(color) >> (8 * component) & 0xFF);
}
