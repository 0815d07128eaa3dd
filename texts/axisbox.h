// The number boxes of the Axis dialog, the one dialog that checks what is
// typed: a box holds one number with blanks around it and nothing else.
#pragma once

#include <string>
#include <string_view>

// A number as the Axis dialog shows it: "%.15g".
std::string FormatAxisNumber(double value);

// An empty message means the value was accepted; otherwise it is the
// message to show ("Enter a number.", "Enter an integer between 0 and 20.").
struct BoxValue {
  double value = 0;
  std::string message;
};

// Any finite number; with lo and hi, one between them.
BoxValue ReadNumberBox(std::string_view text);
BoxValue ReadNumberBox(std::string_view text, double lo, double hi);
BoxValue ReadIntegerBox(std::string_view text, int lo, int hi);
