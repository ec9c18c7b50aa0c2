#include "firms/unfinished_firm.h"

#include <memory>

#include "sharedfile/file_mode.h"

namespace qz {

Text UnfinishedMarkPath(const Text& firm_dir) { return firm_dir + kPathSep + kUnfinishedMarkName; }

int MarkFirmUnfinished(FileSystem& fs, const Text& firm_dir) {
  std::unique_ptr<File> f;
  if (int err = fs.Create(UnfinishedMarkPath(firm_dir), &f)) return err;
  // Only the file's name counts, and file systems that journal their
  // directories keep names in the order they were made: a mark made before
  // the firm's files is never lost while they survive, so it is not forced
  // to the disk (that cost a disk commit per firm). It stays empty: a file
  // with no data has no blocks to give back when it is removed, and on a
  // disk that discards freed blocks each removal of a mark with data waited
  // for the disk, a firm at a time.
  return f->Close();
}

int ClearFirmUnfinished(FileSystem& fs, const Text& firm_dir) {
  int err = fs.Remove(UnfinishedMarkPath(firm_dir));
  return err == dos::kFileNotFound ? dos::kOk : err;
}

int IsFirmUnfinished(FileSystem& fs, const Text& firm_dir, bool* unfinished) {
  return LookUpName(fs, UnfinishedMarkPath(firm_dir), unfinished);
}

}  // namespace qz
