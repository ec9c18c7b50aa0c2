/*
 * Sets up and runs the whole program against an office built for fault tests. Tests then compare
 * what the run left on disk and what the screen showed. `WriteFaultOffice` lays out "old", "new"
 * and "bin" below a root. `RunFaultOffice` starts the program there with stages that fix the two
 * roots and enable every option, over a file system the caller supplies. It uses a
 * `WatchingConsole` that collects every error text on the screen whenever it changes or input is
 * awaited. When the typed keys run out, the console answers each prompt itself, up to a limit.
 * `ReadTree`, `TreeDiff` and `ReadFirmList` turn the resulting files into values a test can
 * compare.
 */
#include "support/fault_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "run/context.h"
#include "app/program.h"
#include "firms/detect_firms.h"
#include "firms/firm_list.h"
#include "firms/unfinished_firm.h"
#include "platform/clock.h"
#include "support/key_script.h"
#include "support/demo_office.h"
#include "support/fixture.h"
#include "text/cp852.h"
#include "transfer/firm_loop.h"
#include "transfer/global_data.h"

namespace qz::fixture {

namespace fs = std::filesystem;

namespace {

Text Cp(const std::string& utf8) { return Utf8ToCp852(utf8); }

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += Cp(l) + "\r\n";
  return out;
}

std::string Records(std::size_t size, int count, uint8_t seed) {
  std::string out;
  // Each record gets `seed + i`, so consecutive records differ; the seed wraps as an 8-bit value.
  for (int i = 0; i < count; ++i) out += PatternRecord(size, static_cast<uint8_t>(seed + i)).str_bytes();
  return out;
}

// Annual settings as the plain firms of the demo office have them, with
// December approved and no VAT proportion, so nothing is asked about them.
std::string AnnualSettings(int year) {
  Record r1(512);
  // Open month 13 in byte 3; the field at 416 is 1 for year 2019 and 12 otherwise.
  r1.U8(2, 12).U8(3, 13).U8(4, 3).U16(416, static_cast<uint16_t>(year == 2019 ? 1 : 12));
  Record r2(512);
  Record r3(512);
  r3.Real(2, 1500.25);
  return JoinRecords({r1, r2, r3});
}

// A firm with a file for every item of a firm's conversion.
void WriteFullFirm(const demo::OfficeWriter& w, const std::string& f) {
  // Always writes "old/ALFA", whatever `f` is, so `f` must be "old/ALFA/" for all files to share
  // one directory.
  demo::WritePlainFirm(w, "old", "ALFA", "Alfa s.c.");
  w.Write(f + "2019_ROK.REK", AnnualSettings(2019));
  w.Write(f + "2019vJ17.REK", Records(512, 1, 1));
  w.Write(f + "2019kol2.rek", Records(256, 2, 2));
  w.Write(f + "2019ZAL.REK", Records(1024, 1, 3));
  w.Write(f + "DANE_PR8.REK", Records(2048, 2, 4));
  w.Write(f + "DANE_PF8.REK", Records(352, 2, 5));
  w.Write(f + "UMOWY.INI", Lines({"[UMOWY]", "OKRES=nieokreślony"}));
  w.Write(f + "2019p5.13", Records(13952, 1, 6));
  w.Write(f + "2019_p28.rek", Records(13952, 1, 7));
  w.Write(f + "baza_ad8.rek", Records(480, 2, 8));
  w.Write(f + "baza_sp8.rek", Records(160, 2, 9));
  w.Write(f + "baza_za8.rek", Records(160, 2, 10));
  w.Write(f + "Notatnik.txt", Lines({"Zadzwonić do klienta"}));
  w.Write(f + "Notatka.txt", Lines({"Notatka"}));
  w.Write(f + "Notes.txt", Lines({"Notes"}));
  w.Write(f + "BAZA_PP8.REK", Records(432, 2, 11));
  w.Write(f + "EXTRA.DAT", "extra");
  w.Write(f + "A.DAT", "renamed on the way");
  w.Write(f + "2019_lp.cc", Records(2048, 1, 12));
  w.Write(f + "ZUS_PEL.INI", Lines({"[ZUS]", "KOD=0510"}));
  w.Write(f + "ESTUJ.REK", Records(768, 2, 13));
  w.Write(f + "BAZA_PP8.INI", Lines({"[PRZELEW]", "BANK=1"}));
  w.Write(f + "BAZA_DW8.REK", Records(784, 1, 14));
  w.Write(f + "ODS_ZOB.REK", Records(200, 2, 15));
  w.Write(f + "AUTOV26.REK", Records(320, 2, 16));
  w.Write(f + "2019K880.1", Records(400, 3, 17));
  w.Write(f + "2019K880.2", Records(400, 2, 18));
  w.Write(f + "2019SP.1", Records(48, 2, 19));
  w.Write(f + "2019WP2.REK", Records(10176, 1, 20));
  w.Write(f + "2019UZ3.REK", Records(552, 1, 21));
  w.Write(f + "2019_NK8.REK", Records(848, 1, 22));
  // One 896-byte record followed by two 448-byte records in the same file.
  w.Write(f + "2019D401.001", Records(896, 1, 23) + Records(448, 2, 24));
  w.Write(f + "dokument.rek", Lines({"OT 1/2018"}));
  w.Write(f + "srodki.rek", Records(39771, 1, 25));
  w.Write(f + "wyposaz.rek", Records(39771, 1, 26));
  w.Write(f + "st.cnf", Records(3837, 1, 27));
  w.Write(f + "stbazy.rek", Record(367).Str(51, 12, "MASZYNY").str_bytes());
  w.Write(f + "MASZYNY.REK", Records(39771, 1, 28));
  w.Write(f + "trasa.cel", "cel");
  w.Write(f + "cel1.rek", "cel1");
  w.Write(f + "a.trs", "trs");
  w.Write(f + "tras1.rek", "tras1");
  w.Write(f + "km.cnf", Records(2395, 1, 29));
  w.Write(f + "adresy.rek", Records(557, 1, 30));
  w.Write(f + "samochod.rek", Records(704, 1, 31));
  // Two files in a "_2019" subdirectory of the firm.
  w.Write(f + "_2019/a.kst", Records(572, 1, 32));
  w.Write(f + "_2019/b.wyj", Records(128, 2, 33));
  w.Write(f + "km__1.rek", "km");
  w.Write(f + "km191.rek", "km19");
  w.Write(f + "rur_import.xml", Lines({"<import/>"}));
}

// The log's error colour (light red) and an error box's white on red.
constexpr uint8_t kLogError = 0x0C;
constexpr uint8_t kBoxError = 0x4F;

std::string Trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  // An all-blank string gives an empty result.
  if (b == std::string::npos) return std::string();
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Takes only the first record, so the script must yield at least one.
InputRecord Key(std::string_view script) { return ParseKeyScript(script).front(); }

}  // namespace

