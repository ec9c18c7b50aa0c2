/*
 * Tests for `SharedFile`, each run against a fresh `TestEnv` whose file system can fail a chosen
 * call and counts calls by kind, whose clock only adds up pauses and whose console plays back
 * typed answers. A `NameFile` subclass supplies the key, and helpers write a file from whole
 * records and read it back as "name/tag" texts, so a test compares the file with a plain list.
 * Some tests start child processes that hold a real whole-file lock or insert at the same time, to
 * check waiting, lock retries and racing creates. The rest cover open kinds, existence tests,
 * record reads, fault injection at each step of an insertion, and the file-mode stack.
 */
#include "sharedfile/shared_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exit_request.h"
#include "platform/native_platform.h"
#include "sharedfile/file_mode.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/ui_world.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

// Record size for every test file: 14 bytes of name at offset 0, byte 14 left zero by `NameRec`,
// and the tag at byte 15.
constexpr uint16_t kRec = 16;

/// Records of a name (text (14) at 0) and a tag byte at 15 that tells
/// records with equal names apart.
class NameFile : public SharedFile {
 public:
  // The key ignores the tag, so records with equal names differ only in the tag byte, and a test
  // can see where equal keys land.
  NameFile(Context& ctx, const Text& name) : SharedFile(ctx, name, kRec) {}
  // The default `Compare` upper-cases these keys, so "B" and "b" are equal keys.
  Text KeyOf(ConstBytes rec) override { return GetText(rec, 0, 14); }
};

// A tag of ' ' is the one `ReadNames` leaves out, so untagged records read back as their bare
// name.
std::string NameRec(const Text& name, char tag = ' ') {
  std::string r(kRec, '\0');
  // `b` views the string's own buffer, so `PutText` writes straight into `r`.
  Bytes b(reinterpret_cast<uint8_t*>(r.data()), r.size());
  PutText(b, 0, 14, name);
  r[15] = tag;
  return r;
}

// A non-owning view: the string must outlive every use of it, as the case vectors and temporaries
// here do for the length of each call.
ConstBytes View(const std::string& r) {
  return ConstBytes(reinterpret_cast<const uint8_t*>(r.data()), r.size());
}

/// The file as "name/tag" texts, record by record.
std::vector<Text> ReadNames(const TestEnv& env, const std::string& file) {
  std::string bytes = env.ReadFile(file);
  std::vector<Text> out;
  // Only whole records are read: a file of 35 bytes gives two names, and the 3 trailing bytes are
  // skipped.
  for (std::size_t off = 0; off + kRec <= bytes.size(); off += kRec) {
    std::string rec = bytes.substr(off, kRec);
    Text name = GetText(View(rec), 0, 14);
    // For example `NameRec("B", '3')` reads back as "B/3".
    if (bytes[off + 15] != ' ') name += Text("/") + bytes[off + 15];
    out.push_back(name);
  }
  return out;
}

// Replaces the file's content with the records end to end; an empty list leaves an empty file.
void WriteNames(TestEnv& env, const std::string& file, const std::vector<std::string>& recs) {
  std::string bytes;
  for (const std::string& r : recs) bytes += r;
  env.WriteFile(file, bytes);
}

struct InsertCase {
  const char* what;
  std::vector<std::string> before;
  std::string added;
  std::vector<Text> after;
  // The expected record number of the added record, checked through `cur_rec` after `Insert`.
  int32_t place;
};

