#ifndef QZ_PLATFORM_CONTENT_DIGEST_H_
#define QZ_PLATFORM_CONTENT_DIGEST_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace qz {

/// A 64-bit digest of a byte stream (the XXH64 function, seed 0), fed in
/// pieces of any size: the same bytes give the same digest however they
/// are cut. It tells whether a file still holds what was written to it; it
/// is no protection against a deliberate forgery.
class ContentDigest {
 public:
  void Update(const void* data, std::size_t n);
  /// The digest of everything fed so far; feeding may go on after it.
  uint64_t Value() const;
  uint64_t length() const { return length_; }

 private:
  void Stripe(const uint8_t* p);

  uint64_t acc_[4] = {0x60EA27EEADC0B5D6ull, 0xC2B2AE3D27D4EB4Full, 0, 0x61C8864E7A143579ull};
  uint8_t pending_[32] = {};
  std::size_t pending_n_ = 0;
  uint64_t length_ = 0;
};

/// Size and digest of a whole file, read through `fs` (shared, reading).
/// Fails with the error of the first failed call.
int DigestFile(FileSystem& fs, const Text& path, uint64_t* size, uint64_t* digest);

/// Size and digest of the first `limit` bytes of an open file (all of it
/// when it is shorter), read from its start; the position is left after them.
int DigestOpenFile(File& file, uint64_t limit, uint64_t* size, uint64_t* digest);

}  // namespace qz

#endif  // QZ_PLATFORM_CONTENT_DIGEST_H_