void WriteFaultOffice(const std::string& root) {
  demo::OfficeWriter w(root);
  demo::WriteProgramDirectory(w, "old");
  WriteFullFirm(w, "old/ALFA/");
  demo::WritePlainFirm(w, "old", "BETA", "Beta");
  demo::WritePlainFirm(w, "old", "KAPPA", "Kappa");
  w.Write("old/SPISFIRM.DAT", demo::FirmListRecord("Alfa s.c.", "ALFA", "pierwsza") +
                                  demo::FirmListRecord("Kappa", "KAPPA", "już przeniesiona") +
                                  demo::FirmListRecord("Beta", "BETA", "druga"));
  // Names the firm files written as "EXTRA.DAT" and "A.DAT"; the second line pairs "A.DAT" with
  // "B.DAT" via '>'.
  w.Write("bin/qz18-19.LST", Lines({"EXTRA.DAT", "A.DAT>B.DAT"}));
  // The new list shares only KAPPA with the old one; each firm in it gets a 256-byte
  // `_qz_rur.rek`.
  w.Write("new/SPISFIRM.DAT", demo::FirmListRecord("Abc", "ABC", "stara") +
                                  demo::FirmListRecord("Kappa", "KAPPA", "już przeniesiona") +
                                  demo::FirmListRecord("Zeta", "ZETA", "stara"));
  for (const char* dir : {"ABC", "KAPPA", "ZETA"}) {
    w.Write(std::string("new/") + dir + "/_qz_rur.rek", Records(256, 1, 40));
  }
  w.Write("new/#BIN990/KOLORY.QZ", "stare kolory");
}