TEST(SharedFileInsert, KeepsKeyOrder) {
  // In the equal-keys case "B", "b" and "B" share one upper-cased key, so B/3 goes after both, at
  // place 3; the two Polish cases put Ł after L in either insertion order.
  const std::vector<InsertCase> cases = {
      {"empty file", {}, NameRec("M"), {"M"}, 0},
      {"smaller than all", {NameRec("B"), NameRec("C"), NameRec("D")}, NameRec("A"),
       {"A", "B", "C", "D"}, 0},
      {"greater than all", {NameRec("A"), NameRec("B")}, NameRec("C"), {"A", "B", "C"}, 2},
      {"equal keys land after their equals",
       {NameRec("A", '1'), NameRec("B", '1'), NameRec("b", '2'), NameRec("C", '1')},
       NameRec("B", '3'), {"A/1", "B/1", "b/2", "B/3", "C/1"}, 3},
      {"Polish order: Ł after L", {NameRec("Lódź"_cp), NameRec("Zakopane")}, NameRec("Łódź"_cp),
       {"Lódź"_cp, "Łódź"_cp, "Zakopane"}, 1},
      {"Polish order: L before Ł", {NameRec("Łódź"_cp)}, NameRec("Lódź"_cp),
       {"Lódź"_cp, "Łódź"_cp}, 0},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh environment per case, so no file carries over from the previous one.
    TestEnv env;
    WriteNames(env, "LIST.DAT", c.before);
    NameFile f(env.ctx, env.Path("LIST.DAT"));
    ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
    EXPECT_TRUE(f.Insert(View(c.added)));
    EXPECT_EQ(f.cur_rec(), c.place);
    // `Insert` must give its whole-file lock back before it returns.
    EXPECT_FALSE(f.locked());
    // Closed before the bytes are read back, so everything written is in the file.
    f.Done();
    EXPECT_EQ(ReadNames(env, "LIST.DAT"), c.after);
  }
}

TEST(SharedFileInsert, MovesRecordsAcrossManyChunks) {
  // 10000 records of 16 bytes: the records that move span several chunks.
  TestEnv env;
  std::vector<std::string> recs;
  std::vector<Text> expected;
  for (int i = 0; i < 10000; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "K%05d", i * 2);
    recs.push_back(NameRec(name));
    expected.push_back(name);
  }
  WriteNames(env, "BIG.DAT", recs);
  // K00005 belongs after K00000, K00002 and K00004, at place 3; "A" then goes first and moves all
  // 10001 records.
  expected.insert(expected.begin() + 3, "K00005");
  expected.insert(expected.begin(), "A");
  NameFile f(env.ctx, env.Path("BIG.DAT"));
  ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
  // Counted after `Open`, so only the two insertions' calls are measured.
  int reads_before = env.fs.calls(FsOp::kRead);
  int writes_before = env.fs.calls(FsOp::kWrite);
  ASSERT_TRUE(f.Insert(View(NameRec("K00005"))));
  EXPECT_EQ(f.cur_rec(), 3);
  ASSERT_TRUE(f.Insert(View(NameRec("A"))));
  EXPECT_EQ(f.cur_rec(), 0);
  // Not one system call per moved record: a few per chunk.
  EXPECT_LT(env.fs.calls(FsOp::kRead) - reads_before, 20);
  EXPECT_LT(env.fs.calls(FsOp::kWrite) - writes_before, 20);
  f.Done();
  EXPECT_EQ(ReadNames(env, "BIG.DAT"), expected);
}

TEST(SharedFileInsert, ProgressBoxFromTwentyOneRecords) {
  for (int before : {19, 20}) {
    SCOPED_TRACE(before);
    TestEnv env;
    std::vector<std::string> recs;
    for (int i = 0; i < before; ++i) recs.push_back(NameRec("N" + std::to_string(100 + i)));
    WriteNames(env, "LIST.DAT", recs);
    NameFile f(env.ctx, env.Path("LIST.DAT"));
    ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
    ASSERT_TRUE(f.Insert(View(NameRec("A"))));
    // 19 records plus the new one make 20, no box; 20 plus one make 21, the box is shown.
    EXPECT_EQ(f.insert_showed_progress(), before + 1 > 20);
    f.Done();
  }
}

