/*
 * Turns the scripted-use arguments into a BatchOptions in three steps. ParseBatchOptions sorts
 * each argument into a single value, a repeated value or the document path, and refuses unknown,
 * doubled or valueless options. ReadValues turns each text into its typed field, and
 * CheckCombination refuses options that do not go together. The tables settings, texts, others,
 * flags and repeatable are the only record of which names are options, and both the parser and
 * IsBatchCommandLine go by them. Errors come back as one message text, empty meaning success.
 */
#include "cli/batchoptions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "cli/commandline.h"
#include "document/textlengths.h"
#include "pelko/pelkolib.h"
#include "plot/graphfile.h"
#include "texts/fitrangetext.h"
#include "texts/numbertext.h"

namespace {

// Which methods a run setting belongs to; it is a real number or an
// integer.
struct Setting {
  const char *name;
  // Each row of the table sets exactly one of real and integer; GivenIn and ReadValues pick the
  // field by whichever is non-null.
  std::optional<double> BatchOptions::*real;
  std::optional<int> BatchOptions::*integer;
  // Which methods take the setting; --tolerance is the one shared, by cg and lm.
  bool cg, sa, lm;

  bool GivenIn(const BatchOptions &o) const {
    return real ? (o.*real).has_value() : (o.*integer).has_value();
  }
};

// A row's method flags decide both AppliesTo and the "applies to --method" message that MethodsOf
// builds.
constexpr Setting settings[] = {
    {"--increment", &BatchOptions::increment, nullptr, true, false, false},
    {"--tolerance", &BatchOptions::tolerance, nullptr, true, false, true},
    {"--variation", &BatchOptions::variation, nullptr, false, true, false},
    {"--temperature", &BatchOptions::temperature, nullptr, false, true, false},
    {"--total-steps", nullptr, &BatchOptions::totalSteps, false, true, false},
    {"--cooling-steps", nullptr, &BatchOptions::coolingSteps, false, true, false},
    {"--max-iterations", nullptr, &BatchOptions::maxIterations, false, false, true},
};

// An option whose value is kept as text, copied unchanged into its field.
struct TextOption {
  const char *name;
  std::string BatchOptions::*field;
};

constexpr TextOption texts[] = {
    {"--fit", &BatchOptions::fit},
    {"--data", &BatchOptions::data},
    {"--type", &BatchOptions::type},
    {"--formula", &BatchOptions::formula},
    {"--save", &BatchOptions::save},
    {"--export-csv", &BatchOptions::exportCsv},
    {"--export-graph", &BatchOptions::exportGraph},
    {"--report", &BatchOptions::report},
};

// The options with their own reading; every option takes a value but those
// that are flags.
constexpr const char *others[] = {"--method",  "--seconds", "--size",    "--parameters", "--guess",
                                  "--weights", "--range",   "--columns", "--errors"};
// A flag is stored in the value map with an empty value, so its presence is what ReadValues tests.
constexpr const char *flags[] = {"--help-parameters"};

bool IsFlag(std::string_view name) {
  return std::any_of(std::begin(flags), std::end(flags),
                     [name](const char *flag) { return name == flag; });
}

// The options that may be given more than once, each time with a value of
// its own.
constexpr const char *repeatable[] = {"--bound"};

bool IsRepeatable(std::string_view name) {
  return std::any_of(std::begin(repeatable), std::end(repeatable),
                     [name](const char *option) { return name == option; });
}

// Matches the bare name exactly, so callers strip any "=value" first with OptionName; a name
// missing from every table is unknown to both IsBatchCommandLine and ParseBatchOptions.
bool IsOption(std::string_view name) {
  auto named = [name](const char *option) { return name == option; };
  return IsFlag(name) || IsRepeatable(name) ||
         std::any_of(std::begin(others), std::end(others), named) ||
         std::any_of(std::begin(settings), std::end(settings),
                     [&](const Setting &s) { return named(s.name); }) ||
         std::any_of(std::begin(texts), std::end(texts),
                     [&](const TextOption &t) { return named(t.name); });
}

// "--seconds=5" gives "--seconds"; without "=" find yields npos and the whole argument is the
// name.
std::string_view OptionName(std::string_view arg) { return arg.substr(0, arg.find('=')); }

// Needs something after the dashes, so a lone "--" is not an option but the end-of-options mark.
bool IsLongOption(std::string_view arg) { return arg.size() > 2 && arg.substr(0, 2) == "--"; }

// No method means no setting applies, so any run setting given without --method is refused by
// CheckCombination; LM falls out of the switch to the last return.
bool AppliesTo(const Setting &setting, std::optional<RunMethod> method) {
  if (!method) return false;
  switch (*method) {
    case RunMethod::CG:
      return setting.cg;
    case RunMethod::SA:
      return setting.sa;
    case RunMethod::LM:
      break;
  }
  return setting.lm;
}

// Joins the methods a setting belongs to: --tolerance gives "cg or lm".
std::string MethodsOf(const Setting &setting) {
  std::string list;
  for (const auto &[on, name] :
       {std::pair{setting.cg, "cg"}, {setting.sa, "sa"}, {setting.lm, "lm"}}) {
    if (!on) continue;
    if (!list.empty()) list += " or ";
    list += name;
  }
  return list;
}

// Splits at the first x or X: "700x600" gives width 700 and height 600, each required to be a
// whole number from 1 to kMaxExportPixels.
bool ReadSize(std::string_view text, int &width, int &height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  return ReadWholeNumber(text.substr(0, x), width) && ReadWholeNumber(text.substr(x + 1), height) &&
         width >= 1 && height >= 1 && width <= kMaxExportPixels && height <= kMaxExportPixels;
}

// LO:HI, either side empty for an open end.
bool ReadRange(std::string_view text, std::pair<double, double> &range) {
  // Each side goes to ReadFitRange; range is written even when the read fails, and callers use it
  // only on true.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const FitRangeRead read = ReadFitRange(text.substr(0, colon), text.substr(colon + 1));
  range = {read.lo, read.hi};
  return read.problem.empty();
}

// Case-sensitive, so "out.JSON" does not count as a .json name.
bool EndsWith(const std::string &text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "X,Y", "X,Y,SIGMA" or "X,Y,LOW,HIGH", columns counted from 1.
std::optional<DataColumns> ReadColumns(std::string_view text) {
  std::vector<int> numbers;
  for (std::size_t start = 0;;) {
    // The text is cut at each comma and every piece must be a whole number from 1 to 10000; min
    // makes the last piece run to the end of the text.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    int column = 0;
    if (!ReadWholeNumber(text.substr(start, comma - start), column) || column < 1 || column > 10000)
      return std::nullopt;
    // Stored counted from 0: "1,2,4" gives x 0, y 1 and a sigma column 3.
    numbers.push_back(column - 1);
    if (comma == text.size()) break;
    start = comma + 1;
  }
  // Two numbers leave the error bars at the DataColumns defaults; three mean a sigma column, four
  // the low and high ends.
  if (numbers.size() < 2 || numbers.size() > 4) return std::nullopt;
  DataColumns columns;
  columns.x = numbers[0];
  columns.y = numbers[1];
  if (numbers.size() == 3) {
    columns.errors = ErrorBars::sigma;
    columns.low = numbers[2];
  } else if (numbers.size() == 4) {
    columns.errors = ErrorBars::lowHigh;
    columns.low = numbers[2];
    columns.high = numbers[3];
  }
  return columns;
}

// TERM.NAME=LO:HI, TERM counted from 1; which parameter NAME is, the fit says.
std::string ReadBound(const std::string &entry, BoundOption &bound) {
  const auto invalid = [&entry](const std::string &why) {
    return "invalid --bound '" + entry + "': " + why;
  };
  const std::size_t equals = entry.find('=');
  // The dot is looked for only before "=", so the decimal point in "1.FWHM=0.5:2" is not taken for
  // the term's dot.
  const std::size_t dot = entry.substr(0, equals).find('.');
  if (equals == std::string::npos || dot == std::string::npos)
    return invalid("give TERM.NAME=LO:HI, the term counted from 1");
  int term = 0;
  // "2.FWHM=0:1.5" gives equals at 6, dot at 1, term 2 (stored below as 1), name "FWHM" and the
  // range "0:1.5".
  if (!ReadWholeNumber(std::string_view(entry).substr(0, dot), term) || term < 1)
    return invalid("the term is a whole number from 1");
  // Whether the term and the name exist is left to the fit, which the parser does not have.
  bound.name = std::string(Trimmed(std::string_view(entry).substr(dot + 1, equals - dot - 1)));
  if (bound.name.empty()) return invalid("no parameter named");
  std::pair<double, double> range;
  if (!ReadRange(std::string_view(entry).substr(equals + 1), range))
    return invalid("give LO:HI, numbers with LO not above HI, either side may be empty");
  bound.entry = entry;
  bound.term = term - 1;
  bound.lower = range.first;
  bound.upper = range.second;
  return {};
}

// Reads the option values; the checks of how they go together follow.
std::string ReadValues(const std::map<std::string, std::string> &values,
                       const std::map<std::string, std::vector<std::string>> &repeated,
                       BatchOptions &options) {
  // The values are read in this fixed order, so when several are bad only the first one met is
  // reported.
  for (const TextOption &option : texts) {
    if (auto it = values.find(option.name); it != values.end()) options.*option.field = it->second;
  }
  // Whether a setting is in range is for the run to say, as the run
  // dialogs do; here it must be one number.
  for (const Setting &setting : settings) {
    const auto it = values.find(setting.name);
    if (it == values.end()) continue;
    if (setting.real) {
      double value = 0;
      if (!ReadWholeNumber(it->second, value) || !std::isfinite(value))
        return "invalid " + std::string(setting.name) + " '" + it->second + "': give a number";
      options.*setting.real = value;
    } else {
      int value = 0;
      if (!ReadWholeNumber(it->second, value))
        return "invalid " + std::string(setting.name) + " '" + it->second +
               "': give a whole number";
      options.*setting.integer = value;
    }
  }
  options.helpParameters = values.count("--help-parameters") > 0;
  // --parameters may hold an empty text, the one option ParseBatchOptions lets through without a
  // value; --guess stays text for the guess to read.
  if (auto it = values.find("--parameters"); it != values.end()) options.parameters = it->second;
  if (auto it = values.find("--guess"); it != values.end()) options.guess = it->second;
  if (auto it = values.find("--method"); it != values.end()) {
    const std::string &method = it->second;
    options.method = MethodNamed(method);
    if (!options.method) return "unknown method '" + method + "' (use cg, sa or lm)";
  }
  if (auto it = values.find("--columns"); it != values.end()) {
    options.columns = ReadColumns(it->second);
    if (!options.columns)
      return "invalid --columns '" + it->second +
             "': give X,Y, X,Y,SIGMA or X,Y,LOW,HIGH, columns counted from 1";
  }
  if (auto it = values.find("--seconds"); it != values.end()) {
    double seconds = 0;
    // Seconds must be finite and above 0; RunBatchFit and the guess timer later clamp the value to
    // 1e9.
    if (!ReadWholeNumber(std::string_view(it->second), seconds) || !std::isfinite(seconds) ||
        seconds <= 0)
      return "invalid --seconds '" + it->second + "': give a number of seconds greater than 0";
    options.seconds = seconds;
  }
  // Each word maps to one weighting constant; any other word, a different letter case included, is
  // refused.
  if (auto it = values.find("--weights"); it != values.end()) {
    if (it->second == "none")
      options.weights = kWeightsNone;
    else if (it->second == "bars")
      options.weights = kWeightsBars;
    else if (it->second == "poisson")
      options.weights = kWeightsPoisson;
    else
      return "unknown --weights '" + it->second + "' (use none, bars or poisson)";
  }
  if (auto it = values.find("--errors"); it != values.end()) {
    if (it->second == "scaled")
      options.errors = kErrorsScaled;
    else if (it->second == "absolute")
      options.errors = kErrorsAbsolute;
    else
      return "unknown --errors '" + it->second + "' (use scaled or absolute)";
  }
  if (auto it = values.find("--range"); it != values.end()) {
    std::pair<double, double> range;
    if (!ReadRange(it->second, range))
      return "invalid --range '" + it->second + "': give LO:HI, numbers, either side may be empty";
    options.range = range;
  }
  // Entries are read in the order given, and the first bad one ends the parse with its own
  // message.
  if (auto it = repeated.find("--bound"); it != repeated.end()) {
    for (const std::string &entry : it->second) {
      BoundOption bound;
      if (std::string why = ReadBound(entry, bound); !why.empty()) return why;
      options.bounds.push_back(std::move(bound));
    }
  }
  // Width and height are written in place, so without --size they keep the values BatchOptions
  // starts with.
  if (auto it = values.find("--size"); it != values.end()) {
    if (!ReadSize(it->second, options.width, options.height))
      return "invalid --size '" + it->second + "': give WIDTHxHEIGHT in pixels, each 1 to " +
             std::to_string(kMaxExportPixels);
  }
  return {};
}

// The rules are tried in order and the first that fails is the message, so the order decides which
// complaint is seen when several apply.
std::string CheckCombination(const BatchOptions &o,
                             const std::map<std::string, std::string> &values) {
  const bool run = o.method.has_value();
  if (run && o.fit.empty()) return "--method needs --fit, the fit to run";
  for (const Setting &setting : settings) {
    // A setting for another method is refused: "--tolerance 1e-6 --method sa" yields "--tolerance
    // applies to --method cg or lm".
    if (!setting.GivenIn(o)) continue;
    if (!AppliesTo(setting, o.method))
      return std::string(setting.name) + " applies to --method " + MethodsOf(setting);
  }
  if (o.seconds && !run && !o.guess) return "--seconds needs --method or --guess";
  // --help-parameters returns here, so it escapes every later rule, "nothing to do" included.
  if (o.helpParameters) {
    if (o.formula.empty() && o.type.empty() && o.fit.empty())
      return "--help-parameters needs --formula, --type or --fit";
    return {};
  }
  // A fit that is named but given nothing to do is refused rather than ignored.
  if (!o.fit.empty() && !run && o.data.empty() && o.formula.empty() && !o.weights && !o.range &&
      !o.errors && o.bounds.empty())
    return "--fit needs --method (to run it), --data (to make it), --formula (to give it one) "
           "or --weights, --range, --errors or --bound";
  if (!o.data.empty() && (o.fit.empty() || (o.type.empty() && o.formula.empty())))
    return "--data needs --fit (the new fit's name) and --type (its model type) or --formula";
  if (!o.type.empty() && !o.formula.empty()) return "--type and --formula cannot both be given";
  if (o.parameters && o.guess) return "--guess and --parameters cannot both be given";
  // --type and --columns describe the fit made from a data file, so they are refused without
  // --data.
  if (o.data.empty() && (!o.type.empty() || o.columns))
    return std::string(!o.type.empty() ? "--type" : "--columns") + " needs --data";
  if (o.data.empty() && o.formula.empty() && (o.parameters || o.guess))
    return std::string(o.parameters ? "--parameters" : "--guess") + " needs --data or --formula";
  if (!o.formula.empty() && o.fit.empty())
    return "--formula needs --fit, the fit it makes or changes";
  // Only a fit made from --data has its name length checked; a name that finds an existing fit is
  // not limited here.
  if (!o.data.empty() && o.fit.size() > kMaxFitNameBytes)
    return "the fit name is longer than " + std::to_string(kMaxFitNameBytes) + " bytes";
  // The message names the first given of --weights, --range, --errors and --bound, in that order.
  if ((o.weights || o.range || o.errors || !o.bounds.empty()) && o.fit.empty())
    return std::string(o.weights  ? "--weights"
                       : o.range  ? "--range"
                       : o.errors ? "--errors"
                                  : "--bound") +
           " needs --fit, the fit it applies to";
  if (!o.report.empty() && !IsJsonReport(o.report) && !EndsWith(o.report, ".txt"))
    return "cannot write the report as '" + o.report + "': use a name ending in .json or .txt";
  // --size is looked up in the raw values, because width and height always hold a number and
  // cannot show whether it was given.
  if (values.count("--size") && o.exportGraph.empty()) return "--size needs --export-graph";
  if (!o.exportGraph.empty() && GraphFormatOf(o.exportGraph) == GraphFormat::None)
    return "cannot export the graph as '" + o.exportGraph +
           "': use a name ending in .png, .svg "
           "or .pdf";
  // Every other use must lead to a run or a written file.
  if (!run && o.save.empty() && o.exportCsv.empty() && o.exportGraph.empty() && o.report.empty())
    return "nothing to do: give --method, --save, --export-csv, --export-graph or --report";
  return {};
}

}  // namespace

// Any recognised long option before a "--", with or without "=value", makes the command line a
// scripted one. A document path alone, short options or options after "--" do not: "pelko -- --fit
// a" is not scripted.
bool IsBatchCommandLine(const std::vector<std::string> &args) {
  for (const std::string &arg : args) {
    if (arg == "--") return false;
    if (IsLongOption(arg) && IsOption(OptionName(arg))) return true;
  }
  return false;
}

BatchParse ParseBatchOptions(const std::vector<std::string> &args) {
  BatchParse parse;
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<std::string>> repeated;
  bool optionsEnded = false;
  // fail stores the message and returns a copy of parse, so each error path is a single return.
  auto fail = [&parse](std::string why) {
    parse.error = std::move(why);
    return parse;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // The first "--" ends the options; every later argument is taken as the document, even a
    // second "--" or one starting with "-".
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" has size 1 and falls through to be a document name; short options such as "-v"
    // are checked whole and are unknown.
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      const std::string name(IsLongOption(arg) ? OptionName(arg) : arg);
      if (!IsOption(name)) return fail("unknown option '" + name + "' for scripted use");
      if (IsFlag(name)) {
        // "--help-parameters=x" is refused because the name is shorter than the argument.
        if (name.size() < arg.size()) return fail("option '" + name + "' takes no value");
        if (!values.emplace(name, std::string()).second)
          return fail("option '" + name + "' is given twice");
        continue;
      }
      std::string value;
      // A value comes after "=" or from the next argument, whatever that argument starts with, so
      // "--range -5:5" takes "-5:5" as the range.
      if (name.size() < arg.size()) {
        value = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return fail("option '" + name + "' needs a value");
      }
      // Only --parameters accepts an empty value, as "--parameters="; an empty --fit or --data
      // would otherwise look absent to the later checks.
      if (value.empty() && name != "--parameters")
        return fail("option '" + name + "' needs a value");
      // Repeatable options gather their values in order; any other option given twice is an error
      // rather than the later value winning.
      if (IsRepeatable(name))
        repeated[name].push_back(value);
      else if (!values.emplace(name, value).second)
        return fail("option '" + name + "' is given twice");
      continue;
    }
    // An empty name, as from a script's unset variable, is no "new
    // document": the outputs would take a blank one.
    if (arg.empty()) return fail(kEmptyDocumentName);
    // Only one document path is accepted; a second is an error that names both.
    if (!parse.options.document.empty())
      return fail("only one document can be opened ('" + parse.options.document + "', '" + arg +
                  "')");
    parse.options.document = arg;
  }
  // Values are read only after every argument is sorted, so a bad value is reported before any
  // combination check, whatever the argument order.
  if (std::string why = ReadValues(values, repeated, parse.options); !why.empty()) return fail(why);
  if (std::string why = CheckCombination(parse.options, values); !why.empty()) return fail(why);
  return parse;
}

