/*
 * Tests UndoRun on runs recorded through a JournalingFileSystem, comparing the installation tree
 * before the run with the tree after the undo. Each UndoWorld lays out fixed files under old/ and
 * new/, snapshots them, then Record passes a body through the journaling layer, which writes the
 * journal and backups into the run folder. Undo then calls UndoRun through a FaultyFileSystem with
 * TestHooks that answer questions, stop on request and keep firm lists. The scenario table is
 * shared by three tests: a plain undo, faults injected into the undo's own calls, and faults
 * during the run. The remaining tests cover files changed since the run, stopped undos, firm
 * lists, a moved installation and a damaged backup.
 */
#include "run/undo_engine.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/journaling_file_system.h"
#include "support/no_sync_file_system.h"
#include "support/test_env.h"
#include "support/tree_snapshot.h"

namespace qz {
namespace {

using fixture::DescribeDifference;
using fixture::SnapshotTree;
using fixture::TreeSnapshot;

// Length of one record in the firm lists TestHooks keeps; the scenarios use four-letter names such
// as "ALFA".
constexpr std::size_t kFirmRecord = 4;

// Creates or overwrites `path` with `bytes` and returns the first nonzero error; later steps are
// skipped once one fails.
int Put(FileSystem& fs, const Text& path, const std::string& bytes) {
  std::unique_ptr<File> f;
  if (int e = fs.Create(path, &f)) return e;
  if (int e = f->Write(bytes.data(), bytes.size())) return e;
  return f->Close();
}

// Writes `bytes` at offset `at`; a negative `at` means the end, taken from Size, so -1 appends.
// Example: at 2 on "0123456789" writing "ZZ" gives "01ZZ456789". A failed Size is reported as
// kReadFault.
int WriteAt(FileSystem& fs, const Text& path, int64_t at, const std::string& bytes) {
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &f)) return e;
  uint64_t pos = static_cast<uint64_t>(at);
  if (at < 0 && f->Size(&pos) != dos::kOk) return dos::kReadFault;
  if (int e = f->Seek(pos)) return e;
  if (int e = f->Write(bytes.data(), bytes.size())) return e;
  return f->Close();
}

// Truncates the file at the current position after seeking to `at`. The "cut files" scenario
// traces "0123456789" to "012" and then to "0".
int CutAt(FileSystem& fs, const Text& path, uint64_t at) {
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &f)) return e;
  if (int e = f->Seek(at)) return e;
  if (int e = f->Truncate()) return e;
  return f->Close();
}

/// Hooks of a test: answers the question as told, stops when told, keeps
/// the notes, and keeps firm lists of 4-byte records in the real files.
class TestHooks : public UndoHooks {
 public:
  explicit TestHooks(FileSystem& fs) : fs_(fs) {}

  // Keeps the list so tests can compare it; the answer is `go_on`.
  bool GoOnWithout(const std::vector<Text>& changed) override {
    asked = changed;
    return go_on;
  }
  // Reads up to 4096 bytes of the list, counts the whole records equal to `record`, and takes off
  // the last match only when the count exceeds `before`. Example: "ALFABETAALFA", record "ALFA",
  // before 1 gives count 2, so the match at offset 8 is erased, leaving "ALFABETA". `*removed` is
  // cleared first, so an early error leaves it false.
  int RemoveFirm(const Text& list, ConstBytes record, int64_t before, bool* removed) override {
    *removed = false;
    std::unique_ptr<File> f;
    if (int e = fs_.Open(list, Access::kReadWrite, Sharing::kDenyWrite, &f)) return e;
    std::string bytes(4096, '\0');
    std::size_t got = 0;
    if (int e = f->Read(bytes.data(), bytes.size(), &got)) return e;
    bytes.resize(got);
    const std::string rec(record.begin(), record.end());
    int64_t count = 0;
    std::size_t last = std::string::npos;
    // Steps in record-sized strides; a trailing partial record is never compared.
    for (std::size_t at = 0; at + kFirmRecord <= bytes.size(); at += kFirmRecord) {
      if (bytes.compare(at, kFirmRecord, rec) == 0) {
        ++count;
        last = at;
      }
    }
    // No more matches than before: nothing the run entered is left, so the list stays as it is.
    if (count <= before) return f->Close();
    bytes.erase(last, kFirmRecord);
    // Rewrites from the start and truncates, so the file shrinks by one record.
    if (int e = f->Seek(0)) return e;
    if (int e = f->Write(bytes.data(), bytes.size())) return e;
    if (int e = f->Truncate()) return e;
    *removed = true;
    return f->Close();
  }
  void Note(const UndoNote& note) override { notes.push_back(note); }
  // The default of -1 never stops; otherwise the undo stops once that many notes have been made,
  // so stop_after = 2 lets exactly two steps through.
  bool StopRequested() override { return stop_after >= 0 && static_cast<int>(notes.size()) >= stop_after; }