TEST(SharedFileInsert, LockHeldByAnotherProcessAsksWhetherToWait) {
  TestEnv env;
  WriteNames(env, "LIST.DAT", {NameRec("B")});
  const Text path = env.Path("LIST.DAT");
  ChildProcess other([&] {
    std::unique_ptr<File> f;
    if (env.real_fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f) != 0) return 1;
    if (f->Lock(0, SharedFile::kWholeFile) != 0) return 2;
    f.release();  // held until the process ends
    return 0;
  });
  // The child returns 0 only once both its deny-none open and its whole-file lock succeeded, so
  // the lock is in place before this process tries.
  ASSERT_EQ(other.Result(), 0);

  NameFile f(env.ctx, path);
  ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
  env.console.Type("t n");  // wait another cycle, then give up
  EXPECT_FALSE(f.Insert(View(NameRec("A"))));
  // No answer is left over: exactly two questions were asked.
  EXPECT_EQ(env.console.pending(), 0u);
  // The error of the last failed lock attempt is kept.
  EXPECT_EQ(f.last_error(), dos::kLockViolation);
  // Two cycles of 30 attempts, each with 29 pauses of 50 ms.
  EXPECT_EQ(env.clock.slept_ms(), 2u * 29 * 50);
  // One lock call per attempt: 2 cycles times `kMaxRetries`.
  EXPECT_EQ(env.fs.calls(FsOp::kLock), 60);
  // The refused insertion wrote nothing.
  EXPECT_EQ(ReadNames(env, "LIST.DAT"), std::vector<Text>{"B"});

  other.Finish();
  // With the child gone its lock is gone, and the same insertion now succeeds.
  EXPECT_TRUE(f.Insert(View(NameRec("A"))));
  f.Done();
  EXPECT_EQ(ReadNames(env, "LIST.DAT"), (std::vector<Text>{"A", "B"}));
}

TEST(SharedFileLock, QueueWaitsUntilTheOtherProcessLetsGo) {
  TestEnv env;
  WriteNames(env, "LIST.DAT", {NameRec("B")});
  const Text path = env.Path("LIST.DAT");
  ChildProcess other([&] {
    std::unique_ptr<File> f;
    if (env.real_fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f) != 0) return 1;
    if (f->Lock(0, SharedFile::kWholeFile) != 0) return 2;
    f.release();
    return 0;
  });
  ASSERT_EQ(other.Result(), 0);

  // A clock that lets the other process end after 100 pauses (more than
  // three cycles of the queue).
  struct ReleasingClock : VirtualClock {
    ChildProcess* other = nullptr;
    int pauses = 0;
    void SleepMs(int ms) override {
      // The base call keeps adding up the pause; ending the child inside the pause releases the
      // lock between two attempts.
      VirtualClock::SleepMs(ms);
      if (++pauses == 100) other->Finish();
    }
  } clock;
  clock.other = &other;
  // Built on this clock rather than `env.clock`, so the file under test pauses through
  // `ReleasingClock`.
  Platform platform{env.fs, env.console, clock, env.process};
  Context ctx(platform);
  NameFile f(ctx, path);
  ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
  EXPECT_TRUE(f.LockAll(RetryMode::kQueue));
  EXPECT_TRUE(f.locked());
  // Exactly 100 pauses: the attempt right after the releasing pause took the lock, with no pause
  // after it.
  EXPECT_EQ(clock.pauses, 100);
  EXPECT_TRUE(f.Unlock());
  f.Done();
}

TEST(SharedFileInsert, SeriousErrorGoesOnOrEndsTheProgram) {
  for (bool go_on : {true, false}) {
    SCOPED_TRACE(go_on);
    TestEnv env;
    WriteNames(env, "LIST.DAT", {NameRec("A"), NameRec("C")});
    NameFile f(env.ctx, env.Path("LIST.DAT"));
    ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
    // The first write of the insertion fails.
    env.fs.FailNth(FsOp::kWrite, 1, dos::kWriteFault);
    // "t" goes on, so the failed step is tried again; "n" ends the program.
    env.console.Type(go_on ? "t" : "n");
    if (go_on) {
      EXPECT_TRUE(f.Insert(View(NameRec("B"))));
      EXPECT_FALSE(f.locked());
      f.Done();
      EXPECT_EQ(ReadNames(env, "LIST.DAT"), (std::vector<Text>{"A", "B", "C"}));
    } else {
      try {
        f.Insert(View(NameRec("B")));
        ADD_FAILURE() << "the program should end";
      } catch (const ExitRequest& e) {
        // The exit surfaces as an `ExitRequest` carrying the code 255 from `IoFatal`.
        EXPECT_EQ(e.code, 255);
      }
      f.Done();
      // The program ended, yet C, already read into memory, was written back first, so the file is
      // as it was.
      EXPECT_EQ(ReadNames(env, "LIST.DAT"), (std::vector<Text>{"A", "C"}));
    }
    // Each branch used its one typed answer.
    EXPECT_EQ(env.console.pending(), 0u);
  }
}

