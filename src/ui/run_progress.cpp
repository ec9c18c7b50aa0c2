#include "ui/run_progress.h"

#include <algorithm>
#include <string>

#include "text/cp852.h"
#include "ui/ui.h"

namespace qz {

namespace {

constexpr int kStatusRow = 25;

}  // namespace

void RunProgress::Begin(int firm_count, uint64_t total_bytes) {
  if (!active_) base_title_ = ui_.screen().title();
  active_ = true;
  count_ = firm_count;
  number_ = 0;
  total_ = total_bytes;
  done_before_ = 0;
  firm_bytes_ = 0;
  firm_seen_ = 0;
}

void RunProgress::BeginFirm(int number, uint64_t firm_bytes, uint64_t bytes_seen) {
  number_ = number;
  firm_bytes_ = firm_bytes;
  firm_start_seen_ = bytes_seen;
  firm_seen_ = 0;
  Draw();
}

void RunProgress::Update(uint64_t bytes_seen) {
  if (!active_) return;
  firm_seen_ = bytes_seen >= firm_start_seen_ ? bytes_seen - firm_start_seen_ : 0;
  Draw();
}

void RunProgress::EndFirm() {
  done_before_ += firm_bytes_;
  firm_bytes_ = 0;
  firm_seen_ = 0;
  Draw();
}

void RunProgress::End() {
  if (!active_) return;
  active_ = false;
  ui_.screen().SetTitle(base_title_);
  ui_.ClearStatusRow();
}

int RunProgress::Percent() const {
  if (total_ == 0) return number_ > 0 ? 100 : 0;
  // A firm's files may be read more than once (a question re-reads a
  // source); the firm never counts for more than its size.
  uint64_t done = done_before_ + std::min(firm_seen_, firm_bytes_);
  return static_cast<int>(std::min<uint64_t>(done * 100 / total_, 100));
}

Text RunProgress::StatusText() const {
  return " Firma " + std::to_string(number_) + " / " + std::to_string(count_) + " \xB3 " +
         std::to_string(Percent()) + "% danych \xB3 Esc - przerwij";
}

Text RunProgress::Title() const {
  return base_title_ + " - firma " + std::to_string(number_) + " / " + std::to_string(count_) +
         ", " + std::to_string(Percent()) + "%";
}

void RunProgress::Draw() {
  if (!active_ || number_ == 0) return;
  // Drawn only when it changed (or was wiped): every change of the screen
  // makes the log draw its area again instead of moving it.
  Screen& screen = ui_.screen();
  Text row = StatusText();
  row.resize(Screen::kCols, ' ');
  if (screen.RowText(kStatusRow) != row) screen.Write(1, kStatusRow, row, ui_.colours()[10]);
  screen.SetTitle(Title());
}

}  // namespace qz