  bool go_on = true;
  int stop_after = -1;
  std::vector<Text> asked;
  std::vector<UndoNote> notes;

 private:
  FileSystem& fs_;
};

/// Two installations below the test directory ("old/", "new/"), a run over
/// them recorded through a journaling file system into
/// "new/qz18-19/RUN/", and the undo of that run.
struct UndoWorld {
  TestEnv env;
  // Every call the undo makes goes through `fs`, so the tests can count the calls of each kind and
  // fail the nth one.
  NoSyncFileSystem no_sync{env.real_fs};
  FaultyFileSystem fs{no_sync};
  TreeSnapshot before;

  // The run folder is made up front; the snapshot leaves it out, so `before` holds only the two
  // installations.
  UndoWorld() {
    env.WriteFile("old/F/2019K880.1", "ledger-1");
    env.WriteFile("old/F/2019K880.2", "ledger-2");
    env.WriteFile("old/SPISFIRM.DAT", "ALFA");
    env.WriteFile("new/#BIN990/baza.rek", "base-old");
    env.WriteFile("new/F/2019K990.1", "entries-1");
    env.WriteFile("new/F/x", "x-old");
    env.WriteFile("new/F/cut.dat", "0123456789");
    env.WriteFile("new/empty.dat", "");
    std::filesystem::create_directories(env.dir.native() + "/new/qz18-19/RUN");
    before = Snapshot();
  }

  Text Old(const std::string& rel) const { return env.Path("old/" + rel); }
  Text New(const std::string& rel) const { return env.Path("new/" + rel); }
  Text RunDir() const { return New("qz18-19/RUN/"); }

  // Leaves out new/qz18-19, where the journal and backups live, so comparisons see only the
  // installations.
  TreeSnapshot Snapshot() const { return SnapshotTree(env.dir.native(), {"new/qz18-19"}); }

  /// Runs `body` through a journaling file system; `stop` cuts the run
  /// short as a crash would (no end entry, open files not followed).
  void Record(const std::function<void(FileSystem&)>& body, bool crash = false) {
    // The journal head records the old root, the new root and the workstation, as SummariseRun
    // reads them back.
    std::unique_ptr<JournalWriter> writer;
    ASSERT_EQ(JournalWriter::Open(fs, RunDir() + kJournalName, 0, &writer), 0);
    JournalEntry head;
    head.kind = JournalKind::kRun;
    head.path = env.Path("old/");
    head.path2 = env.Path("new/");
    head.data = "STACJA-1";
    ASSERT_EQ(writer->Append(&head, true), 0);
    JournalingFileSystem jfs(fs);
    // The run folder is exempted from journalling, and for LISTA.DAT only its creation is
    // recorded; the firms entered into it reach the journal as kFirmInserting entries from
    // InsertFirm.
    jfs.Exempt(New("qz18-19"));
    jfs.RecordOnlyCreation(New("LISTA.DAT"));
    ASSERT_EQ(jfs.Begin(writer.get(), RunDir()), 0);
    journal = writer.get();
    body(jfs);
    // A crash leaves no kEnd entry; clearing `left_open` closes the files the body kept open only
    // after the journaling layer has ended.
    if (crash) {
      jfs.End();
      left_open.clear();
      return;
    }
    // The end entry marks the run as having ended by itself.
    JournalEntry end;
    end.kind = JournalKind::kEnd;
    writer->Append(&end, true);
    jfs.End();
  }