// Whatever step of an insertion fails, and whatever the user answers, every
// record that was in the file is in it once afterwards, in key order.
TEST(SharedFileInsert, AFailedStepNeverLosesOrDoublesARecord) {
  const std::vector<std::string> before = {NameRec("A"), NameRec("C"), NameRec("E"),
                                           NameRec("G"), NameRec("I")};
  const std::vector<Text> with_new = {"A", "C", "D", "E", "G", "I"};
  const std::vector<Text> without = {"A", "C", "E", "G", "I"};
  // Every kind of call an insertion may make, each failing with a plausible error; `nth` from 1 to
  // 4 reaches later calls of the same kind, and a count beyond the calls made injects nothing.
  const std::pair<FsOp, int> faults[] = {
      {FsOp::kRead, dos::kReadFault},      {FsOp::kWrite, dos::kWriteFault},
      {FsOp::kWrite, dos::kDiskFull},      {FsOp::kSeek, dos::kGeneralFailure},
      {FsOp::kSize, dos::kGeneralFailure}, {FsOp::kTruncate, dos::kWriteFault},
      {FsOp::kUnlock, dos::kLockViolation}, {FsOp::kFlush, dos::kWriteFault}};
  for (auto [op, error] : faults) {
    for (int nth = 1; nth <= 4; ++nth) {
      for (char answer : {'t', 'n'}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(op) << " #" << nth << " " << answer);
        TestEnv env;
        WriteNames(env, "LIST.DAT", before);
        // The console gives `answer` to the questions the faults raise.
        fixture::AnsweringConsole console(static_cast<uint16_t>(answer));
        Platform platform{env.fs, console, env.clock, env.process};
        Context ctx(platform);
        bool ended = false;
        {
          NameFile f(ctx, env.Path("LIST.DAT"));
          ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
          env.fs.FailNth(op, nth, error);
          try {
            EXPECT_TRUE(f.Insert(View(NameRec("D"))));
            // Only a failure of the first flush leaves the record unpublished; any other fault,
            // once gone on from, ends with it visible.
            EXPECT_EQ(f.insert_flushed(), !(op == FsOp::kFlush && nth == 1));
          } catch (const ExitRequest& e) {
            EXPECT_EQ(e.code, 255);
            ended = true;
          }
          env.fs.Clear();
        }
        std::vector<Text> after = ReadNames(env, "LIST.DAT");
        if (ended) {
          // After the program ended either outcome is accepted, but never a lost or doubled
          // record.
          EXPECT_TRUE(after == with_new || after == without) << testing::PrintToString(after);
        } else {
          // Going on always finishes the insertion.
          EXPECT_EQ(after, with_new);
        }
      }
    }
  }
}

TEST(SharedFileInsert, ATailShorterThanARecordComesBackWhenTheInsertionIsUndone) {
  TestEnv env;
  WriteNames(env, "LIST.DAT", {NameRec("A"), NameRec("C")});
  // Three bytes after the last record: B goes at place 1, so C and this short tail are the bytes
  // that move.
  env.WriteFile("LIST.DAT", env.ReadFile("LIST.DAT") + "xyz");
  const std::string original = env.ReadFile("LIST.DAT");
  NameFile f(env.ctx, env.Path("LIST.DAT"));
  ASSERT_TRUE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
  env.fs.FailNth(FsOp::kWrite, 1, dos::kWriteFault);
  env.console.Type("n");
  EXPECT_THROW(f.Insert(View(NameRec("B"))), ExitRequest);
  f.Done();
  // The whole byte content, tail included, must come back unchanged when the user ends the
  // program.
  EXPECT_EQ(env.ReadFile("LIST.DAT"), original);
}

