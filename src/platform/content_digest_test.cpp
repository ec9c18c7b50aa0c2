/*
 * Checks the digest against known values, its independence from how the input is cut, and the file
 * helpers with a limit and with failures.
 */
#include "platform/content_digest.h"

#include <string>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace qz {
namespace {

uint64_t Digest(const std::string& s) {
  ContentDigest d;
  d.Update(s.data(), s.size());
  return d.Value();
}

TEST(ContentDigestTest, GivesTheKnownValuesOfTheFunction) {
  EXPECT_EQ(Digest(""), 0xEF46DB3751D8E999ull);
  EXPECT_EQ(Digest("a"), 0xD24EC4F1A98C6E5Bull);
  EXPECT_EQ(Digest("abc"), 0x44BC2CF5AD770999ull);
}

TEST(ContentDigestTest, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7 + i / 13);
  const uint64_t whole = Digest(data);
  EXPECT_EQ(whole, 0xCAE86109F50DEF4Cull);  // the function's value, stripes included
  // Sizes around 32 cross stripe boundaries and go through the pending buffer's top-up; 999 leaves
  // one byte for a second piece.
  for (std::size_t piece : {1u, 3u, 8u, 31u, 32u, 33u, 100u, 999u}) {
    ContentDigest d;
    for (std::size_t at = 0; at < data.size(); at += piece) {
      d.Update(data.data() + at, std::min(piece, data.size() - at));
    }
    EXPECT_EQ(d.Value(), whole) << "pieces of " << piece;
    EXPECT_EQ(d.length(), data.size());
  }
  // One changed byte changes it.
  data[500] ^= 1;
  EXPECT_NE(Digest(data), whole);
}

TEST(ContentDigestTest, DigestsAFileAndItsBeginning) {
  TestEnv env;
  // 200000 bytes take several 64 KiB reads, and the changed byte lies beyond the first block.
  std::string data(200000, 'x');
  data[123456] = 'y';
  env.WriteFile("f.bin", data);
  uint64_t size = 0, digest = 0;
  ASSERT_EQ(DigestFile(env.fs, env.Path("f.bin"), &size, &digest), 0);
  EXPECT_EQ(size, data.size());
  EXPECT_EQ(digest, Digest(data));

  std::unique_ptr<File> f;
  ASSERT_EQ(env.fs.Open(env.Path("f.bin"), Access::kRead, Sharing::kDenyNone, &f), 0);
  // With a limit of 1000, only the first 1000 bytes are read and digested.
  ASSERT_EQ(DigestOpenFile(*f, 1000, &size, &digest), 0);
  EXPECT_EQ(size, 1000u);
  EXPECT_EQ(digest, Digest(data.substr(0, 1000)));

  // A failure on the second read, which this multi-block file reaches, is the error DigestFile
  // reports.
  env.fs.FailNth(FsOp::kRead, 2, dos::kReadFault);
  EXPECT_EQ(DigestFile(env.fs, env.Path("f.bin"), &size, &digest), dos::kReadFault);
  EXPECT_EQ(DigestFile(env.fs, env.Path("none"), &size, &digest), dos::kFileNotFound);
}

}  // namespace
}  // namespace qz
