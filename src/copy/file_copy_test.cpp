/*
 * Exercises the overwrite question and the text and binary copiers against CopyTestEnv, which
 * supplies a simulated file system, a console fed with typed keys, a coloured progress log and a
 * count of open files. Each case builds a fresh environment, writes its files, queues the keys the
 * code will read and runs one or more copies. It then checks the target bytes, the log rows and
 * their colours, the keys left unread and that no file stays open. Failures are injected with
 * FailNth on a chosen operation and call number.
 */
#include "copy/file_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "copy/buffered_file.h"
#include "support/copy_test_env.h"

namespace qz {
namespace {

using Lines = std::vector<std::string>;

// Each byte depends on its position and on its 2048-byte block index, so a block written twice or
// out of place does not match. Byte 0 is 0, while byte 2048 is (2048*13 + 1) & 0xFF = 1; without
// the block term it would be 0 again.
std::string Data(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + i / 2048) & 0xFF);
  return s;
}

// The question, and on its last line the answer given (`answer`, or none).
Lines QuestionFor(const std::string& shown, const std::string& answer = "") {
  // The answer text is appended to the last prompt row.
  return {"Stwierdzono obecność pliku " + shown,
          " W-wykonaj kopiownie (zastępując) [A-i wszystkie następne]",
          " Z-zostaw plik                    [N-i wszystkie następne] ?",
          "---->  Z(n)/W(a)" + answer};
}

