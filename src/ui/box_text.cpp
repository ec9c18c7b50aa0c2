/*
 * Formats the text of message boxes: centring a line, shortening a long file name from the front,
 * and joining lines with carriage returns and splitting them again.
 */
#include "ui/box_text.h"

namespace qz {

Text Centred(TextView line, int width) {
  int n = static_cast<int>(line.size());
  // Odd slack leaves the extra blank on the right. For example, a 5-character line in 38 columns
  // gets (38 - 5) / 2 = 16 leading blanks.
  int pad = n < width ? (width - n) / 2 : 0;
  return Text(static_cast<std::size_t>(pad), ' ') + Text(line);
}

Text NameLine(TextView name, int width) {
  if (static_cast<int>(name.size()) <= width) return Centred(name, width);
  // With width 38, a 50-character name keeps its last 35 characters, which makes 38 with the dots.
  std::size_t keep = width > 3 ? static_cast<std::size_t>(width - 3) : 0;
  return "..." + Text(name.substr(name.size() - keep));
}

Text BoxText(std::initializer_list<Text> lines) {
  Text out;
  bool first = true;
  for (const Text& l : lines) {
    if (!first) out.push_back('\r');
    out += l;
    first = false;
  }
  return out;
}

std::vector<Text> SplitLines(const Text& text) {
  // Starting with one empty line makes an empty text give one line, and a trailing '\r' give a
  // last empty line.
  std::vector<Text> lines(1);
  for (char c : text) {
    if (c == '\r') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

}  // namespace qz
