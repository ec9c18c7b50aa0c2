// Whole runs of the program on the demonstration office, in-process: a
// preview leaves both installations as they were and foretells what a
// real run then does; a run followed by its undo leaves both
// installations as they were before the run, also when the undo meets a
// fault and is run again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "run/context.h"
#include "app/program.h"
#include "firms/firm_list.h"
#include "support/faulty_file_system.h"
#include "support/headless_console.h"
#include "support/key_script.h"
#include "platform/path_key.h"
#include "platform/native_platform.h"
#include "platform/preview_file_system.h"
#include "run/preview_run.h"
#include "support/child_process.h"
#include "support/demo_office.h"
#include "support/fault_run.h"
#include "support/no_sync_file_system.h"
#include "support/test_env.h"
#include "support/tree_snapshot.h"
#include "text/cp852.h"

namespace qz {
namespace {

namespace stdfs = std::filesystem;
using fixture::DescribeDifference;
using fixture::SnapshotTree;
using fixture::TreeSnapshot;

/// Ends the process (as a power cut or a kill would) at the `nth` file a
/// run creates whose path holds `part`.
class DyingFileSystem : public NoSyncFileSystem {
 public:
  DyingFileSystem(FileSystem& inner, std::string part, int nth)
      : NoSyncFileSystem(inner), part_(std::move(part)), nth_(nth) {}
  int Create(const Text& path, std::unique_ptr<File>* out) override {
    if (path.find(part_) != Text::npos && ++seen_ == nth_) std::_Exit(9);
    return NoSyncFileSystem::Create(path, out);
  }

 private:
  std::string part_;
  int nth_;
  int seen_ = 0;
};

/// A headless console that keeps the screen as it was when the last key
/// was read (the end of a run clears it after).
class KeepingConsole : public HeadlessConsole {
 public:
  bool ReadInput(InputRecord* out) override {
    if (!HeadlessConsole::ReadInput(out)) return false;
    last = screen();
    for (int row = 1; row <= 25; ++row) seen += last.RowUtf8(row) + "\n";
    return true;
  }
  Screen last;
  std::string seen;  ///< every screen a key was read on
};

/// The demonstration office in a temporary directory, and whole runs of
/// the program on it.
struct Office {
  Office() {
    demo::WriteDemoOffice(demo::OfficeWriter(dir.native()));
    stdfs::create_directories(Native("BIN"));
    stdfs::create_directories(Native("TEMP"));
  }
  std::string Native(const std::string& rel) const { return dir.native() + "/" + rel; }
  Text Path(const std::string& rel) const { return dir.path() + WithNativeSeparators(Utf8ToCp852(rel)); }

  /// Both installations ("RUR_2018/...", "RUR_2019/..."), the tool's own
  /// folder left out.
  TreeSnapshot Installations() const {
    TreeSnapshot s;
    for (const char* root : {"RUR_2018", "RUR_2019"}) {
      for (auto& [k, v] : SnapshotTree(Native(root), {"qz18-19"})) s[std::string(root) + "/" + k] = v;
    }
    return s;
  }

  ProcessInfo Process(const std::vector<std::string>& switches) const {
    ProcessInfo process;
    process.program_path = Path("BIN/qz18-19");
    process.args = {process.program_path};
    for (const std::string& s : switches) process.args.push_back(Utf8ToCp852(s));
    process.args.push_back(Path("RUR_2019/"));
    process.env["TEMP"] = Path("TEMP");
    process.env["COMPUTERNAME"] = "STACJA-2";
    return process;
  }

  /// Runs the program with `switches` and the key script `keys` on `on`
  /// (the office's file system by default): the exit code, or -1 when the
  /// keys ran out.
  int Run(const std::vector<std::string>& switches, const std::string& keys, FileSystem* on = nullptr,
          KeepingConsole* with = nullptr) {
    KeepingConsole own;
    KeepingConsole& console = with != nullptr ? *with : own;
    VirtualClock clock(LocalTime{2019, 1, 2, 8, 15, runs++, 0, 3});
    ProcessInfo process = Process(switches);
    Platform platform{on != nullptr ? *on : fs, console, clock, process};
    console.Type(keys);
    int code = -1;
    try {
      code = RunProgram(platform);
    } catch (const ScriptExhausted&) {
    }
    Keep(console);
    return code;
  }

  void Keep(KeepingConsole& console) {
    screen.clear();
    for (int row = 1; row <= 25; ++row) screen += console.last.RowUtf8(row) + "\n";
    title = Cp852ToUtf8(console.screen().title());
    seen = console.seen;
  }