  /// Journals a firm entered into the list "new/LISTA.DAT" and enters it
  /// (through `fs`, as the firm loop does).
  void InsertFirm(FileSystem& fs, const std::string& rec) {
    // Opens the list, or creates it when it is missing, and journals the record before appending
    // it, so the journal entry always comes before the change.
    std::unique_ptr<File> f;
    int e = fs.Open(New("LISTA.DAT"), Access::kReadWrite, Sharing::kDenyNone, &f);
    if (e == dos::kFileNotFound) e = fs.Create(New("LISTA.DAT"), &f);
    ASSERT_EQ(e, 0);
    uint64_t size = 0;
    ASSERT_EQ(f->Size(&size), 0);
    JournalEntry entry;
    entry.kind = JournalKind::kFirmInserting;
    entry.path = New("LISTA.DAT");
    entry.data = rec;
    ASSERT_EQ(journal->Append(&entry, true), 0);
    ASSERT_EQ(f->Seek(size), 0);
    ASSERT_EQ(f->Write(rec.data(), rec.size()), 0);
    ASSERT_EQ(f->Close(), 0);
  }

  // An empty new_root keeps the journalled paths as they are.
  UndoOutcome Undo(TestHooks& hooks) { return UndoRun(fs, RunDir(), Text(), hooks); }

  JournalWriter* journal = nullptr;
  std::vector<std::unique_ptr<File>> left_open;  ///< files a crashed run had open
};

struct UndoTest : ::testing::Test, UndoWorld {};

// `crash` makes Record cut the run short after the body.
struct Scenario {
  const char* name;
  std::function<void(UndoWorld&, FileSystem&)> run;
  bool crash = false;
};