// Upper and lower case give the same answer. A and N also set the run-wide answer (-1 replace, 1
// keep), while W and Z leave it 0. In the last case every key before w is read and passed over.
TEST(AskOverwriteTest, AnswersInEitherCaseAndIgnoresOtherKeys) {
  const std::string all_replace = " A - zastąp ten i wszystkie następne";
  const std::string all_keep = " N - zostaw ten i wszystkie następne";
  struct Case {
    const char* keys;
    bool keep;
    int32_t sticky;
    std::string shown;  // the answer as the log shows it after the question
  } cases[] = {
      {"A", false, -1, all_replace}, {"a", false, -1, all_replace},
      {"N", true, 1, all_keep},      {"n", true, 1, all_keep},
      {"W", false, 0, " W - zastąp plik"}, {"w", false, 0, " W - zastąp plik"},
      {"Z", true, 0, " Z - zostaw plik"},  {"z", true, 0, " Z - zostaw plik"},
      {"T Enter Esc F1 Space 1 w", false, 0, " W - zastąp plik"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    CopyTestEnv t;
    t.console.Type(c.keys);
    EXPECT_EQ(AskOverwrite(t.ctx, t.Path("x.dat")), c.keep);
    EXPECT_EQ(t.ctx.copy.overwrite_answer, c.sticky);
    // No key is left queued, so the question read every typed key, the ignored ones included, up
    // to its answer.
    EXPECT_EQ(t.console.pending(), 0u);
    EXPECT_EQ(t.Log(), QuestionFor(t.Shown("x.dat"), c.shown));
    EXPECT_EQ(t.ColourOf(1), 12);
    EXPECT_EQ(t.ColourOf(2), 14);
    EXPECT_EQ(t.ColourOf(3), 7);
    EXPECT_EQ(t.ColourOf(4), 15);
    // The prompt line is ended: the next line starts on the row below.
    EXPECT_EQ(t.ctx.log.row(), 5);
  }
}

// An already set run-wide answer is used at once: -1 gives false (replace), 1 gives true (keep),
// and the log stays empty.
TEST(AskOverwriteTest, StickyAnswerIsUsedWithoutAsking) {
  for (int32_t answer : {-1, 1}) {
    CopyTestEnv t;
    t.ctx.copy.overwrite_answer = answer;
    EXPECT_EQ(AskOverwrite(t.ctx, t.Path("x.dat")), answer == 1);
    EXPECT_TRUE(t.Log().empty());
  }
}

// "A" makes every later existing target be overwritten, "N" kept, for all
// following copies of the run.
TEST(AskOverwriteTest, AllAnswerHoldsForLaterCopies) {
  for (const char* key : {"a", "n"}) {
    SCOPED_TRACE(key);
    CopyTestEnv t;
    bool overwrite = key[0] == 'a';
    for (int i = 0; i < 3; ++i) {
      std::string n = std::to_string(i);
      t.env.WriteFile("src" + n, "new" + n);
      t.env.WriteFile("dst" + n, "old" + n);
    }
    // A single key serves all six copies below, because the first question's all-answer stays in
    // force.
    t.console.Type(key);
    for (int i = 0; i < 3; ++i) {
      std::string n = std::to_string(i);
      EXPECT_TRUE(CopyBinaryFile(t.ctx, t.Path("src" + n), t.Path("dst" + n), true));
      CopyWholeText(t.ctx, t.Path("src" + n), t.Path("dst" + n));
      // The text copy runs after the binary one on the same pair, so a replaced target ends with
      // the CR LF the text copy adds; a kept one is never written.
      EXPECT_EQ(t.env.ReadFile("dst" + n), (overwrite ? "new" : "old") + n + (overwrite ? "\r\n" : ""));
    }
    // One question in all.
    int questions = 0;
    // rfind at position 0 tests whether the row starts with the question's first words.
    for (const std::string& row : t.Log()) questions += row.rfind("Stwierdzono", 0) == 0;
    EXPECT_EQ(questions, 1);
  }
}

TEST(CopyTextFileTest, CopiesLinesWithCrLfCutTo255) {
  CopyTestEnv t;
  std::string long_line(300, 'q');
  // The source mixes LF, lone CR and CR LF line ends, has a 300-character line and ends with a
  // 0x1A byte and no line end. Every line gets CR LF, only 255 characters of the long line are
  // kept (the other 45 do not start a new line), and the 0x1A is not written.
  t.env.WriteFile("src.txt", "one\ntwo\rthree\r\n" + long_line + "\r\nżółć\x1A");
  CopyWholeText(t.ctx, t.Path("src.txt"), t.Path("dst.txt"));
  EXPECT_EQ(t.env.ReadFile("dst.txt"),
            "one\r\ntwo\r\nthree\r\n" + long_line.substr(0, 255) + "\r\nżółć\r\n");
  // One progress row for the whole copy, in colour 9.
  EXPECT_EQ(t.Log(), Lines{"Kopiuję plik " + t.Shown("src.txt")});
  EXPECT_EQ(t.ColourOf(1), 9);
  EXPECT_EQ(t.counter.open_files(), 0);
}

TEST(CopyTextFileTest, FilterChangesAndDropsLines) {
  CopyTestEnv t;
  t.env.WriteFile("src.txt", "keep 1\r\ndrop\r\nkeep 2\r\n");
  CopyTextFile(t.ctx, t.Path("src.txt"), t.Path("dst.txt"), [](Text& line) {
    if (line == "drop") return false;
    line += '!';
    return true;
  });
  EXPECT_EQ(t.env.ReadFile("dst.txt"), "keep 1!\r\nkeep 2!\r\n");

  // A filter that drops every line still leaves the target created, only empty.
  CopyTextFile(t.ctx, t.Path("src.txt"), t.Path("none.txt"), [](Text&) { return false; });
  EXPECT_TRUE(t.env.Exists("none.txt"));
  EXPECT_EQ(t.env.ReadFile("none.txt"), "");
  EXPECT_EQ(t.counter.open_files(), 0);
}

// A missing or empty source is passed over in silence; an existing target
// that is empty is replaced without a question.
TEST(FileCopyTest, EmptySourceAndEmptyTarget) {
  for (bool text : {true, false}) {
    SCOPED_TRACE(text ? "text" : "binary");
    CopyTestEnv t;
    t.env.WriteFile("empty", "");
    t.env.WriteFile("dst", "kept");
    auto copy = [&](const char* src, const char* dst) {
      if (text) {
        CopyWholeText(t.ctx, t.Path(src), t.Path(dst));
      } else {
        EXPECT_TRUE(CopyBinaryFile(t.ctx, t.Path(src), t.Path(dst), false));
      }
    };
    // Neither an empty nor a missing source touches a target or the log: the existing target keeps
    // its text and no target appears for the missing one.
    copy("empty", "dst");
    copy("missing", "dst2");
    EXPECT_EQ(t.env.ReadFile("dst"), "kept");
    EXPECT_FALSE(t.env.Exists("dst2"));
    EXPECT_TRUE(t.Log().empty());

    t.env.WriteFile("src", "data");
    // An empty existing target counts as absent, so it is replaced without a question.
    t.env.WriteFile("empty_dst", "");
    copy("src", "empty_dst");
    // The text copy ends the final line with CR LF; the binary copy writes the bytes as they are.
    EXPECT_EQ(t.env.ReadFile("empty_dst"), text ? "data\r\n" : "data");
    EXPECT_EQ(t.Log().size(), 1u);  // the copy line only, no question
  }
}

TEST(FileCopyTest, KeptTargetIsLeftAlone) {
  CopyTestEnv t;
  t.env.WriteFile("src", "new");
  t.env.WriteFile("dst", "old");
  // Two answers are queued because Z holds for one question only, and the binary copy asks again.
  t.console.Type("z z");
  CopyWholeText(t.ctx, t.Path("src"), t.Path("dst"));
  // Keeping the target still counts as success for the binary copy.
  EXPECT_TRUE(CopyBinaryFile(t.ctx, t.Path("src"), t.Path("dst"), true));
  EXPECT_EQ(t.env.ReadFile("dst"), "old");
  EXPECT_EQ(t.counter.open_files(), 0);
}

TEST(CopyBinaryFileTest, CopiesByteForByte) {
  // Sizes around the 2048-byte block: one byte, one short of a block, exactly one, one over, forty
  // whole blocks, and 200001 bytes, which ends with a partial block of 1345 bytes.
  for (std::size_t size : {std::size_t{1}, std::size_t{2047}, std::size_t{2048},
                           std::size_t{2049}, std::size_t{2048 * 40}, std::size_t{200001}}) {
    SCOPED_TRACE(size);
    CopyTestEnv t;
    std::string data = Data(size);
    t.env.WriteFile("src.bin", data);
    EXPECT_TRUE(CopyBinaryFile(t.ctx, t.Path("src.bin"), t.Path("dst.bin"), true));
    EXPECT_EQ(t.env.ReadFile("dst.bin"), data);
    EXPECT_EQ(t.Log(), Lines{"Kopiuję " + t.Shown("src.bin") + "  " + std::to_string(size) +
                             " bytów..."});
    EXPECT_EQ(t.ColourOf(1), 9);
    EXPECT_EQ(t.counter.open_files(), 0);
  }
}

// Each failure writes its own line, waits for a key where the user must see
// it, closes both files and gives its result.
TEST(CopyBinaryFileTest, EachFailureIsReported) {
  struct Case {
    const char* name;
    FsOp op;
    int nth;
    const char* message;  // followed by the file name when `file` is set
    const char* file;
    bool result;
  } cases[] = {
      {"source open", FsOp::kOpen, 1, "Błąd otwarcia pliku ", "src.bin", false},
      {"target create", FsOp::kCreate, 1, "Błąd Utworzenia pliku ", "dst.bin", false},
      {"block read", FsOp::kRead, 2, "Błąd odczytu danych z pliku ", "src.bin", false},
      {"block write", FsOp::kWrite, 1, "Błąd zapisu danych do pliku ", "dst.bin", false},
      {"source search", FsOp::kFind, 1, "Błąd wyszukiwania pliku ", "src.bin", false},
      {"target search", FsOp::kFind, 2, "Błąd wyszukiwania pliku ", "dst.bin", false},
      {"source close", FsOp::kClose, 1, "Błąd zamknięcia zbioru ", "src.bin", true},
      {"target close", FsOp::kClose, 2, "Błąd zamknięcia zbioru ", "dst.bin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyTestEnv t;
    t.env.WriteFile("src.bin", Data(3 * kIoBufferSize));
    t.env.fs.FailNth(c.op, c.nth, dos::kAccessDenied);
    t.console.Type("Enter");
    // A failed source close is logged yet leaves the result true; a failed target close, like
    // every other failure here, gives false.
    EXPECT_EQ(CopyBinaryFile(t.ctx, t.Path("src.bin"), t.Path("dst.bin"), true), c.result);
    std::string expected = std::string(c.message) + (c.file ? t.Shown(c.file) : "");
    // A failed search also shows the injected error's number, which this test expects to be 5 for
    // kAccessDenied.
    if (c.op == FsOp::kFind) expected += " (błąd 5)";
    Lines log = t.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), expected);
    // The failure row is the last row and is shown in colour 12.
    EXPECT_EQ(t.ColourOf(static_cast<int>(log.size())), 12);
    EXPECT_EQ(t.console.pending(), 0u) << "no key was awaited";
    EXPECT_EQ(t.counter.open_files(), 0);
  }
}