TEST(SharedFileInsert, TwoProcessesInsertingAtOnceLoseNothing) {
  TestEnv env;
  env.WriteFile("SPISFIRM.DAT", "");
  const Text path = env.Path("SPISFIRM.DAT");
  auto inserter = [&](char prefix) {
    return [&env, path, prefix] {
      HeadlessConsole console;
      NativeClock clock;
      Platform platform{env.real_fs, console, clock, env.process};
      Context ctx(platform);
      console.Type("\"" + std::string(100, 't') + "\"");  // "Tak" to any long wait
      NameFile f(ctx, path);
      if (!f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent)) return 1;
      // Keys interleave the two processes' names: A000, B000, A001, ...
      for (int i = 0; i < 200; ++i) {
        char name[8];
        // 7 and 200 share no factor, so `(i * 7) % 200` visits each of 0 to 199 once; i = 29 gives
        // 203 % 200 = 3.
        std::snprintf(name, sizeof name, "%03d%c", (i * 7) % 200, prefix);
        if (!f.Insert(View(NameRec(name)))) return 2;
      }
      f.Done();
      return 0;
    };
  };
  ChildProcess a(inserter('A'), false);
  // Both children exist before either is set going with `Go`, so their insertions overlap.
  ChildProcess b(inserter('B'), false);
  a.Go();
  b.Go();
  ASSERT_EQ(a.Result(), 0);
  ASSERT_EQ(b.Result(), 0);
  std::vector<Text> names = ReadNames(env, "SPISFIRM.DAT");
  // 400 names means no insertion was lost; the sort check shows order survived the overlap, and no
  // equal neighbours means none was doubled.
  ASSERT_EQ(names.size(), 400u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// Passes every call on; the first search (the existence test) makes the
// file `done` and waits until the file `go` exists before it returns, so
// that a test can let two processes search before either creates.
class GatedSearch : public FaultyFileSystem {
 public:
  GatedSearch(FileSystem& inner, std::filesystem::path done, std::filesystem::path go)
      : FaultyFileSystem(inner), done_(std::move(done)), go_(std::move(go)) {}
  // The search result is taken before the gate, so when the gate opens the caller goes on with
  // what may by then be stale.
  int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) override {
    int err = FaultyFileSystem::Find(pattern, attributes, out);
    // Only the first search of each process is held; later ones pass straight through.
    if (!gated_) {
      gated_ = true;
      std::ofstream(done_).put('s');
      AwaitFile(go_);
    }
    return err;
  }

 private:
  std::filesystem::path done_, go_;
  bool gated_ = false;
};

// Two processes that both find the list missing: the first creates it and
// enters its firm, then the second goes on from its own (now stale) search.
// Its create must not empty the list the first one wrote: it opens it and
// adds its firm.
TEST(SharedFileOpen, TwoProcessesFindingTheListMissingLoseNothing) {
  TestEnv env;
  const Text path = env.Path("SPISFIRM.DAT");
  // Holds the marker files the children and the test signal each other with.
  const std::filesystem::path gates = Utf8Path(env.dir.native()) / "gates";
  std::filesystem::create_directory(gates);
  auto inserter = [&env, path, gates](const char* name) {
    return [&env, path, gates, name] {
      GatedSearch fs(env.real_fs, gates / (std::string("searched_") + name),
                     gates / (std::string("go_") + name));
      HeadlessConsole console;
      NativeClock clock;
      Platform platform{fs, console, clock, env.process};
      Context ctx(platform);
      NameFile f(ctx, path);
      if (!f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent)) return 1;
      if (!f.Insert(View(NameRec(name)))) return 2;
      f.Done();
      return 0;
    };
  };
  ChildProcess a(inserter("ALFA"));
  ChildProcess b(inserter("BETA"));
  // Both found nothing before either goes on.
  ASSERT_TRUE(AwaitFile(gates / "searched_ALFA"));
  // Both children have searched and found nothing before either may create.
  ASSERT_TRUE(AwaitFile(gates / "searched_BETA"));
  std::ofstream(gates / "go_ALFA").put('g');
  // ALFA creates the list and inserts before BETA is let go.
  ASSERT_EQ(a.Result(), 0);  // ALFA is in the list
  std::ofstream(gates / "go_BETA").put('g');
  // BETA's exclusive create finds ALFA's list and opens it instead of emptying it.
  ASSERT_EQ(b.Result(), 0);
  EXPECT_EQ(ReadNames(env, "SPISFIRM.DAT"), (std::vector<Text>{"ALFA", "BETA"}));
}