const Scenario kScenarios[] = {
    {"made files and directories",
     [](UndoWorld& t, FileSystem& fs) {
       fs.MakeDir(t.New("FIRMA"));
       Put(fs, t.New("FIRMA/a.rek"), "a");
       fs.MakeDir(t.New("FIRMA/_2019"));
       Put(fs, t.New("FIRMA/_2019/x.kst"), "kst");
     }},
    {"replaced files",
     [](UndoWorld& t, FileSystem& fs) {
       // The same file written through names spelled in other letter case; the undo must give back
       // "base-old", from before the first write.
       Put(fs, t.New("#BIN990/BAZA.REK"), "base-new-1");
       Put(fs, t.New("#bin990/baza.rek"), "base-new-2");
       // An existing empty file is filled; restoring it must give back zero bytes.
       Put(fs, t.New("empty.dat"), "filled");
     }},
    {"appended files",
     [](UndoWorld& t, FileSystem& fs) {
       // Two appends; the undo cuts the file back to its nine bytes, "entries-1".
       WriteAt(fs, t.New("F/2019K990.1"), -1, "+entry-2");
       WriteAt(fs, t.New("F/2019K990.1"), -1, "+entry-3");
     }},
    {"appended, then written over",
     [](UndoWorld& t, FileSystem& fs) {
       // Append, overwrite of the first byte, then a full replace: the undo must still end with
       // "entries-1".
       WriteAt(fs, t.New("F/2019K990.1"), -1, "+entry-2");
       WriteAt(fs, t.New("F/2019K990.1"), 0, "E");
       Put(fs, t.New("F/2019K990.1"), "all new");
     }},
    {"renamed in the old installation",
     [](UndoWorld& t, FileSystem& fs) {
       fs.Rename(t.Old("F/2019K880.1"), t.Old("F/2019K880.1~"));
       fs.Rename(t.Old("F/2019K880.2"), t.Old("F/2019K880.2~"));
     }},
    {"removed and made again",
     [](UndoWorld& t, FileSystem& fs) {
       // Removed, then made again: the undo must bring back "x-old".
       fs.Remove(t.New("F/x"));
       Put(fs, t.New("F/x"), "x-new");
     }},
    {"own files renamed and removed",
     [](UndoWorld& t, FileSystem& fs) {
       // A file made, renamed and appended to, and another made and removed: both must leave no
       // trace after the undo.
       Put(fs, t.New("F/t.tmp"), "tmp");
       fs.Rename(t.New("F/t.tmp"), t.New("F/t.dat"));
       WriteAt(fs, t.New("F/t.dat"), -1, "more");
       Put(fs, t.New("F/gone.tmp"), "gone");
       fs.Remove(t.New("F/gone.tmp"));
       // An old file renamed, then changed under its new name.
       fs.Rename(t.New("F/cut.dat"), t.New("F/cut.old"));
       // The undo must rename cut.old back and give it "0123456789" again.
       WriteAt(fs, t.New("F/cut.old"), 2, "ZZ");
     }},
    {"cut files",
     [](UndoWorld& t, FileSystem& fs) {
       CutAt(fs, t.New("F/cut.dat"), 3);
       CutAt(fs, t.New("F/cut.dat"), 1);
     }},
    {"changes that failed",
     [](UndoWorld& t, FileSystem& fs) {
       // Made through the unjournalled real file system, with `before` taken again so it counts as
       // already there; the rename onto it, the write into the missing NONE folder and the MakeDir
       // of the existing F are expected to fail and change nothing.
       Put(t.env.real_fs, t.Old("F/2019K880.1~"), "in the way");
       t.before = t.Snapshot();
       fs.Rename(t.Old("F/2019K880.1"), t.Old("F/2019K880.1~"));
       Put(fs, t.New("NONE/a"), "x");
       fs.MakeDir(t.New("F"));
     }},
    {"firms entered into a list it made",
     [](UndoWorld& t, FileSystem& fs) {
       // LISTA.DAT does not exist before; the undo takes both firms off and then removes the list
       // it made.
       t.InsertFirm(fs, "ALFA");
       t.InsertFirm(fs, "BETA");
     }},
    {"stopped in the middle of a file",
     [](UndoWorld& t, FileSystem& fs) {
       fs.MakeDir(t.New("G"));
       Put(fs, t.New("G/done.rek"), "done");
       std::unique_ptr<File> f;
       // Create over the existing F/x: the undo must restore "x-old" from before the crash.
       fs.Create(t.New("F/x"), &f);
       f->Write("half", 4);
       WriteAt(fs, t.New("F/2019K990.1"), -1, "+partial");
       std::unique_ptr<File> g;
       fs.Create(t.New("G/half.rek"), &g);
       g->Write("ha", 2);
       // The process dies here, its files open.
       t.left_open.push_back(std::move(f));
       t.left_open.push_back(std::move(g));
     },
     true},
};

// For each scenario in a fresh world: the run must change something, the undo must end kDone
// without a question, the tree must match, only the journal may stay in the run folder, and a
// second undo must take no steps.
TEST_F(UndoTest, EveryKindOfRunIsTakenBackToTheByte) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    UndoWorld t;
    t.Record([&](FileSystem& fs) { s.run(t, fs); }, s.crash);
    // This scenario changes nothing, so the check that the run made a difference is skipped.
    if (std::string(s.name) != "changes that failed") {
      ASSERT_NE(DescribeDifference(t.before, t.Snapshot()), "") << "the run changed nothing";
    }
    TestHooks hooks(t.fs);
    UndoOutcome out = t.Undo(hooks);
    EXPECT_EQ(out.result, UndoResult::kDone) << (hooks.notes.empty() ? "" : hooks.notes.back().path);
    EXPECT_TRUE(hooks.asked.empty());
    EXPECT_EQ(DescribeDifference(t.before, t.Snapshot()), "");
    // The backups went with the undo; the journal stays, as its record.
    TreeSnapshot kept = SnapshotTree(t.env.dir.native() + "/new/qz18-19/RUN");
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept.count(kJournalName));
    // Taken back once: a second undo finds nothing to do.
    TestHooks again(t.fs);
    EXPECT_EQ(t.Undo(again).steps, 0);
    EXPECT_EQ(DescribeDifference(t.before, t.Snapshot()), "");
    EXPECT_TRUE(SummariseRun(t.fs, t.RunDir()).undone);
  }
}

