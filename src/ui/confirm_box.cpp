// The yes/no confirmation: a two-line menu drawn straight into a window.
#include <algorithm>
#include <vector>

#include "platform/keys.h"
#include "text/cp852.h"
#include "ui/box_text.h"
#include "ui/hint_bar.h"
#include "ui/message_box.h"
#include "ui/ui.h"

namespace qz {

namespace {

// The box's own answers, given by its hint bar.
constexpr uint16_t kAnswerYes = cmd::kYes;
constexpr uint16_t kAnswerNo = cmd::kNo;

// Draws a menu line: "~" marks the hot letter; the chosen line in the
// status colour, the other in the window colour with its hot letter lit.
void DrawMenuLine(Ui& ui, Window* window, int row, int width, const Text& marked, bool chosen) {
  const ColourSet& c = ui.colours();
  // `hot` is the index of the '~'. Once the '~' is erased, `hot` is the index of the hot letter in
  // `plain`.
  std::size_t hot = marked.find('~');
  Text plain = marked;
  if (hot != Text::npos) plain.erase(hot, 1);
  // The leading blank shifts the text one column. Written from column 2, the hot letter therefore
  // lands at column 3 + hot.
  Text line = " " + plain;
  // Padding to the full width lets the chosen line's highlight span the whole box. Width is at
  // least 1.
  line.resize(static_cast<std::size_t>(std::max(width, 1)), ' ');
  ui.WriteIn(window, chosen ? c[slot::kStatus] : c[slot::kWindowText], 2, row, line);
  // `hot < plain.size()` skips a '~' that ends the text with no letter after it.
  if (!chosen && hot != Text::npos && hot < plain.size()) {
    ui.WriteIn(window, c[slot::kHotLetter], 3 + static_cast<int>(hot), row, plain.substr(hot, 1));
  }
}

}  // namespace

// Returns true for yes. The box is as wide as the longest line, but never narrower than 7 or wider
// than 76.
bool ConfirmBox(Ui& ui, int x, int y, const Text& text, bool default_yes) {
  const std::vector<Text> lines = SplitLines(text);
  const int count = static_cast<int>(lines.size());
  int width = 7;
  for (const Text& line : lines) width = std::max(width, static_cast<int>(line.size()));
  width = std::min(width, 76);
  // Shifts the box left so its right edge, x + width + 3, stays at or before column 80.
  if (x + width > 77) x = 77 - width;
  // Shifts the box up so its bottom row, y + count + 4, stays at or above row 23.
  if (y + count + 5 > 24) y = 24 - (count + 5);

  const ColourSet& c = ui.colours();
  // Dropping keys typed earlier keeps a stray pending key from answering the question.
  ui.FlushKeys();
  Window* window = ui.OpenBox(Text(), c[slot::kFrame], c[slot::kWindowText], c[slot::kWindowText], true, x, y, x + width + 3, y + count + 4);
  // If the box cannot open, the answer is no.
  if (window == nullptr) return false;
  for (int k = 1; k <= count; ++k) {
    Text line = lines[static_cast<std::size_t>(k - 1)].substr(0, static_cast<std::size_t>(width));
    line.resize(static_cast<std::size_t>(width), ' ');
    ui.WriteIn(window, c[slot::kConfirmText], 2, k, line);
  }
  ui.WriteIn(window, c[slot::kWindowText], 1, count + 1, Text(static_cast<std::size_t>(width + 2), '\xC4'));

  HintBar hints(ui, NewHint("^T - tak", key::kCtrlT, kAnswerYes,
                            NewHint("^N - nie", key::kCtrlN, kAnswerNo)));
  // The default answer is the one highlighted first, and the one Enter takes.
  bool answer = default_yes;
  for (;;) {
    DrawMenuLine(ui, window, count + 2, width, "~T a k", answer);
    DrawMenuLine(ui, window, count + 3, width, "~N i e", !answer);
    ui.SetCurrentWindow(window);
    UiEvent event;
    ui.GetEvent(&event);
    if (event.what == UiEvent::kCommand) {
      if (event.command == kAnswerYes || event.command == kAnswerNo) {
        answer = event.command == kAnswerYes;
        break;
      }
    } else if (event.what == UiEvent::kMouse) {
      // Any mouse event ends the box. Only a left press on the "Tak" row, strictly between the
      // side frames, answers yes; any other press, including one on "Nie", answers no.
      answer = event.buttons == 1 && event.row == y + count + 2 && event.column > x &&
               event.column < x + width + 3;
      break;
    } else if (event.what == UiEvent::kKey) {
      // Enter keeps whichever answer is highlighted.
      if (event.key_code == key::kEnter) break;
      if (event.extended == 0 && (event.ch == 't' || event.ch == 'T')) {
        answer = true;
        break;
      }
      if (event.extended == 0 && (event.ch == 'n' || event.ch == 'N')) {
        answer = false;
        break;
      }
      // With only two lines, Up and Down both flip the highlight. Any other key is ignored and the
      // loop reads again.
      if (event.key_code == key::kUp || event.key_code == key::kDown) answer = !answer;
    }
  }
  hints.Close();
  ui.CloseBox(window);
  // When an observer is set, it receives the question and the answer as "Tak" or "Nie".
  if (RunObserver* observer = ui.observer()) observer->Box(Text(), text, answer ? "Tak" : "Nie");
  return answer;
}

}  // namespace qz