  /// Page 1 with the old installation typed in (and `extra` keys), then
  /// the other pages and F5.
  std::string Wizard(const std::string& extra = "") const {
    return "Ctrl+Y " + QuotedKeyText(Cp852ToUtf8(Path("RUR_2018/"))) + " " + extra + "PgDn PgDn PgDn F5";
  }
  /// A whole first run: the detection's warning, all firms, the annual
  /// settings of 2018 for the bakery, the December and contract notes.
  std::string FirstRun(const std::string& extra = "") const {
    return Wizard(extra) + " Enter F5 \"b\" Enter Enter Enter";
  }
  int Undo() { return Run({"/cofnij"}, "F5 t Enter"); }

  /// The firm list records of the new installation's list, as "name/dir".
  std::vector<std::string> NewFirmList() const { return fixture::ReadFirmList(Native("RUR_2019/SPISFIRM.DAT")); }

  TempDir dir;
  NativeFileSystem real;
  NoSyncFileSystem no_sync{real};
  FaultyFileSystem fs{no_sync};
  std::string screen;  ///< the last screen a key was read on
  std::string seen;    ///< every screen a key was read on
  std::string title;
  int runs = 0;
};

// What changed between two snapshots, as "kind|key|old size|new size"
// lines that a preview's changes give too.
std::set<std::string> ChangesBetween(const Office& o, const TreeSnapshot& before, const TreeSnapshot& after) {
  std::set<std::string> out;
  auto key = [&](const std::string& rel) { return PathKey(o.Path(rel)); };
  std::set<std::string> renamed_to;
  for (const auto& [rel, bytes] : before) {
    auto it = after.find(rel);
    if (it == after.end()) {
      auto moved = after.find(rel + "~");
      if (moved != after.end() && !before.count(rel + "~") && moved->second == bytes) {
        out.insert("renamed|" + key(rel) + "->" + key(rel + "~") + "|" + std::to_string(bytes.size()));
        renamed_to.insert(rel + "~");
      } else {
        out.insert("removed|" + key(rel) + "|" + std::to_string(bytes.size()));
      }
    } else if (it->second != bytes) {
      bool grew = it->second.size() > bytes.size() && it->second.compare(0, bytes.size(), bytes) == 0;
      out.insert(std::string(grew ? "appended|" : "overwritten|") + key(rel) + "|" +
                 std::to_string(bytes.size()) + "|" + std::to_string(it->second.size()));
    }
  }
  for (const auto& [rel, bytes] : after) {
    if (before.count(rel) || renamed_to.count(rel)) continue;
    out.insert(bytes == "<dir>" ? "made|" + key(rel) : "created|" + key(rel) + "|0|" + std::to_string(bytes.size()));
  }
  return out;
}

std::set<std::string> PreviewedChanges(const std::vector<PreviewChange>& changes) {
  std::set<std::string> out;
  for (const PreviewChange& c : changes) {
    const std::string key = PathKey(c.path);
    const std::string sizes = "|" + std::to_string(c.old_size) + "|" + std::to_string(c.new_size);
    switch (c.kind) {
      case PreviewChange::kMadeDir: out.insert("made|" + key); break;
      case PreviewChange::kCreated: out.insert("created|" + key + sizes); break;
      case PreviewChange::kOverwritten: out.insert("overwritten|" + key + sizes); break;
      case PreviewChange::kAppended: out.insert("appended|" + key + sizes); break;
      case PreviewChange::kRenamed:
        out.insert("renamed|" + PathKey(c.from) + "->" + key + "|" + std::to_string(c.new_size));
        break;
      case PreviewChange::kRemoved: out.insert("removed|" + key + "|" + std::to_string(c.old_size)); break;
    }
  }
  return out;
}

TEST(PreviewE2eTest, APreviewChangesNothingAndForetellsWhatTheRunThenDoes) {
  Office o;
  const TreeSnapshot before = o.Installations();
  // The preview, with its report kept for the comparison.
  std::vector<PreviewChange> changes;
  std::vector<PreviewSection> sections;
  {
    HeadlessConsole console;
    VirtualClock clock;
    ProcessInfo process = o.Process({});
    PreviewFileSystem preview(o.fs);
    Platform platform{preview, console, clock, process};
    Context ctx(platform);
    PreviewRun keeper(preview, o.fs);
    keeper.KeepEverything();
    console.Type(o.FirstRun());
    ASSERT_EQ(RunProgram(ctx, DefaultStages(), &keeper), 0);
    changes = keeper.changes();
    sections = keeper.sections();
  }
  ASSERT_EQ(DescribeDifference(before, o.Installations()), "");
  EXPECT_TRUE(stdfs::is_empty(o.Native("TEMP")));

  // The real run, with the same answers.
  ASSERT_EQ(o.Run({}, o.FirstRun()), 0);
  const TreeSnapshot after = o.Installations();
  std::set<std::string> real = ChangesBetween(o, before, after);
  real.erase("created|" + PathKey(o.Path("RUR_2019/SPISFIRM.DAT")) + "|0|" +
             std::to_string(after.at("RUR_2019/SPISFIRM.DAT").size()));
  std::set<std::string> previewed = PreviewedChanges(changes);
  previewed.erase("created|" + PathKey(o.Path("RUR_2019/SPISFIRM.DAT")) + "|0|" +
                  std::to_string(after.at("RUR_2019/SPISFIRM.DAT").size()));
  EXPECT_GT(real.size(), 40u);
  EXPECT_EQ(previewed, real);

  // And the firms it foretold entering are the ones the run entered.
  std::vector<std::string> listed;
  for (const PreviewSection& s : sections) {
    if (s.listed) listed.push_back(Cp852ToUtf8(s.firm_name) + "/" + Cp852ToUtf8(s.firm_dir));
  }
  std::vector<std::string> entered = o.NewFirmList();
  std::sort(listed.begin(), listed.end());
  std::sort(entered.begin(), entered.end());
  EXPECT_EQ(listed, entered);
  EXPECT_EQ(entered.size(), 4u);
}

TEST(PreviewE2eTest, TheSwitchSaysItIsAPreviewAndLeavesTheReportInTheTranscript) {
  for (const char* sw : {"/podglad", "--preview", "-PODGLAD"}) {
    SCOPED_TRACE(sw);
    Office o;
    const TreeSnapshot before = o.Installations();
    ASSERT_EQ(o.Run({sw}, o.FirstRun()), 0) << o.seen;
    EXPECT_NE(o.title.find("PODGLĄD"), std::string::npos) << o.title;
    EXPECT_NE(o.screen.find("W danych nic nie zostało zmienione."), std::string::npos) << o.screen;
    EXPECT_EQ(DescribeDifference(before, o.Installations()), "");
    EXPECT_TRUE(stdfs::is_empty(o.Native("TEMP")));
    // Its transcript holds the report: the firms, their files, the totals.
    std::vector<std::string> logs;
    for (const auto& e : stdfs::directory_iterator(o.Native("RUR_2019/qz18-19"))) {
      if (e.path().extension() == ".log") logs.push_back(e.path().string());
    }
    ASSERT_EQ(logs.size(), 1u);
    TreeSnapshot records = SnapshotTree(o.Native("RUR_2019/qz18-19"));
    const std::string& transcript = records[stdfs::path(logs[0]).filename().string()];
    const std::vector<std::string> report = {
        "PODGLĄD - tak zmieniłby dane prawdziwy przebieg:",
        "Firma Piekarnia \"Złoty Kłos\" s.c. (katalog ZLOTYKLO):",
        WithNativeSeparators("  utworzy   ZLOTYKLO/2019_ROK.REK  (1 536 B)"),
        "  dopisze firmę do listy firm SPISFIRM.DAT", "firm dopisanych do listy firm: 4."};
    for (const std::string& line : report) {
      EXPECT_NE(transcript.find(line), std::string::npos) << line << "\n" << transcript;
    }
  }
}

struct UndoCase {
  const char* name;
  std::function<void(Office&)> before;  ///< what happened before the run
  std::function<int(Office&)> run;      ///< the run; its exit code
  std::function<void(Office&)> check;   ///< what the run did, to be sure it did it
};

const UndoCase kUndoCases[] = {
    {"a first run", [](Office&) {}, [](Office& o) { return o.Run({}, o.FirstRun()); },
     [](Office& o) { EXPECT_EQ(o.NewFirmList().size(), 4u); }},
    {"a rerun answering A over changed files",
     [](Office& o) {
       ASSERT_EQ(o.Run({}, o.FirstRun()), 0);
       ASSERT_EQ(o.Undo(), 0) << "the first run is not the one taken back";
       ASSERT_EQ(o.Run({}, o.FirstRun()), 0);
       // The office works in the new year meanwhile.
       std::filesystem::resize_file(o.Native("RUR_2019/#BIN990/baza_ad8.rek"), 100);
       demo::OfficeWriter(o.dir.native()).Write("RUR_2019/#BIN990/RUR_QZ.INI", "[RUR]\r\nROK=2019\r\n");
     },
     [](Office& o) { return o.Run({}, o.Wizard() + " \"a\" Enter Enter Enter"); },
     [](Office& o) {
       EXPECT_NE(SnapshotTree(o.Native("RUR_2019/#BIN990"))["RUR_QZ.INI"], "[RUR]\r\nROK=2019\r\n");
     }},
    {"a run with Zasłoń(~)", [](Office&) {},
     [](Office& o) { return o.Run({}, o.FirstRun("Tab Tab Tab Tab Tab Tab Space ")); },
     [](Office& o) { EXPECT_TRUE(stdfs::exists(o.Native("RUR_2018/ZLOTYKLO/2019K880.1~"))); }},
    {"a run stopped at a question in the middle of a firm", [](Office&) {},
     [](Office& o) { return o.Run({}, o.Wizard() + " Enter F5"); },
     [](Office& o) { EXPECT_TRUE(stdfs::exists(o.Native("RUR_2019/ZLOTYKLO"))); }},
    {"a run killed in the middle of a firm", [](Office&) {},
     [](Office& o) {
       ChildProcess child([&] {
         DyingFileSystem dying(o.real, "WISNIEW", 4);
         return o.Run({}, o.FirstRun(), &dying);
       });
       return child.Result();
     },
     [](Office& o) {
       EXPECT_TRUE(stdfs::exists(o.Native("RUR_2019/WISNIEW")));
       // The firm converted before it waits to enter the list with the
       // others of its second (this run's clock stands still): the kill
       // leaves it converted but not listed.
       EXPECT_TRUE(stdfs::exists(o.Native("RUR_2019/ZLOTYKLO")));
       EXPECT_EQ(o.NewFirmList().size(), 0u);
     }},
};

TEST(UndoE2eTest, ARunAndItsUndoLeaveBothInstallationsAsTheyWere) {
  for (const UndoCase& c : kUndoCases) {
    SCOPED_TRACE(c.name);
    Office o;
    c.before(o);
    const TreeSnapshot before = o.Installations();
    c.run(o);
    c.check(o);
    ASSERT_NE(DescribeDifference(before, o.Installations()), "");
    ASSERT_EQ(o.Undo(), 0) << o.screen;
    EXPECT_NE(o.screen.find("Przebieg cofnięto."), std::string::npos) << o.screen;
    EXPECT_EQ(DescribeDifference(before, o.Installations()), "");
  }
}

TEST(UndoE2eTest, AFirmAnotherWorkstationEnteredSinceStaysInTheList) {
  Office o;
  const TreeSnapshot before = o.Installations();
  const Text list = o.Path("RUR_2019/SPISFIRM.DAT");
  // The other workstation is started before the run and told to go after
  // it (a child started later would replay the run where there is no fork).
  ChildProcess other(
      [&] {
        TestEnv env;
        FirmListFile file(env.ctx, list);
        if (!file.Open(OpenKind::kOpenExisting, RetryMode::kSilent)) return 1;
        std::string rec = demo::FirmListRecord("Cukiernia Ada", "CUKIER", "wpisana w 2019");
        bool ok = file.Insert(ConstBytes(reinterpret_cast<const uint8_t*>(rec.data()), rec.size()));
        file.Done();
        return ok ? 0 : 2;
      },
      false);
  ASSERT_EQ(o.Run({}, o.FirstRun()), 0);
  other.Go();
  ASSERT_EQ(other.Result(), 0);
  other.Finish();
  ASSERT_EQ(o.NewFirmList().size(), 5u);
  ASSERT_EQ(o.Undo(), 0);
  EXPECT_EQ(o.NewFirmList(), std::vector<std::string>{"Cukiernia Ada/CUKIER"});
  TreeSnapshot now = o.Installations();
  now.erase("RUR_2019/SPISFIRM.DAT");
  EXPECT_EQ(DescribeDifference(before, now), "");
}

TEST(UndoE2eTest, OnlyTheNewestRunIsTakenBackAndAnUndoneRunIsNoLongerOffered) {
  Office o;
  const TreeSnapshot before = o.Installations();
  ASSERT_EQ(o.Run({}, o.FirstRun()), 0);
  const TreeSnapshot after_first = o.Installations();
  ASSERT_EQ(o.Run({}, o.Wizard() + " \"a\" Enter Enter Enter"), 0);
  // The older run under the cursor: refused, and nothing is done.
  ASSERT_EQ(o.Run({"--undo"}, "Down F5 Enter Esc Enter"), 0);
  EXPECT_NE(o.seen.find("Cofać można tylko od najnowszego"), std::string::npos) << o.seen;
  EXPECT_EQ(SnapshotTree(o.Native("RUR_2019/qz18-19")).count("2019-01-02_08-15-02.log"), 0u);
  ASSERT_EQ(o.Run({"--undo"}, "F5 t Enter"), 0);
  EXPECT_EQ(DescribeDifference(after_first, o.Installations()), "");
  ASSERT_EQ(o.Run({"--undo"}, "Enter t Enter"), 0);
  EXPECT_EQ(DescribeDifference(before, o.Installations()), "");
  ASSERT_EQ(o.Run({"--undo"}, "Enter Enter"), 0);
  EXPECT_NE(o.seen.find("Brak przebiegów do cofnięcia"), std::string::npos) << o.seen;
}

/// Presses Esc once, while the undo works, once it has shown `lines` steps.
class EscConsole : public KeepingConsole {
 public:
  explicit EscConsole(int lines) : lines_(lines) {}
  bool InputPending() override {
    if (!pressed_) {
      int steps = 0;
      for (int row = 3; row <= 24; ++row) steps += screen().RowUtf8(row).rfind("Usunięto", 0) == 0;
      if (steps >= lines_) {
        TypeAhead("Esc");
        pressed_ = true;
      }
    }
    return KeepingConsole::InputPending();
  }

