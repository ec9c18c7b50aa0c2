/*
 * Keeps the process-wide open mode in the shared state and turns it into access and sharing for
 * opens. Besides this, it locks and unlocks the first byte of a file and looks up names among
 * ordinary files.
 */
#include "sharedfile/file_mode.h"

#include <vector>

#include "platform/file_queries.h"
#include "platform/find_name.h"
#include "sharedfile/shared_env.h"

namespace qz {

void SetFileMode(SharedEnv& ctx, uint8_t mode) {
  // The slot holds only one mode, so nested calls overwrite it and a later restore brings back
  // only the mode saved by the latest call.
  ctx.shared.remembered_mode = ctx.shared.open_mode;
  ctx.shared.open_mode = mode;
}

void RestoreFileMode(SharedEnv& ctx) {
  // When nothing was remembered, the mode stays as it is. The slot is not cleared, so restoring
  // again gives the same mode.
  if (ctx.shared.remembered_mode) ctx.shared.open_mode = *ctx.shared.remembered_mode;
}

int OpenInFileMode(SharedEnv& ctx, const Text& path, std::unique_ptr<File>* out) {
  uint8_t mode = ctx.shared.open_mode;
  Access access = Access::kReadWrite;
  // The low three bits choose the access, and any value other than read or write opens read-write.
  // The sharing bits (mask 0x70) count only in network mode; otherwise the open uses compatibility
  // sharing.
  switch (mode & 0x07) {
    case open_mode::kRead: access = Access::kRead; break;
    case open_mode::kWrite: access = Access::kWrite; break;
    default: break;
  }
  Sharing sharing = Sharing::kCompatibility;
  if (ctx.shared.network_mode) {
    switch (mode & 0x70) {
      case open_mode::kExclusive: sharing = Sharing::kExclusive; break;
      case open_mode::kDenyWrite: sharing = Sharing::kDenyWrite; break;
      case open_mode::kDenyRead: sharing = Sharing::kDenyRead; break;
      case open_mode::kDenyNone: sharing = Sharing::kDenyNone; break;
      default: break;
    }
  }
  return ctx.fs.Open(path, access, sharing, out);
}

bool LockFirstByte(File& file) { return file.Lock(0, 1) == dos::kOk; }

bool UnlockFirstByte(File& file) { return file.Unlock(0, 1) == dos::kOk; }

bool NameExists(FileSystem& fs, const Text& path) {
  bool exists = false;
  return LookUpName(fs, path, &exists) == dos::kOk && exists;
}

int LookUpName(FileSystem& fs, const Text& path, bool* exists) {
  std::vector<DirEntry> found;
  int err = FindName(fs, path, attr::kOrdinary, &found);
  *exists = err == dos::kOk && !found.empty();
  // Not-found errors become 0 with *exists false; any other error is returned, again with *exists
  // false.
  return IsNotFound(err) ? dos::kOk : err;
}

}  // namespace qz