TEST(SharedFileOpen, KindsAndWaiting) {
  {
    TestEnv env;  // a missing file is created empty
    NameFile f(env.ctx, env.Path("NEW.DAT"));
    EXPECT_TRUE(f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent));
    EXPECT_EQ(f.state(), SharedFile::kCreated);
    f.Done();
    // The created file is empty, not one zeroed record.
    EXPECT_EQ(env.ReadFile("NEW.DAT"), "");
  }
  {
    TestEnv env;  // missing: no file, no question
    NameFile f(env.ctx, env.Path("NONE.DAT"));
    EXPECT_FALSE(f.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
    EXPECT_FALSE(env.Exists("NONE.DAT"));
  }
  {
    TestEnv env;  // asked: "Nie" leaves the file missing, "Tak" creates it
    NameFile f(env.ctx, env.Path("ASK.DAT"));
    env.console.Type("n");
    EXPECT_FALSE(f.Open(OpenKind::kOpenOrAsk, RetryMode::kSilent));
    EXPECT_FALSE(env.Exists("ASK.DAT"));
    env.console.Type("t");
    EXPECT_TRUE(f.Open(OpenKind::kOpenOrAsk, RetryMode::kSilent));
    EXPECT_TRUE(env.Exists("ASK.DAT"));
  }
  {
    TestEnv env;  // a sharing violation is retried 30 times, 50 ms apart
    env.WriteFile("HELD.DAT", NameRec("A"));
    env.fs.FailFrom(FsOp::kOpen, 1, dos::kSharingViolation);
    NameFile f(env.ctx, env.Path("HELD.DAT"));
    EXPECT_FALSE(f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent));
    // 31 open calls and 30 pauses of 50 ms before the open gives up.
    EXPECT_EQ(env.fs.calls(FsOp::kOpen), 31);
    EXPECT_EQ(env.clock.slept_ms(), 30u * 50);
    EXPECT_EQ(f.state(), SharedFile::kClosed);
  }
  {
    TestEnv env;  // access denied: the "Zabronony" box, then false
    env.WriteFile("DENY.DAT", NameRec("A"));
    env.fs.FailFrom(FsOp::kOpen, 1, dos::kAccessDenied);
    NameFile f(env.ctx, env.Path("DENY.DAT"));
    // "Enter" dismisses the box; nothing pending afterwards shows the box was shown.
    env.console.Type("Enter");
    EXPECT_FALSE(f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent));
    EXPECT_EQ(env.console.pending(), 0u);
  }
}