// The run once more for every fault the undo can meet: the undo fails or
// stops where the fault hit, nothing is lost, and running it again
// finishes the job.
TEST_F(UndoTest, AFaultDuringTheUndoLosesNothingAndTheUndoCanBeRunAgain) {
  // Every non-crash scenario except "changes that failed", in one run.
  auto run_all = [](UndoWorld& t, FileSystem& fs) {
    for (const Scenario& s : kScenarios) {
      if (!s.crash && std::string(s.name) != "changes that failed") s.run(t, fs);
    }
  };
  // How many calls of each kind a clean undo makes.
  std::map<FsOp, int> calls;
  {
    UndoWorld t;
    t.Record([&](FileSystem& fs) { run_all(t, fs); });
    std::map<FsOp, int> at_start;
    // Counts are taken for each FsOp value from 0 through kMakeDir.
    for (int op = 0; op <= static_cast<int>(FsOp::kMakeDir); ++op) {
      at_start[FsOp(op)] = t.fs.calls(FsOp(op));
    }
    TestHooks hooks(t.fs);
    ASSERT_EQ(t.Undo(hooks).result, UndoResult::kDone);
    ASSERT_EQ(DescribeDifference(t.before, t.Snapshot()), "");
    for (auto [op, n] : at_start) calls[op] = t.fs.calls(op) - n;
  }
  int faults = 0;
  for (auto [op, n] : calls) {
    // For each kind and each call number, a fresh world whose undo meets one fault on that call: a
    // read fault for reads, a write fault for the rest.
    for (int nth = 1; nth <= n; ++nth) {
      SCOPED_TRACE("fault in call " + std::to_string(nth) + " of kind " + std::to_string(int(op)));
      UndoWorld t;
      t.Record([&](FileSystem& fs) { run_all(t, fs); });
      t.fs.FailNth(op, nth, op == FsOp::kRead ? dos::kReadFault : dos::kWriteFault);
      TestHooks hooks(t.fs);
      UndoOutcome first = t.Undo(hooks);
      // The fault is cleared before any second undo. A kFailed undo must end on a kFailed note,
      // and running it again must finish without asking about changed files; whatever the result,
      // the tree must end up whole.
      t.fs.Clear();
      ++faults;
      if (first.result == UndoResult::kFailed) {
        EXPECT_EQ(hooks.notes.back().kind, UndoNote::kFailed);
        TestHooks again(t.fs);
        EXPECT_EQ(t.Undo(again).result, UndoResult::kDone);
        EXPECT_TRUE(again.asked.empty());
      }
      EXPECT_EQ(DescribeDifference(t.before, t.Snapshot()), "");
    }
  }
  // Guards that the sweep covered a fair number of calls.
  EXPECT_GT(faults, 50);
}

// Faults during the run: whatever the run managed to do before and after
// them, the undo takes it back.
TEST_F(UndoTest, WhatARunWithFaultsDidIsTakenBack) {
  // The fault is set inside the body, so the journal head is written before it. InsertFirm asserts
  // that each of its calls succeeds, so the firm scenario is left out of these runs.
  for (FsOp op : {FsOp::kCreate, FsOp::kWrite, FsOp::kFlush, FsOp::kRead, FsOp::kFind,
                  FsOp::kRename, FsOp::kOpen, FsOp::kClose, FsOp::kSize, FsOp::kRemove}) {
    for (int nth = 1; nth <= 12; ++nth) {
      SCOPED_TRACE("fault in call " + std::to_string(nth) + " of kind " + std::to_string(int(op)));
      UndoWorld t;
      t.Record([&](FileSystem& fs) {
        t.fs.FailNth(op, nth, dos::kWriteFault);
        for (const Scenario& s : kScenarios) {
          if (!s.crash && std::string(s.name) != "changes that failed" &&
              std::string(s.name) != "firms entered into a list it made") {
            s.run(t, fs);
          }
        }
      });
      t.fs.Clear();
      TestHooks hooks(t.fs);
      EXPECT_EQ(t.Undo(hooks).result, UndoResult::kDone);
      EXPECT_EQ(DescribeDifference(t.before, t.Snapshot()), "");
    }
  }
}

