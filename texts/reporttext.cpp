#include "texts/reporttext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "document/exactnumber.h"
#include "pelko/pelkolib.h"

namespace {

std::string Chars(double value, std::chars_format format, int precision) {
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
  return std::string(text, result.ptr);
}

std::string Cell(double value) {
  return std::isfinite(value) ? Chars(value, std::chars_format::general, 15) : std::string();
}

// Fixed notation serves values (or errors, when larger) from 1e-5 up to
// 1e15; beyond it grows long and scientific notation takes over.
constexpr int kLeastFixedExponent = -5;
constexpr int kMostFixedExponent = 14;
// A value keeps at least this many significant digits, however large its error.
constexpr int kValueDigits = 4;

int Exponent(double value) {
  return value != 0 ? static_cast<int>(std::floor(std::log10(std::fabs(value)))) : 0;
}

// "e+05", "e-19": the exponent as scientific notation writes it.
std::string ExponentText(int exponent) {
  return std::string(exponent < 0 ? "e-" : "e+") + (std::abs(exponent) < 10 ? "0" : "") +
         std::to_string(std::abs(exponent));
}

void Row(std::string &out, std::initializer_list<std::string_view> cells) {
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) out += '\t';
    // A tab or line break in a name would split the cell or the row.
    for (const char c : cell) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    first = false;
  }
  out += '\n';
}

std::string Position(const ParameterReport &p) {
  return p.name + "[" + std::to_string(p.term) + "]";
}

}  // namespace

std::pair<std::string, std::string> ValueAndError(double value, double error) {
  if (!(error > 0) || !std::isfinite(error) || !std::isfinite(value)) return {Cell(value), {}};
  // The error rounded to two digits first: 0.0996 becomes 0.10, one place less.
  const std::string rounded = Chars(error, std::chars_format::scientific, 1);
  const int errorExponent = std::atoi(rounded.c_str() + rounded.find('e') + 1);
  const int last = errorExponent - 1;  // the place of the error's second digit
  const int lead = Exponent(value);
  // Digits of the value down to that place.
  const int digits = value != 0 ? lead - last + 1 : 0;
  if (digits > std::numeric_limits<double>::max_digits10)
    return {ExactNumber(value), Chars(error, std::chars_format::general, 2)};
  // Only an error whose leading digit lies above the value's would round
  // the value to fewer than its least digits.
  const bool keepDigits = value != 0 && errorExponent > lead;
  const int scale = std::max(value != 0 ? lead : errorExponent, errorExponent);
  if (scale >= kLeastFixedExponent && scale <= kMostFixedExponent) {
    const int places = std::max({0, -last, keepDigits ? kValueDigits - 1 - lead : 0});
    // Above the decimal point the digits past the error's second are zeros,
    // in the value too unless it keeps its least.
    const double unit = std::pow(10.0, last);
    const double v = last > 0 && !keepDigits ? std::round(value / unit) * unit : value;
    const double e = last > 0 ? std::round(error / unit) * unit : error;
    return {Chars(v, std::chars_format::fixed, places),
            Chars(e, std::chars_format::fixed, std::max(0, -last))};
  }
  if (value == 0 || keepDigits)
    return {Chars(value, std::chars_format::scientific, kValueDigits - 1), rounded};
  // The value's exponent serves both.
  return {Chars(value, std::chars_format::scientific, digits - 1),
          Chars(error / std::pow(10.0, lead), std::chars_format::fixed, digits - 1) +
              ExponentText(lead)};
}

std::string ValueWithError(double value, double error) {
  const auto [v, e] = ValueAndError(value, error);
  return e.empty() ? std::string() : v + " \u00b1 " + e;
}

std::string ReportText(const FitReport &fit) {
  std::string out;
  const FitStatistics &s = fit.statistics;
  Row(out, {"Fit", fit.name});
  Row(out, {"Type", fit.type});
  if (!fit.formula.empty()) Row(out, {"Formula", fit.formula});
  Row(out, {"Method", fit.method});
  Row(out, {"Status", fit.status, fit.outcome});
  Row(out, {"Weights", fit.weights == kWeightsBars ? "error bars" : WeightsName(fit.weights)});
  Row(out, {"Standard errors",
            fit.errors == kErrorsAbsolute ? "absolute" : "scaled by the reduced chi-square"});
  Row(out, {"Range", Cell(fit.lo), Cell(fit.hi)});
  Row(out, {"Points", std::to_string(s.points)});
  Row(out, {"Free parameters", std::to_string(s.free)});
  Row(out, {"Degrees of freedom", std::to_string(s.dof)});
  Row(out, {"Chi-square", Cell(s.chi2)});
  Row(out, {"Reduced chi-square", Cell(s.redchi)});
  Row(out, {"R-squared", Cell(s.r2)});
  Row(out, {"AIC", Cell(s.aic)});
  Row(out, {"BIC", Cell(s.bic)});
  out += '\n';
  // Bounds take two more columns, in a fit that has any; an open end is empty.
  const bool bounded = std::any_of(
      fit.parameters.begin(), fit.parameters.end(),
      [](const ParameterReport &p) { return !std::isinf(p.lower) || !std::isinf(p.upper); });
  if (bounded)
    Row(out,
        {"Term", "Parameter", "Value", "Standard error", "Fixed", "Lower bound", "Upper bound"});
  else
    Row(out, {"Term", "Parameter", "Value", "Standard error", "Fixed"});
  for (const ParameterReport &p : fit.parameters) {
    const auto [value, error] = ValueAndError(p.value, p.stderr_);
    const std::string mark = p.fixed ? "fixed" : p.held;
    if (bounded)
      Row(out, {std::to_string(p.term), p.name, value, error, mark, Cell(p.lower), Cell(p.upper)});
    else
      Row(out, {std::to_string(p.term), p.name, value, error, mark});
  }
  if (!fit.derived.empty()) {
    out += '\n';
    Row(out, {"Term", "Quantity", "Value", "Standard error"});
    for (const DerivedQuantity &d : fit.derived) {
      const auto [value, error] = ValueAndError(d.value, d.stderr_);
      Row(out, {std::to_string(d.term), d.name, value, error});
    }
  }
  out += '\n';
  out += "Correlation";
  for (const ParameterReport &p : fit.parameters) out += '\t' + Position(p);
  out += '\n';
  const size_t n = fit.parameters.size();
  for (size_t a = 0; a < n; ++a) {
    out += Position(fit.parameters[a]);
    for (size_t b = 0; b < n; ++b) {
      const double r = fit.correlation[a * n + b];
      out += '\t' + (std::isfinite(r) ? Chars(r, std::chars_format::fixed, 4) : std::string());
    }
    out += '\n';
  }
  return out;
}