TEST(SharedFileOpen, AFailedSearchNeverEmptiesAnExistingFile) {
  for (int error : {dos::kLockViolation, dos::kGeneralFailure, 21 /* drive not ready */}) {
    SCOPED_TRACE(error);
    {
      TestEnv env;  // one failed search: searched again, the file is opened
      WriteNames(env, "SPISFIRM.DAT", {NameRec("ALFA")});
      env.fs.FailNth(FsOp::kFind, 1, error);
      NameFile f(env.ctx, env.Path("SPISFIRM.DAT"));
      ASSERT_TRUE(f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent));
      // Opened, not created: the search was retried and found the file.
      EXPECT_EQ(f.state(), SharedFile::kOpened);
      ASSERT_TRUE(f.Insert(View(NameRec("BETA"))));
      f.Done();
      EXPECT_EQ(ReadNames(env, "SPISFIRM.DAT"), (std::vector<Text>{"ALFA", "BETA"}));
    }
    {
      TestEnv env;  // a search that keeps failing: asked, given up, kept
      WriteNames(env, "SPISFIRM.DAT", {NameRec("ALFA")});
      env.fs.FailFrom(FsOp::kFind, 1, error);
      NameFile f(env.ctx, env.Path("SPISFIRM.DAT"));
      env.console.Type("n");
      EXPECT_FALSE(f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent));
      // The kept error is the search's own, not one from a create.
      EXPECT_EQ(f.last_error(), error);
      EXPECT_EQ(env.console.pending(), 0u);
      // A search that never succeeds never leads to a create, so ALFA stays.
      EXPECT_EQ(ReadNames(env, "SPISFIRM.DAT"), std::vector<Text>{"ALFA"});
    }
  }
}

TEST(SharedFileOpen, AFileCreatedByAnotherOpenerMeanwhileIsOpenedNotEmptied) {
  // The search misses the file (as it would just before another process
  // created it); the exclusive create then finds it there.
  TestEnv env;
  WriteNames(env, "SPISFIRM.DAT", {NameRec("ALFA")});
  env.fs.FailNth(FsOp::kFind, 1, dos::kFileNotFound);
  NameFile f(env.ctx, env.Path("SPISFIRM.DAT"));
  ASSERT_TRUE(f.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent));
  EXPECT_EQ(f.state(), SharedFile::kOpened);
  f.Done();
  EXPECT_EQ(ReadNames(env, "SPISFIRM.DAT"), std::vector<Text>{"ALFA"});
}

TEST(SharedFileExists, WaitsOnAccessErrorsAndAsks) {
  TestEnv env;
  env.WriteFile("X.DAT", "");
  env.fs.FailFrom(FsOp::kFind, 1, dos::kAccessDenied);
  NameFile f(env.ctx, env.Path("X.DAT"));
  env.console.Type("Esc n");  // Esc waits on; "Nie" gives up
  EXPECT_FALSE(f.Exists());
  // The question comes after five searches, the next one after four more.
  EXPECT_EQ(env.fs.calls(FsOp::kFind), 9);
  // Eight pauses of 500 ms, one between each two of the nine searches.
  EXPECT_EQ(env.clock.slept_ms(), 8u * 500);

  TestEnv bad;
  // A badly formed name is not waited on: one failed search shows an error box at once.
  bad.fs.FailNth(FsOp::kFind, 1, dos::kInvalidFormat);
  NameFile g(bad.ctx, bad.Path("X.DAT"));
  bad.console.Type("Enter");
  EXPECT_FALSE(g.Exists());
  EXPECT_EQ(bad.console.pending(), 0u);
}

TEST(SharedFileExists, BadlyFormedNameShowsTheBox) {
  // A wildcard would find X1.DAT; a control character names no file.
  for (const Text& name : {Text("X*.DAT"), Text("X?.DAT"), Text("X\x01.DAT")}) {
    TestEnv env;
    RecordingConsole console{&env.clock};  // keeps the screen the key answered
    Platform platform{env.fs, console, env.clock, env.process};
    Context ctx{platform};
    env.WriteFile("X1.DAT", NameRec("A"));
    NameFile f(ctx, env.Path(name));
    console.Type("Enter");
    EXPECT_FALSE(f.Exists());
    EXPECT_EQ(f.last_error(), dos::kInvalidFormat);
    // One frame per answered key: exactly one box was shown.
    ASSERT_EQ(console.frames.size(), 1u);
    std::string box;
    for (int row = 1; row <= 25; ++row) box += console.frames[0].RowUtf8(row) + "\n";
    EXPECT_NE(box.find("Niepoprawny format nazwy"), std::string::npos) << box;
    EXPECT_NE(box.find(" Błąd "), std::string::npos);
  }
}