 private:
  int lines_;
  bool pressed_ = false;
};

TEST(UndoE2eTest, EscStopsTheUndoAndASecondUndoFinishesIt) {
  Office o;
  const TreeSnapshot before = o.Installations();
  ASSERT_EQ(o.Run({}, o.FirstRun()), 0);
  const TreeSnapshot after = o.Installations();
  EscConsole esc(5);
  // Select, confirm, then "Tak" to stopping, and the closing key.
  ASSERT_EQ(o.Run({"/cofnij"}, "F5 t t Enter", nullptr, &esc), 0);
  EXPECT_NE(o.screen.find("Cofanie przerwane"), std::string::npos) << o.screen;
  const TreeSnapshot half = o.Installations();
  EXPECT_NE(DescribeDifference(after, half), "");
  EXPECT_NE(DescribeDifference(before, half), "");
  // Offered again as taken back in part, and finished.
  ASSERT_EQ(o.Run({"/cofnij"}, "F5 t Enter"), 0);
  EXPECT_NE(o.seen.find("cofany w części"), std::string::npos) << o.seen;
  EXPECT_EQ(DescribeDifference(before, o.Installations()), "");
}

// The undo once more for faults spread over every kind of call it makes:
// whatever the fault, running the undo again finishes the job.
TEST(UndoE2eTest, AFaultDuringTheUndoLosesNothingAndTheUndoCanBeRunAgain) {
  Office o;
  const TreeSnapshot before = o.Installations();
  ASSERT_EQ(o.Run({}, o.FirstRun("Tab Tab Tab Tab Tab Tab Space ")), 0);
  const std::string kept = o.dir.native() + "-kept";
  stdfs::remove_all(kept);
  stdfs::copy(o.dir.native(), kept, stdfs::copy_options::recursive);
  auto restore = [&] {
    for (const char* d : {"RUR_2018", "RUR_2019"}) {
      stdfs::remove_all(o.Native(d));
      stdfs::copy(kept + "/" + d, o.Native(d), stdfs::copy_options::recursive);
    }
  };
  std::map<FsOp, int> calls;
  for (int op = 0; op <= static_cast<int>(FsOp::kMakeDir); ++op) calls[FsOp(op)] = -o.fs.calls(FsOp(op));
  ASSERT_EQ(o.Undo(), 0);
  ASSERT_EQ(DescribeDifference(before, o.Installations()), "");
  for (auto& [op, n] : calls) n += o.fs.calls(op);

  int faults = 0;
  for (auto [op, n] : calls) {
    const int step = std::max(1, n / 8);
    for (int nth = 1; nth <= n; nth += step) {
      SCOPED_TRACE("fault in call " + std::to_string(nth) + " of kind " + std::to_string(int(op)));
      restore();
      o.fs.FailNth(op, nth, op == FsOp::kRead ? dos::kReadFault : dos::kWriteFault);
      o.Undo();
      o.fs.Clear();
      ++faults;
      o.Undo();
      EXPECT_EQ(DescribeDifference(before, o.Installations()), "") << o.screen;
    }
  }
  stdfs::remove_all(kept);
  EXPECT_GT(faults, 60);
}

}  // namespace
}  // namespace qz