TEST_F(UndoTest, FilesChangedSinceTheRunAreListedAndLeftAlone) {
  Record([&](FileSystem& fs) {
    fs.MakeDir(New("FIRMA"));
    Put(fs, New("FIRMA/a.rek"), "a");
    Put(fs, New("FIRMA/b.rek"), "b");
    WriteAt(fs, New("F/2019K990.1"), -1, "+run");
    Put(fs, New("#BIN990/baza.rek"), "base-new");
    fs.Rename(Old("F/2019K880.1"), Old("F/2019K880.1~"));
  });
  // Since the run: the office typed into one new file, appended to the
  // ledger, and someone made a file of the renamed one's old name.
  env.WriteFile("new/FIRMA/a.rek", "a typed");
  env.WriteFile("new/F/2019K990.1", "entries-1+run+office");
  env.WriteFile("old/F/2019K880.1", "new one");
  const TreeSnapshot after = Snapshot();

  // Declined: the three changed paths are asked about, sorted because their order is not checked,
  // and nothing is touched.
  TestHooks no(fs);
  no.go_on = false;
  EXPECT_EQ(Undo(no).result, UndoResult::kDeclined);
  std::vector<Text> expected = {New("F/2019K990.1"), New("FIRMA/a.rek"), Old("F/2019K880.1")};
  std::sort(no.asked.begin(), no.asked.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(no.asked, expected);
  EXPECT_EQ(DescribeDifference(after, Snapshot()), "");

  // Going on skips those three: b.rek goes, FIRMA stays as kDirKept because a.rek remains, the
  // base file is restored, and the rename is left with the old ledger under its "~" name.
  TestHooks yes(fs);
  UndoOutcome out = Undo(yes);
  EXPECT_EQ(out.result, UndoResult::kDone);
  EXPECT_EQ(out.skipped, 3);  // the ledger, a.rek and the rename
  TreeSnapshot now = Snapshot();
  EXPECT_EQ(now["new/FIRMA/a.rek"], "a typed");
  EXPECT_FALSE(now.count("new/FIRMA/b.rek"));
  EXPECT_EQ(now["new/FIRMA"], "<dir>");
  EXPECT_EQ(now["new/F/2019K990.1"], "entries-1+run+office");
  EXPECT_EQ(now["new/#BIN990/baza.rek"], "base-old");
  EXPECT_EQ(now["old/F/2019K880.1~"], "ledger-1");
  bool dir_kept = false;
  for (const UndoNote& n : yes.notes) dir_kept |= n.kind == UndoNote::kDirKept && n.path == New("FIRMA");
  EXPECT_TRUE(dir_kept);
}

// Two notes, then a stop: the summary shows an undo started but not finished, and a second call
// finishes without any question.
TEST_F(UndoTest, AStoppedUndoGoesOnWhereItStopped) {
  Record([&](FileSystem& fs) { kScenarios[0].run(*this, fs); kScenarios[1].run(*this, fs); });
  TestHooks first(fs);
  first.stop_after = 2;
  UndoOutcome out = Undo(first);
  EXPECT_EQ(out.result, UndoResult::kStopped);
  EXPECT_EQ(out.steps, 2);
  RunSummary half = SummariseRun(fs, RunDir());
  EXPECT_TRUE(half.started_undo);
  EXPECT_FALSE(half.undone);
  TestHooks rest(fs);
  EXPECT_EQ(Undo(rest).result, UndoResult::kDone);
  EXPECT_TRUE(rest.asked.empty());
  EXPECT_EQ(DescribeDifference(before, Snapshot()), "");
}

// After the stop, a.rek is changed; the second undo finds it changed, asks about it and leaves it,
// yet still removes the emptied _2019.
TEST_F(UndoTest, FilesNotReachedBeforeAStopAreCheckedAgain) {
  Record([&](FileSystem& fs) { kScenarios[0].run(*this, fs); });
  TestHooks first(fs);
  first.stop_after = 1;  // x.kst, the newest, is removed; the rest is not reached
  ASSERT_EQ(Undo(first).result, UndoResult::kStopped);
  EXPECT_FALSE(env.Exists("new/FIRMA/_2019/x.kst"));
  env.WriteFile("new/FIRMA/a.rek", "typed in since");
  TestHooks rest(fs);
  EXPECT_EQ(Undo(rest).result, UndoResult::kDone);
  EXPECT_EQ(rest.asked, std::vector<Text>{New("FIRMA/a.rek")});
  EXPECT_EQ(env.ReadFile("new/FIRMA/a.rek"), "typed in since");
  EXPECT_FALSE(env.Exists("new/FIRMA/_2019"));
}

// The list already holds ALFA; the run enters BETA and ALFA again, and GAMA is added afterwards.
// The undo takes off the run's ALFA and BETA, leaving the ALFA that was there before, and GAMA.
TEST_F(UndoTest, FirmsOthersEnteredSinceStayInTheList) {
  env.WriteFile("new/LISTA.DAT", "ALFA");
  before = Snapshot();
  Record([&](FileSystem& fs) {
    InsertFirm(fs, "BETA");
    InsertFirm(fs, "ALFA");  // once more, as a run converting it again does
  });
  // Another workstation enters a firm after the run.
  env.WriteFile("new/LISTA.DAT", env.ReadFile("new/LISTA.DAT") + "GAMA");
  TestHooks hooks(fs);
  EXPECT_EQ(Undo(hooks).result, UndoResult::kDone);
  EXPECT_EQ(env.ReadFile("new/LISTA.DAT"), "ALFAGAMA");
}

// The run made the list, but another entry stays in it, so BETA is taken off, the list is kept,
// and the last note says so.
TEST_F(UndoTest, AListItMadeStaysWhenOthersEnteredFirmsInIt) {
  Record([&](FileSystem& fs) { InsertFirm(fs, "BETA"); });
  env.WriteFile("new/LISTA.DAT", "BETAGAMA");
  TestHooks hooks(fs);
  EXPECT_EQ(Undo(hooks).result, UndoResult::kDone);
  EXPECT_EQ(env.ReadFile("new/LISTA.DAT"), "GAMA");
  EXPECT_EQ(hooks.notes.back().kind, UndoNote::kListKept);
}

// The whole new installation is moved; passing the new root maps the journalled paths below it.
TEST_F(UndoTest, TheNewInstallationMayBeReachedAnotherWayNow) {
  Record([&](FileSystem& fs) {
    fs.MakeDir(New("FIRMA"));
    Put(fs, New("FIRMA/a.rek"), "a");
    Put(fs, New("#BIN990/baza.rek"), "base-new");
  });
  std::filesystem::rename(env.dir.native() + "/new", env.dir.native() + "/moved");
  TestHooks hooks(fs);
  EXPECT_EQ(UndoRun(fs, env.Path("moved/qz18-19/RUN/"), env.Path("moved/"), hooks).result,
            UndoResult::kDone);
  EXPECT_EQ(env.ReadFile("moved/#BIN990/baza.rek"), "base-old");
  EXPECT_FALSE(env.Exists("moved/FIRMA"));
}

// The backup named by the journal's second entry, below 0000/, is overwritten; the undo must fail
// and leave F/x as "x-new".
TEST_F(UndoTest, ADamagedBackupIsNotRestored) {
  Record([&](FileSystem& fs) { Put(fs, New("F/x"), "x-new"); });
  std::vector<JournalEntry> entries;
  ASSERT_EQ(ReadJournal(fs, RunDir() + kJournalName, &entries), 0);
  env.WriteFile("new/qz18-19/RUN/0000/" + entries[1].path2, "x-bad");
  TestHooks hooks(fs);
  EXPECT_EQ(Undo(hooks).result, UndoResult::kFailed);
  EXPECT_EQ(env.ReadFile("new/F/x"), "x-new");
}

}  // namespace
}  // namespace qz