// Text copy failures have their own wording; only a failed open or create waits for a key, so
// after a read or write failure the queued Enter is still pending.
TEST(CopyTextFileTest, EachFailureIsReported) {
  struct Case {
    const char* name;
    FsOp op;
    const char* message;
    const char* file;
    bool waits;
  } cases[] = {
      {"source open", FsOp::kOpen, "Błąd otwarcia pliku ", "src.txt", true},
      {"target create", FsOp::kCreate, "Błąd utworzenia pliku ", "dst.txt", true},
      {"line read", FsOp::kRead, "Błąd odczytu z pliku ", "src.txt", false},
      {"line write", FsOp::kWrite, "Błąd zapisu do pliku ", "dst.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyTestEnv t;
    t.env.WriteFile("src.txt", "a line\r\nanother line\r\n");
    t.env.fs.FailNth(c.op, 1, dos::kAccessDenied);
    t.console.Type("Enter");
    CopyWholeText(t.ctx, t.Path("src.txt"), t.Path("dst.txt"));
    Lines log = t.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.message + t.Shown(c.file));
    EXPECT_EQ(t.ColourOf(static_cast<int>(log.size())), 12);
    EXPECT_EQ(t.console.pending(), c.waits ? 0u : 1u);
    EXPECT_EQ(t.counter.open_files(), 0);
  }
}

