#include "forms/datafile.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends one line of the file with its separators widened, cut after
// kMaxReadLineChars characters.
void AppendLine(std::string &text, std::string_view line, char separator) {
  std::size_t chars = 0;
  for (const char c : line) {
    const bool startsChar = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (startsChar && chars++ == kMaxReadLineChars) break;
    if (c == separator) {
      text += "   ";
    } else {
      text += c;
    }
  }
  text += "\r\n";
}

}  // namespace

bool IsCsvFileName(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string_view extension = std::string_view(path).substr(dot + 1);
  return extension.size() == 3 && Lower(extension[0]) == 'c' && Lower(extension[1]) == 's' &&
         Lower(extension[2]) == 'v';
}

DataFileStatus ReadDataFile(const std::string &path, std::string &text) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return DataFileStatus::cannotOpen;
  std::ifstream in(path, std::ios::binary);
  if (!in) return DataFileStatus::cannotOpen;
  // Read in pieces and stop beyond the limit, so that a larger file, or a
  // device without an end, is refused without being read whole.
  std::string content;
  char piece[1 << 16];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    content.append(piece, static_cast<std::size_t>(in.gcount()));
    if (content.size() > kMaxDataFileBytes) return DataFileStatus::tooLarge;
  }
  if (in.bad()) return DataFileStatus::cannotOpen;
  const std::size_t size = content.size();

  const char separator = IsCsvFileName(path) ? ',' : '\t';
  text.clear();
  text.reserve(size + size / 4 + 2);
  // Lines end with LF, CR LF or a lone CR (older Mac files).
  std::string_view rest(content);
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\r\n");
    AppendLine(text, rest.substr(0, end), separator);
    if (end == std::string_view::npos) break;
    const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crlf ? 2 : 1));
  }
  // The read that meets the end of the file adds an empty line.
  text += "\r\n";
  return DataFileStatus::read;
}
