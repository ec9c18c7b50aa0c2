/*
 * Checks the journal line format, and the writer and reader against a test file system. The first
 * test encodes an entry whose fields hold tabs, '%', control bytes, a zero byte and CP852 letters,
 * and expects each field back. It then changes single bytes and cuts the line in half, and expects
 * decoding to refuse both. The second test appends through one writer and makes one write fail. It
 * then adds half a line as a crash would, reopens the journal with the next number, and expects
 * exactly the whole entries back.
 */
#include "platform/run_journal.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace qz {
namespace {

JournalEntry Entry(JournalKind kind, const Text& path, uint64_t size = 0) {
  JournalEntry e;
  e.kind = kind;
  e.path = path;
  e.size = size;
  return e;
}

TEST(RunJournalTest, EntriesComeBackAsWritten) {
  JournalEntry e;
  e.kind = JournalKind::kFirmInserting;
  e.seq = 41;
  e.path = "/biuro/RUR 2019/SPIS\tFIRM%.DAT";
  e.path2 = "Zak\x88" "ad \xA5\x86";
  e.size = 0xFFFFFFFFFFull;
  e.digest = 0xFEDCBA9876543210ull;
  e.number = -3;
  e.data = std::string("\0\x01\r\n\xFF rekord", 12);
  Text line = EncodeJournalEntry(e);
  ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
  // One line: every byte that could end or split it is escaped.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  JournalEntry back;
  ASSERT_TRUE(DecodeJournalEntry(TextView(line).substr(0, line.size() - 1), &back));
  EXPECT_EQ(back.kind, e.kind);
  EXPECT_EQ(back.seq, e.seq);
  EXPECT_EQ(back.path, e.path);
  EXPECT_EQ(back.path2, e.path2);
  EXPECT_EQ(back.size, e.size);
  EXPECT_EQ(back.digest, e.digest);
  EXPECT_EQ(back.number, e.number);
  EXPECT_EQ(back.data, e.data);

  // Any damage is seen.
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, line.size() / 2, line.size() - 4}) {
    Text bad = line.substr(0, line.size() - 2);
    // A byte becomes 'Z', or 'Y' where it already was 'Z', so every chosen position really
    // changes.
    bad[at] = bad[at] == 'Z' ? 'Y' : 'Z';
    EXPECT_FALSE(DecodeJournalEntry(bad, &back)) << at;
  }
  EXPECT_FALSE(DecodeJournalEntry(line.substr(0, line.size() / 2), &back));
}

TEST(RunJournalTest, AppendsNumberedEntriesAndSkipsALineCutShort) {
  TestEnv env;
  const Text path = env.Path("dziennik.txt");
  {
    std::unique_ptr<JournalWriter> w;
    ASSERT_EQ(JournalWriter::Open(env.fs, path, 0, &w), 0);
    JournalEntry a = Entry(JournalKind::kCreated, "a");
    JournalEntry b = Entry(JournalKind::kKept, "b", 10);
    ASSERT_EQ(w->Append(&a, true), 0);
    ASSERT_EQ(w->Append(&b, false), 0);
    EXPECT_EQ(a.seq, 0);
    EXPECT_EQ(b.seq, 1);
    // A failed write is no entry and takes no number.
    env.fs.FailNth(FsOp::kWrite, 1, dos::kDiskFull);
    JournalEntry c = Entry(JournalKind::kCreated, "c");
    EXPECT_EQ(w->Append(&c, false), dos::kDiskFull);
    // The failed append left next_seq at 2, so the writer reopened below is given 2 as well.
    EXPECT_EQ(w->next_seq(), 2);
    ASSERT_EQ(w->Close(), 0);
  }
  // A crash in the middle of a line leaves half of it.
  std::string text = env.ReadFile("dziennik.txt");
  // The added fragment has no line end. Open sees a last byte other than '\n' and starts d on a
  // new line, so the fragment stays a damaged line of its own and d still decodes.
  env.WriteFile("dziennik.txt", text + "C\t2\tha");
  {
    std::unique_ptr<JournalWriter> w;
    ASSERT_EQ(JournalWriter::Open(env.fs, path, 2, &w), 0);
    JournalEntry d = Entry(JournalKind::kRemoved, "d");
    ASSERT_EQ(w->Append(&d, true), 0);
    EXPECT_EQ(d.seq, 2);
  }
  std::vector<JournalEntry> read;
  ASSERT_EQ(ReadJournal(env.fs, path, &read), 0);
  // Three entries: a, b and d. The write of c failed, and the fragment fails its check.
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].path, "a");
  EXPECT_EQ(read[1].size, 10u);
  EXPECT_EQ(read[2].kind, JournalKind::kRemoved);
  EXPECT_EQ(read[2].path, "d");
}

}  // namespace
}  // namespace qz