// A failed close of the target is reported (what was written may not have
// reached the disk); one of the source is not: the lines were all read.
TEST(CopyTextFileTest, TargetCloseErrorIsReported) {
  for (int nth : {1, 2}) {
    SCOPED_TRACE(nth == 1 ? "source" : "target");
    CopyTestEnv t;
    t.env.WriteFile("src.txt", "a\r\n");
    t.env.fs.FailNth(FsOp::kClose, nth, dos::kWriteFault);
    t.console.Type("Enter");
    CopyWholeText(t.ctx, t.Path("src.txt"), t.Path("dst.txt"));
    Lines log = t.Log();
    // A failed source close adds no row to the copy line; a failed target close adds its row and
    // takes the queued key.
    if (nth == 1) {
      EXPECT_EQ(log.size(), 1u);
    } else {
      ASSERT_EQ(log.size(), 2u);
      EXPECT_EQ(log.back(), "Błąd zamknięcia zbioru " + t.Shown("dst.txt"));
      EXPECT_EQ(t.console.pending(), 0u);
    }
    // In both cases the line was written before the close failed.
    EXPECT_EQ(t.env.ReadFile("dst.txt"), "a\r\n");
    EXPECT_EQ(t.counter.open_files(), 0);
  }
}

// A search that fails says nothing about the file: the copy is skipped with
// the name and the error number, and an existing target is never replaced
// without the question.
TEST(CopyTextFileTest, AFailedSearchSkipsTheCopy) {
  for (int nth : {1, 2}) {
    SCOPED_TRACE(nth == 1 ? "source" : "target");
    CopyTestEnv t;
    t.env.WriteFile("src.txt", "new\r\n");
    t.env.WriteFile("dst.txt", "old\r\n");
    t.env.fs.FailNth(FsOp::kFind, nth, dos::kGeneralFailure);
    t.console.Type("Enter");
    CopyWholeText(t.ctx, t.Path("src.txt"), t.Path("dst.txt"));
    // Only the search error row is logged, with the injected error's number (31 for
    // kGeneralFailure here), and no copy row, since the copy never started.
    EXPECT_EQ(t.Log(), Lines{"Błąd wyszukiwania pliku " + t.Shown(nth == 1 ? "src.txt" : "dst.txt") +
                             " (błąd 31)"});
    // Neither search failure lets the existing target be replaced.
    EXPECT_EQ(t.env.ReadFile("dst.txt"), "old\r\n");
    EXPECT_EQ(t.console.pending(), 0u);
    EXPECT_EQ(t.counter.open_files(), 0);
  }
}

}  // namespace
}  // namespace qz