TEST(SharedFileRecords, ReadFailureZeroFillsAndSeekEndCounts) {
  TestEnv env;
  WriteNames(env, "R.DAT", {NameRec("A"), NameRec("B")});
  env.WriteFile("R.DAT", env.ReadFile("R.DAT") + "xyz");  // a short tail is no record
  // The extra 100 characters stay in the name; `f` is never opened, only its name is checked.
  NameFile f(env.ctx, env.Path("R.DAT") + Text(100, 'x'));
  EXPECT_EQ(f.name(), env.Path("R.DAT") + Text(100, 'x'));
  NameFile g(env.ctx, env.Path("R.DAT"));
  ASSERT_TRUE(g.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
  int32_t n = 0;
  EXPECT_TRUE(g.SeekEnd(&n));
  EXPECT_EQ(n, 2);
  std::string buf(kRec, 'q');
  Bytes b(reinterpret_cast<uint8_t*>(buf.data()), buf.size());
  EXPECT_TRUE(g.ReadRecAt(1, b));
  EXPECT_EQ(GetText(b, 0, 14), "B");
  std::fill(buf.begin(), buf.end(), 'q');
  // Record 2 would be bytes 32 to 47, but only 3 bytes remain.
  EXPECT_FALSE(g.ReadRecAt(2, b));  // only the 3-byte tail is there
  // The failed read leaves zeros, not the 'q' fill.
  EXPECT_EQ(buf, std::string(kRec, '\0'));
  env.fs.FailNth(FsOp::kSize, 1, dos::kReadFault);
  EXPECT_FALSE(g.SeekEnd(&n));
  // A failed size read reports -1 records.
  EXPECT_EQ(n, -1);
  g.Done();
}

// A record another workstation has locked for a moment is read once the
// lock goes; one that stays locked fails the read with the lock's error.
TEST(SharedFileRecords, AReadRefusedByALockWaitsForIt) {
  TestEnv env;
  WriteNames(env, "R.DAT", {NameRec("A"), NameRec("B")});
  NameFile g(env.ctx, env.Path("R.DAT"));
  ASSERT_TRUE(g.Open(OpenKind::kOpenExisting, RetryMode::kSilent));
  std::string buf(kRec, 'q');
  Bytes b(reinterpret_cast<uint8_t*>(buf.data()), buf.size());
  env.fs.FailNth(FsOp::kRead, 1, dos::kLockViolation);
  const int reads = env.fs.calls(FsOp::kRead);
  EXPECT_TRUE(g.ReadRecAt(1, b));
  EXPECT_EQ(GetText(b, 0, 14), "B");
  // Two reads: the refused one and the one after the wait.
  EXPECT_EQ(env.fs.calls(FsOp::kRead) - reads, 2);
  env.fs.FailFrom(FsOp::kRead, 1, dos::kLockViolation);
  EXPECT_FALSE(g.ReadRecAt(0, b));
  EXPECT_EQ(g.last_error(), dos::kLockViolation);
  // The read that stayed refused zero-fills the buffer.
  EXPECT_EQ(buf, std::string(kRec, '\0'));
  env.fs.Clear();
  // With the faults cleared the same record reads again.
  EXPECT_TRUE(g.ReadRecAt(0, b));
  EXPECT_EQ(GetText(b, 0, 14), "A");
  g.Done();
}

TEST(FileMode, RestoreGoesBackToTheModeBeforeTheLastSet) {
  TestEnv env;
  uint8_t start = env.ctx.shared.open_mode;
  SetFileMode(env.ctx, open_mode::kRead | open_mode::kExclusive);
  SetFileMode(env.ctx, open_mode::kWrite);
  RestoreFileMode(env.ctx);
  // Restore goes back to the first set mode, not to the start.
  EXPECT_EQ(env.ctx.shared.open_mode, open_mode::kRead | open_mode::kExclusive);
  // Checks the first set mode differs from the start, so the previous check could not pass by
  // chance.
  EXPECT_NE(start, env.ctx.shared.open_mode);
}

}  // namespace
}  // namespace qz
