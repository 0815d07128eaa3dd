#include "forms/datatext.h"

#include "forms/numbertext.h"
#include "pelko/pelkolib.h"

namespace {

// Bytes taken by the first maxChars characters of UTF-8 text.
std::size_t CharPrefix(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool startsChar = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsChar && chars++ == maxChars) return i;
  }
  return text.size();
}

// The lines of a text split at LF; an empty line after a final line end
// counts as a line, as in an edit box.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest(text) {}

  bool Next(std::string_view &line) {
    if (done) return false;
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      line = rest;
      done = true;
    } else {
      line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
    }
    return true;
  }

 private:
  std::string_view rest;
  bool done = false;
};

bool IsPoint(int count) { return count == 2 || count == 4; }

}  // namespace

int ScanDataLine(std::string_view line, double value[4]) {
  line = line.substr(0, CharPrefix(line, kDataLineChars));
  int count = 0;
  std::size_t i = 0;
  while (count < 4) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t end = i;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    // A longer token is cut; its rest is read as the next token.
    std::string_view token = line.substr(i, end - i);
    token = token.substr(0, CharPrefix(token, kDataTokenChars));
    value[count++] = LeadingDouble(token);
    i += token.size();
  }
  return count;
}

void AppendDataLine(std::string &text, const double *value, int count) {
  for (int k = 0; k < count; ++k) {
    if (k > 0) text += "   ";
    text += FormatG(value[k]);
  }
  text += "\r\n";
}

std::string FormatFitData(Cfit &fit) {
  const int n = fit.GetnData();
  std::string text;
  text.reserve(static_cast<std::size_t>(n) * 32);
  for (int i = 0; i < n; ++i) {
    double v[4];
    fit.GetData(i, &v[0], &v[1], &v[2], &v[3]);
    AppendDataLine(text, v, v[2] == 0 && v[3] == 0 ? 2 : 4);
  }
  return text;
}

std::string HalveDataText(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 2 + 2);
  LineReader lines(text);
  std::string_view first, second;
  while (lines.Next(first)) {
    double a[4], b[4];
    const int na = ScanDataLine(first, a);
    // An odd last line is paired with a line past the end, which is empty.
    const int nb = lines.Next(second) ? ScanDataLine(second, b) : 0;
    if (na == nb && IsPoint(na)) {
      for (int k = 0; k < na; ++k) a[k] = (a[k] + b[k]) / 2;
      AppendDataLine(out, a, na);
      continue;
    }
    if (IsPoint(na)) AppendDataLine(out, a, na);
    if (IsPoint(nb)) AppendDataLine(out, b, nb);
  }
  return out;
}

bool ApplyDataText(Cfit &fit, std::string_view text) {
  fit.ClearData();
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    double v[4];
    const int count = ScanDataLine(line, v);
    if (count == 2 && !fit.AddData(v[0], v[1])) return false;
    if (count == 4 && !fit.AddData(v[0], v[1], v[2], v[3])) return false;
  }
  return true;
}