WatchingConsole::WatchingConsole(VirtualClock* clock, bool answer_no, int max_answers)
    : HeadlessConsole(clock), answer_no_(answer_no), max_answers_(max_answers) {}

void WatchingConsole::Watch() {
  const Screen& s = screen();
  // The screen generation skips a rescan when nothing has changed since the last one.
  if (s.generation() == watched_generation_) return;
  watched_generation_ = s.generation();
  // A log row with text in the error colour counts whole (an entry may name
  // its file before the error text that follows it), joined with the rows
  // an error line too long for its row goes on on; of an error box only the
  // box's own cells count.
  auto log_error_row = [&s](int row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (s.AttrAt(col, row) == kLogError && s.At(col, row).ch != ' ') return true;
    }
    return false;
  };
  std::string pending;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (log_error_row(row)) {
      // Only the first 79 columns count; a non-blank 79th column means the text runs on to the
      // next row.
      Text text = s.RowText(row).substr(0, 79);
      pending += Cp852GlyphsToUtf8(text);
      bool full = text.back() != ' ';
      // Rows are joined without a separator until a row is not full, the screen ends, or the next
      // row has no error text. An error filling row 10 and going on in row 11 becomes one entry.
      if (!full || row == Screen::kRows || !log_error_row(row + 1)) {
        std::string line = Trimmed(pending);
        // Texts of one character or less are dropped.
        if (line.size() > 1) errors_.insert(line);
        pending.clear();
      }
      continue;
    }
    // Takes every maximal run of box-error cells in the row, so a row can give several texts.
    int col = 1;
    while (col <= Screen::kCols) {
      if (s.AttrAt(col, row) != kBoxError) {
        ++col;
        continue;
      }
      int start = col;
      while (col <= Screen::kCols && s.AttrAt(col, row) == kBoxError) ++col;
      Text run = s.RowText(row).substr(static_cast<std::size_t>(start - 1),
                                       static_cast<std::size_t>(col - start));
      std::string text = Trimmed(Cp852GlyphsToUtf8(run));
      if (text.size() > 1) errors_.insert(text);
    }
  }
}

void WatchingConsole::Present() { Watch(); }

bool WatchingConsole::ShowedError(const std::string& fragment) const {
  for (const std::string& e : errors_) {
    if (e.find(fragment) != std::string::npos) return true;
  }
  return false;
}

InputRecord WatchingConsole::Answer() {
  const Screen& s = screen();
  std::string row = s.RowUtf8(s.cursor_row());
  std::string all = s.Dump();
  // The cursor row is matched against the known prompts in this order before the whole screen is
  // checked.
  if (row.find("Z(n)/W(a)") != std::string::npos) return Key("w");
  if (row.find("(B/N/A)") != std::string::npos) return Key("n");
  if (row.find("(T/N/W)") != std::string::npos) return Key("t");
  // Only when asked to answer no, and only if both choices appear anywhere on the screen.
  if (answer_no_ && all.find("Nie") != std::string::npos && all.find("Tak") != std::string::npos) {
    return Key("n");
  }
  return Key("Enter");
}

bool WatchingConsole::ReadInput(InputRecord* out) {
  if (HeadlessConsole::ReadInput(out)) return true;
  // Answers only after `WaitForInput` armed the console; clearing it here gives at most one answer
  // per wait.
  if (!armed_) return false;
  armed_ = false;
  // Exceeding `max_answers_` aborts the run with an exception, which `RunFaultOffice` records as
  // the failure.
  if (++answers_ > max_answers_) throw std::runtime_error("the run keeps asking");
  *out = Answer();
  return true;
}

