/*
 * Computes a 64-bit XXH64 digest piece by piece and digests files with it. Update runs whole
 * 32-byte stripes through four accumulator lanes and keeps the remainder in pending_. Value mixes
 * the lanes, the length and that remainder without changing the state. DigestOpenFile feeds a file
 * in 64 KiB blocks from its start, and DigestFile opens, digests and closes one by path.
 */
#include "platform/content_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace qz {

namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5ull;
constexpr std::size_t kReadBlock = 64 * 1024;

// Callers pass r between 1 and 63; r = 0 would shift by 64, which C++ leaves undefined.
uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Little-endian loads, as the function defines them. The compiler does not
// merge a loop of byte loads into one load: the digest took three times as
// long that way.
uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

uint64_t Round(uint64_t acc, uint64_t input) {
  acc += input * kP2;
  acc = Rotl(acc, 31);
  return acc * kP1;
}

uint64_t MergeRound(uint64_t acc, uint64_t val) {
  acc ^= Round(0, val);
  return acc * kP1 + kP4;
}

}  // namespace

void ContentDigest::Stripe(const uint8_t* p) {
  for (int i = 0; i < 4; ++i) acc_[i] = Round(acc_[i], Load64(p + 8 * i));
}

void ContentDigest::Update(const void* data, std::size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  length_ += n;
  // Tops up a partly filled stripe first. With 30 bytes pending and 5 new, 2 complete it and it is
  // striped; the other 3 go on.
  if (pending_n_ > 0) {
    std::size_t take = std::min(n, sizeof(pending_) - pending_n_);
    std::memcpy(pending_ + pending_n_, p, take);
    pending_n_ += take;
    p += take;
    n -= take;
    // Still short of 32 bytes: everything is in pending_, nothing to stripe.
    if (pending_n_ < sizeof(pending_)) return;
    Stripe(pending_);
    pending_n_ = 0;
  }
  // The lanes in locals: kept in registers, not stored and loaded again
  // around every byte the input could alias (a run digests all it writes).
  uint64_t a0 = acc_[0], a1 = acc_[1], a2 = acc_[2], a3 = acc_[3];
  while (n >= 32) {
    a0 = Round(a0, Load64(p));
    a1 = Round(a1, Load64(p + 8));
    a2 = Round(a2, Load64(p + 16));
    a3 = Round(a3, Load64(p + 24));
    p += 32;
    n -= 32;
  }
  acc_[0] = a0;
  acc_[1] = a1;
  acc_[2] = a2;
  acc_[3] = a3;
  // Fewer than 32 bytes remain; they wait in pending_ for the next Update or for Value.
  std::memcpy(pending_, p, n);
  pending_n_ = n;
}

uint64_t ContentDigest::Value() const {
  uint64_t h;
  // The lanes count only once a full stripe was fed; shorter inputs start from the constant alone.
  if (length_ >= 32) {
    h = Rotl(acc_[0], 1) + Rotl(acc_[1], 7) + Rotl(acc_[2], 12) + Rotl(acc_[3], 18);
    for (uint64_t a : acc_) h = MergeRound(h, a);
  } else {
    h = kP5;
  }
  h += length_;
  // The tail is the pending bytes, 0 to 31, taken as 8-byte words, then one 4-byte word, then
  // single bytes; 13 bytes go as 8 + 4 + 1.
  const uint8_t* p = pending_;
  std::size_t n = pending_n_;
  while (n >= 8) {
    h ^= Round(0, Load64(p));
    h = Rotl(h, 27) * kP1 + kP4;
    p += 8;
    n -= 8;
  }
  if (n >= 4) {
    h ^= uint64_t{Load32(p)} * kP1;
    h = Rotl(h, 23) * kP2 + kP3;
    p += 4;
    n -= 4;
  }
  while (n > 0) {
    h ^= *p * kP5;
    h = Rotl(h, 11) * kP1;
    ++p;
    --n;
  }
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

int DigestOpenFile(File& file, uint64_t limit, uint64_t* size, uint64_t* digest) {
  *size = 0;
  *digest = 0;
  // Starts from byte 0 whatever the position was; the outputs stay 0 on any failure.
  if (int e = file.Seek(0)) return e;
  std::vector<uint8_t> block(kReadBlock);
  ContentDigest d;
  while (d.length() < limit) {
    std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(block.size(), limit - d.length()));
    std::size_t got = 0;
    if (int e = file.Read(block.data(), want, &got)) return e;
    // A zero-byte read is the end of the file, reached before limit when the file is shorter.
    if (got == 0) break;
    d.Update(block.data(), got);
  }
  *size = d.length();
  *digest = d.Value();
  return dos::kOk;
}

int DigestFile(FileSystem& fs, const Text& path, uint64_t* size, uint64_t* digest) {
  *size = 0;
  *digest = 0;
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, Access::kRead, Sharing::kDenyNone, &f)) return e;
  int e = DigestOpenFile(*f, UINT64_MAX, size, digest);
  // Closes even after a failed read; the read's error wins over the close's.
  int c = f->Close();
  return e != dos::kOk ? e : c;
}

}  // namespace qz
