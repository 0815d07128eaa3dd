#include "document/csvexport.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "document/exactnumber.h"
#include "document/pelkodoc.h"
#include "document/replacefile.h"

namespace {

constexpr std::size_t pieceSize = 1 << 20;

void AppendIndexed(std::string &out, const char *prefix, int index, bool last) {
  out += prefix;
  out += '(';
  out += std::to_string(index);
  out += last ? ")\r\n" : "),";
}

// "Fixed P(2)", or with a formula's own name for its parameter "Fixed tau".
void AppendParmHeader(std::string &out, const std::string &prefix, Cfit *fit, int index,
                      bool last) {
  auto *typed = dynamic_cast<Cformula *>(fit);
  if (!typed) {
    AppendIndexed(out, (prefix.empty() ? "P" : prefix + " P").c_str(), index, last);
    return;
  }
  out += prefix.empty() ? "" : prefix + " ";
  out += typed->GetParmName(index);
  out += last ? "\r\n" : ",";
}

// A name or formula line as it is, unless a quote or line break in it
// would break the file's rows: then quoted, its quotes doubled (RFC 4180).
// A comma alone splits it into two cells, as spreadsheets have long read
// these files, unless the text must stay whole (a typed formula).
void AppendField(std::string &out, std::string_view text, bool whole = false) {
  if (text.find_first_of(whole ? "\",\r\n" : "\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Text of several lines, each a row of its own as the formula texts are.
void AppendLines(std::string &out, std::string_view text, bool whole) {
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n");
    AppendField(out, text.substr(0, end), whole);
    if (end == std::string_view::npos) return;
    const std::size_t next = text.substr(end, 2) == "\r\n" ? end + 2 : end + 1;
    out += text.substr(end, next - end);
    text.remove_prefix(next);
  }
}

void AppendFit(std::string &out, Cfit *fit) {
  const int nExp = fit->GetnExp(), np = fit->GetnParm();
  AppendField(out, std::string("********** ") + fit->name + " **********");
  out += "\r\n";
  AppendField(out, std::string("Type : ") + fit->GetType());
  out += "\r\n";
  // A built-in type's description reads as well without its commas; a typed
  // formula would not (gauss(x, a, c, w)), so it is quoted whole.
  const bool typed = dynamic_cast<Cformula *>(fit) != nullptr;
  std::string formula = fit->GetFormula();
  if (!typed) std::replace(formula.begin(), formula.end(), ',', ' ');
  AppendLines(out, formula, typed);
  out += "\r\n";
  if (nExp > 0) {
    // The standard errors at the fit's parameters, computed here unless a
    // run left them.
    const bool errors = fit->CalcErrors() == kLMErrorsAvailable;
    out += ',';
    for (int j = 0; j < np; ++j) AppendParmHeader(out, "", fit, j, false);
    for (int j = 0; j < np; ++j) AppendParmHeader(out, "Fixed", fit, j, false);
    for (int j = 0; j < np; ++j) AppendParmHeader(out, "StdErr", fit, j, j == np - 1);
    for (int t = 0; t < nExp; ++t) {
      out += "F(" + std::to_string(t) + ")";
      std::string fixedCells, errorCells;
      for (int j = 0; j < np; ++j) {
        double value, grad, error;
        int fixed;
        fit->GetParm(t, j, &value, &grad, &fixed);
        out += ',';
        AppendExactNumber(out, value);
        fixedCells += fixed ? ",fixed" : ",";
        errorCells += ',';
        if (errors && !fixed && fit->GetLMError(t, j, &error)) AppendExactNumber(errorCells, error);
      }
      out += fixedCells + errorCells + "\r\n";
    }
    out += "\r\nX Data,Y Data,Sum F,";
    for (int t = 0; t < nExp; ++t) AppendIndexed(out, "F", t, t == nExp - 1);
  } else {
    out += "X Data,Y Data\r\n";
  }
}

void AppendPoint(std::string &out, Cfit *fit, int nExp, int k) {
  double x, y;
  fit->GetData(k, &x, &y);
  AppendExactNumber(out, x);
  out += ',';
  AppendExactNumber(out, y);
  if (nExp > 0) {
    out += ',';
    AppendExactNumber(out, fit->Func(x));
    for (int t = 0; t < nExp; ++t) {
      out += ',';
      AppendExactNumber(out, fit->Func_i(x, t));
    }
  }
  out += "\r\n";
}

}  // namespace

void ExportCsv(const CpelkoDoc &doc, const ByteSink &put) {
  std::string out;
  Cpelkolib &lib = *doc.fitlib;
  for (int i = 0; i < lib.GetnFit(); ++i) {
    Cfit *fit = lib.GetFit(i);
    const int nExp = fit->GetnExp();
    AppendFit(out, fit);
    for (int k = 0; k < fit->GetnData(); ++k) {
      AppendPoint(out, fit, nExp, k);
      if (out.size() >= pieceSize) {
        put(out);
        out.clear();
      }
    }
    out += "\r\n";
  }
  if (!out.empty()) put(out);
}

std::string ExportCsvFile(const CpelkoDoc &doc, const std::string &path) {
  PendingWrite to(path);
  return ExportCsvFile(doc, to);
}

std::string ExportCsvFile(const CpelkoDoc &doc, PendingWrite &to) {
  try {
    return to.Write([&doc](const ByteSink &put) {
      ExportCsv(doc, put);
      return 0;
    });
  } catch (const std::bad_alloc &) {
    return "Allocation failure.";
  }
}
