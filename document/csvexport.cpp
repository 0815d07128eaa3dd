#include "document/csvexport.h"

#include <algorithm>
#include <string>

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

void AppendFit(std::string &out, Cfit *fit) {
  const int nExp = fit->GetnExp(), np = fit->GetnParm();
  out += "********** ";
  out += fit->name;
  out += " **********\r\nType : ";
  out += fit->GetType();
  out += "\r\n";
  std::string formula = fit->GetFormula();
  std::replace(formula.begin(), formula.end(), ',', ' ');
  out += formula;
  out += "\r\n";
  if (nExp > 0) {
    // The standard errors at the fit's parameters, computed here unless a
    // run left them.
    const bool errors = fit->CalcErrors() == kLMErrorsAvailable;
    out += ',';
    for (int j = 0; j < np; ++j) AppendIndexed(out, "P", j, false);
    for (int j = 0; j < np; ++j) AppendIndexed(out, "Fixed P", j, false);
    for (int j = 0; j < np; ++j) AppendIndexed(out, "StdErr P", j, j == np - 1);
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
  return ReplaceFile(path, [&doc](const ByteSink &put) {
    ExportCsv(doc, put);
    return 0;
  });
}