void WatchingConsole::WaitForInput(int ms) {
  Watch();
  // Every wait is recorded and passed to `on_wait` before deciding, even when typed keys remain.
  waits_.push_back(screen().Dump());
  if (on_wait) on_wait(waits_.back());
  // With typed keys left, the base console waits as usual; otherwise the next `ReadInput` supplies
  // an answer.
  if (pending() > 0) {
    HeadlessConsole::WaitForInput(ms);
    return;
  }
  armed_ = true;
}

FaultRun RunFaultOffice(const std::string& root, FileSystem& fs, const FaultRunOptions& options) {
  VirtualClock clock;
  WatchingConsole console(&clock, options.answer_no);
  if (!options.keys.empty()) console.Type(options.keys);
  console.on_wait = options.on_wait;
  ProcessInfo process;
  process.program_path = Cp(root + "/bin/qz18-19");
  // The second argument is the new installation's root, with a trailing '/'.
  process.args = {process.program_path, Cp(root + "/new/")};
  Platform platform{fs, console, clock, process};
  Context ctx(platform);

  Stages stages;
  stages.run_wizard = [&](Context& c) {
    c.run.paths.source_root = Cp(root + "/old/");
    c.run.paths.target_root = Cp(root + "/new/");
    RunOptions& o = c.run.options;
    // Sets every option mask; the wizard always returns true.
    o.global_items = 0x07FF;
    o.firm_items = 0xFFFF;
    o.entries_2019 = 0xFFFF;
    o.module_items = 0xFFFF;
    o.start_items = 0xFFFF;
    o.hide_converted = options.hide_converted;
    return true;
  };
  stages.transfer_global_data = [](Context& c) { TransferGlobalData(c); };
  stages.run_firm_transfers = [](Context& c) {
    RunFirmTransfers(c, [](FirmsEnv& env, FirmTable& table) {
      DetectFirms(env, table);
      // Firm transfers go ahead only when detection found at least one firm.
      return table.count() > 0;
    });
  };

  FaultRun run;
  try {
    run.exit_code = RunProgram(ctx, stages);
  } catch (const std::exception& e) {
    run.failure = e.what();
  }
  run.errors = console.errors();
  run.waits = console.waits();
  run.answers = console.answers();
  run.last_screen = console.screen().Dump();
  return run;
}

Tree ReadTree(const std::string& dir, const std::string& root) {
  Tree out;
  // A missing directory gives an empty tree.
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = fs::relative(e.path(), dir).string();
    if (e.is_directory()) {
      // Directories appear as "<dir>", so empty directories also show up in a comparison.
      out[rel] = "<dir>";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    // An empty `root` would be found at every position and never end the loop. Replacing the root
    // path lets trees written under different roots compare equal.
    if (!root.empty()) {
      for (std::size_t at = bytes.find(root); at != std::string::npos; at = bytes.find(root, at)) {
        bytes.replace(at, root.size(), "<root>");
      }
    }
    out[rel] = bytes;
  }
  return out;
}

std::vector<std::string> TreeDiff(const Tree& a, const Tree& b) {
  std::vector<std::string> out;
  // Marks "-" for names only in `a`, "~" for changed contents, and "+" (from the second loop) for
  // names only in `b`.
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end()) {
      out.push_back("-" + name);
    } else if (it->second != bytes) {
      out.push_back("~" + name);
    }
  }
  for (const auto& [name, bytes] : b) {
    if (a.count(name) == 0) out.push_back("+" + name);
  }
  return out;
}

std::vector<std::string> ReadFirmList(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string bytes = s.str();
  std::vector<std::string> out;
  // Only whole records are read; trailing bytes shorter than a record are ignored.
  for (std::size_t off = 0; off + firm_list::kRecordSize <= bytes.size();
       off += firm_list::kRecordSize) {
    ConstBytes b(reinterpret_cast<const uint8_t*>(bytes.data() + off), firm_list::kRecordSize);
    // Each entry is "name/directory" in UTF-8.
    out.push_back(Cp852ToUtf8(FirmName(b)) + "/" + Cp852ToUtf8(FirmDir(b)));
  }
  return out;
}

std::string UnfinishedMarkName() { return kUnfinishedMarkName; }

}  // namespace qz::fixture
