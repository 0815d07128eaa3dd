/*
 * Reads the text typed for a guess into a GuessRequest of counted items, or into a message for the
 * user. CanGuess checks the model type first. Peaks text goes through ParseShapeList, which splits
 * on commas and checks each entry's shape, count and background rule. Every other type takes one
 * item holding a count or, for the peak types, auto. Each failure returns a request with no items
 * and a message, so a caller checks error before using items.
 */
#include "analysis/guessrequest.h"

#include <cctype>
#include <charconv>

#include "analysis/shapecatalogue.h"

namespace {

// Only leading and trailing white space is dropped, and the view still points into the caller's
// text.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Matches auto in any letter case, such as AUTO or Auto, but nothing around it, so callers trim
// first.
bool IsAuto(std::string_view s) {
  return s.size() == 4 && std::tolower(static_cast<unsigned char>(s[0])) == 'a' &&
         std::tolower(static_cast<unsigned char>(s[1])) == 'u' &&
         std::tolower(static_cast<unsigned char>(s[2])) == 't' &&
         std::tolower(static_cast<unsigned char>(s[3])) == 'o';
}

// A count 1 … kMaxGuessTerms, or 0 for anything else.
int Count(std::string_view s) {
  int n = 0;
  // An empty text, a trailing character as in 2x or 3.5, an overflow, or a value outside 1 …
  // kMaxGuessTerms all give 0. So 0 always means "not a count".
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n < 1 || n > kMaxGuessTerms) return 0;
  return n;
}

// Built once from kMaxGuessTerms, so every message states the current limit.
const std::string countRule =
    "a count is a whole number from 1 to " + std::to_string(kMaxGuessTerms);

GuessRequest ListProblem(std::string message) { return {{}, std::move(message)}; }

GuessRequest ParseShapeList(std::string_view text) {
  GuessRequest request;
  if (Trimmed(text).empty())
    return ListProblem("The shape list is empty; give shapes such as \"Gauss*2, Linear\".");
  bool haveAuto = false;
  bool haveBackground[kShapeCount] = {};
  // The bound is start <= size, so "Gauss," yields a last empty entry and an error, and a text
  // without commas is a single entry.
  for (size_t start = 0; start <= text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view entry = Trimmed(text.substr(start, comma - start));
    start = comma + 1;
    if (entry.empty()) return ListProblem("The shape list has an empty entry.");
    // Without a star, substr(0, npos) keeps the whole entry as the name, and count stays at its
    // default of 1.
    const size_t star = entry.find('*');
    const std::string_view name = Trimmed(entry.substr(0, star));
    RequestItem item;
    item.shape = ShapeFromName(name);
    if (item.shape < 0)
      return ListProblem("Unknown shape \"" + std::string(name) + "\"; the shapes are " +
                         ShapeNameList() + ".");
    if (star != std::string_view::npos) {
      const std::string_view count = Trimmed(entry.substr(star + 1));
      item.autoCount = IsAuto(count);
      item.count = item.autoCount ? 0 : Count(count);
      if (!item.autoCount && item.count == 0)
        return ListProblem("\"" + std::string(entry) + "\": " + countRule + ", or auto.");
    }
    // A background shape needs count 1, so Linear*2 and Linear*auto (count 0) both fail, as does a
    // second entry of the same background shape.
    if (IsBackgroundShape(item.shape)) {
      if (item.count != 1 || haveBackground[item.shape])
        return ListProblem("\"" + std::string(entry) + "\": a background shape is given once.");
      haveBackground[item.shape] = true;
    }
    // The first auto entry is kept; any later one fails, whatever its shape.
    if (item.autoCount && haveAuto) return ListProblem("Only one entry may be counted \"auto\".");
    haveAuto = haveAuto || item.autoCount;
    request.items.push_back(item);
  }
  return request;
}

bool IsPeakType(std::string_view type) {
  return type == "Gauss" || type == "Lognormal" || type == "Poisson";
}

}  // namespace

bool CanGuess(std::string_view type) {
  return type == "Peaks" || IsPeakType(type) || type == "Polynomial" || type == "Exponential" ||
         type == "Power" || type == "Sin" || type == "Formula";
}

GuessRequest ParseGuessRequest(std::string_view type, std::string_view text) {
  if (!CanGuess(type))
    return ListProblem("Guess does not know the model type \"" + std::string(type) + "\".");
  if (type == "Peaks") return ParseShapeList(text);
  const std::string_view count = Trimmed(text);
  RequestItem item;
  // Auto is accepted only for the peak types; for the others the message names the type, as in
  // "the number of Sin terms".
  if (IsAuto(count)) {
    if (!IsPeakType(type))
      return ListProblem("A count of \"auto\" is for peaks; give the number of " +
                         std::string(type) + " terms.");
    item.autoCount = true;
    item.count = 0;
  } else {
    item.count = Count(count);
    // Count gives 0 for zero, negatives and values too large alike. The message adds "or auto"
    // only where auto would be accepted.
    if (item.count == 0)
      return ListProblem("\"" + std::string(count) + "\": give the number of terms; " + countRule +
                         (IsPeakType(type) ? ", or auto." : "."));
  }
  return {{item}, ""};
}
