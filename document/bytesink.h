// Where bytes made in pieces go: a file being written, or a string. A
// large output (the CSV file of millions of points) never needs a buffer
// of its whole size, whose fresh pages would cost more than making it.
#pragma once

#include <functional>
#include <string_view>

using ByteSink = std::function<void(std::string_view piece)>;
