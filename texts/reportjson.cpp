/*
 * Builds the report's JSON text by hand from FitReport values. ReportJson wraps the object that
 * Fit writes for each fit in a "fits" array, and Fit strings together the settings, statistics,
 * parameters, derived quantities and correlation matrix of one fit. Every double goes through
 * Number and every name through Quoted, so a value that is not finite becomes null and a name
 * cannot end its string early. Line breaks separate the items of each array.
 */
#include "texts/reportjson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "document/validutf8.h"

namespace {

// JSON has no literal for NaN or infinity, so they become null. Seventeen significant digits write
// 0.1 as 0.10000000000000001, which reads back as the same double.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
  return std::string(text, result.ptr);
}

// Names come from documents and plug-ins as any bytes: JSON needs UTF-8.
std::string Quoted(const std::string &text) {
  std::string out = "\"";
  // Bytes at or above 0x80 fail the control test below and pass through unchanged, as parts of
  // UTF-8 sequences.
  for (const char c : ValidUtf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Range(const FitReport &fit) {
  // Only a range open at both ends becomes null; a half-open one such as lo = -inf, hi = 50 is
  // written "[null, 50]" through Number.
  if (std::isinf(fit.lo) && fit.lo < 0 && std::isinf(fit.hi) && fit.hi > 0) return "null";
  return "[" + Number(fit.lo) + ", " + Number(fit.hi) + "]";
}

std::string Fit(const FitReport &fit) {
  const FitStatistics &s = fit.statistics;
  std::string out =
      "{\"name\": " + Quoted(fit.name) + ", \"type\": " + Quoted(fit.type) +
      (fit.formula.empty() ? "" : ", \"formula\": " + Quoted(fit.formula)) + ", \"method\": " + (fit.method.empty() ? "null" : Quoted(fit.method)) +
      ", \"status\": " + (fit.status.empty() ? "null" : Quoted(fit.status)) +
      ", \"weights\": " + Quoted(WeightsName(fit.weights)) +
      ", \"errors\": " + Quoted(ErrorsName(fit.errors)) + ", \"range\": " + Range(fit) +
      ", \"points\": " + std::to_string(s.points) + ", \"free\": " + std::to_string(s.free) +
      ", \"dof\": " + std::to_string(s.dof) + ", \"chi2\": " + Number(s.chi2) +
      ", \"redchi\": " + Number(s.redchi) + ", \"r2\": " + Number(s.r2) +
      ", \"aic\": " + Number(s.aic) + ", \"bic\": " + Number(s.bic) + ",\n   \"parameters\": [";
  for (size_t k = 0; k < fit.parameters.size(); ++k) {
    const ParameterReport &p = fit.parameters[k];
    out +=
        std::string(k ? ",\n    " : "\n    ") + "{\"term\": " + std::to_string(p.term) +
        ", \"index\": " + std::to_string(p.index) + ", \"name\": " + Quoted(p.name) +
        ", \"value\": " + Number(p.value) + ", \"stderr\": " + Number(p.stderr_) +
        ", \"fixed\": " + (p.fixed ? "true" : "false") +
        (std::isinf(p.lower) ? std::string() : ", \"lower\": " + Number(p.lower)) +
        (std::isinf(p.upper) ? std::string() : ", \"upper\": " + Number(p.upper)) +
        (p.atLimit ? std::string(", \"at_limit\": ") + (p.atLimit < 0 ? "\"lower\"" : "\"upper\"")
                   : std::string()) +
        "}";
  }
  out += "],\n   \"derived\": [";
  for (size_t k = 0; k < fit.derived.size(); ++k) {
    const DerivedQuantity &d = fit.derived[k];
    out += std::string(k ? ",\n    " : "\n    ") + "{\"term\": " + std::to_string(d.term) +
           ", \"name\": " + Quoted(d.name) + ", \"value\": " + Number(d.value) +
           ", \"stderr\": " + Number(d.stderr_) + "}";
  }
  out += "],\n   \"correlation\": [";
  const size_t n = fit.parameters.size();
  // The matrix is read row by row, row a from a*n, so correlation must hold n*n values for the n
  // parameters.
  for (size_t a = 0; a < n; ++a) {
    out += a ? ",\n    [" : "\n    [";
    for (size_t b = 0; b < n; ++b) out += (b ? ", " : "") + Number(fit.correlation[a * n + b]);
    out += "]";
  }
  return out + "]}";
}

}  // namespace

std::string ReportJson(const std::vector<FitReport> &fits) {
  std::string out = "{\"fits\": [";
  // An empty list of fits gives {"fits": []}.
  for (size_t k = 0; k < fits.size(); ++k) out += (k ? ",\n  " : "\n  ") + Fit(fits[k]);
  return out + "]}\n";
}