// Case-sensitive suffix test; CheckCombination and the report writing both use it to choose JSON
// over text.
bool IsJsonReport(const std::string &path) { return EndsWith(path, ".json"); }

std::string BatchHelpText() {
  // The text is written by hand, not built from the option tables or checks, so an option or
  // message changed above must be changed here as well.
  return "\n"
         "Scripted use, without a window (Qt's options do not apply):\n"
         "pelko [FILE] OPTION...\n"
         "  --fit NAME            the fit to run: its name, or its index counted from 0\n"
         "  --method cg|sa|lm     run conjugate gradients, simulated annealing or\n"
         "                        Levenberg-Marquardt on the fit\n"
         "  --seconds N           stop the run after N seconds, as Stop does; also\n"
         "                        the fits of a --guess count 'auto', which keeps\n"
         "                        the best count fitted by then\n"
         "  --increment X         cg: the first step of the line search\n"
         "  --tolerance X         cg, lm: the tolerance that ends the run\n"
         "  --variation X         sa: the largest change of a parameter in one move\n"
         "  --temperature X       sa: the starting temperature\n"
         "  --total-steps N       sa: the sweeps of the run\n"
         "  --cooling-steps N     sa: the sweeps between coolings\n"
         "  --max-iterations N    lm: the steps of the run\n"
         "  --weights none|bars|poisson  weight the fit by its error bars, as\n"
         "                        counts (sigma = sqrt(y), 1 below 1), or not\n"
         "  --errors scaled|absolute\n"
         "                        standard errors scaled by the reduced chi-square\n"
         "                        (scaled), or not, for error bars that are true\n"
         "                        standard deviations (absolute)\n"
         "  --range LO:HI         fit only the points with LO <= x <= HI; either\n"
         "                        side may be empty\n"
         "  --bound TERM.NAME=LO:HI  keep a parameter within LO and HI in every run\n"
         "                        (either side may be empty): NAME as the Function\n"
         "                        dialog names it, in term TERM counted from 1\n"
         "                        ('1.FWHM=0:2'); may be given for several\n"
         "  --data FILE           make the fit --fit NAME from a data file: numbers\n"
         "                        apart by tabs, commas, semicolons or blanks, decimal\n"
         "                        points or commas; headers and comments skipped\n"
         "  --columns X,Y[,S|,L,H]  its columns, from 1: x, y and the error bar's\n"
         "                        sigma or low and high ends (default: x y, three\n"
         "                        columns x y sigma, four x y low high)\n"
         "  --type TYPE           its model type, by name (Gauss, ...) or index\n"
         "  --formula TEXT        its model as a formula of x and named parameters\n"
         "                        ('A*exp(-x/tau) + c'), the parameters in the order\n"
         "                        their names first appear; without --data it makes\n"
         "                        the document's fit --fit NAME a fit of the formula\n"
         "  --help-parameters     print the parameters' names of --formula, --type or\n"
         "                        --fit, one term per line, in the order --parameters\n"
         "                        takes their values, and do nothing else\n"
         "  --parameters TEXT     its parameters as in the Function dialog: one term\n"
         "                        per line (ten values at most), '#' after a value\n"
         "                        keeps it fixed\n"
         "  --guess TEXT          its parameters guessed from the data instead: for\n"
         "                        Peaks a shape list ('Gauss*2, Linear'; a count may\n"
         "                        be 'auto', chosen by BIC), for other types the\n"
         "                        number of terms ('auto' for Gauss, Lognormal and\n"
         "                        Poisson)\n"
         "  --save FILE           save the document afterwards\n"
         "  --export-csv FILE     write every fit as CSV\n"
         "  --export-graph FILE   draw the graph into FILE.png, FILE.svg or FILE.pdf\n"
         "  --size WxH            the graph's size in pixels (700x600)\n"
         "  --report FILE         write every fit's statistics, parameters with\n"
         "                        standard errors, peak quantities and correlations\n"
         "                        to FILE.json, or as tab-separated text to FILE.txt\n"
         "A run reports its progress once a second and its outcome on standard\n"
         "error, and writes the fitted parameters to standard output. Exit status:\n"
         "0 done, 1 the run could go no further (its error is not a finite number,\n"
         "no descent was possible, or the fit is too large for lm), 2 bad options,\n"
         "settings or files, 3 an lm run stopped at its iteration limit\n"
         "(--max-iterations) before it converged.\n";
}
