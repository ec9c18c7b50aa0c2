/*
 * Answers whether a directory exists and what size a file has, using directory searches, and tells
 * a search that answered "not there" apart from one that failed.
 */
#include "platform/file_queries.h"

#include <vector>

namespace qz {

bool IsNotFound(int dos_error) {
  return dos_error == dos::kFileNotFound || dos_error == dos::kPathNotFound ||
         dos_error == dos::kNoMoreFiles;
}

int FindFileSize(FileSystem& fs, const Text& name, uint32_t* size) {
  *size = 0;
  // An empty name is answered as missing without searching.
  if (name.empty()) return dos::kOk;
  std::vector<DirEntry> found;
  int err = fs.Find(name, attr::kOrdinary, &found);
  if (IsNotFound(err)) return dos::kOk;
  if (err != dos::kOk) return err;
  // The first non-directory match gives the size, for a wildcard pattern as well.
  for (const DirEntry& e : found) {
    if ((e.attributes & attr::kDirectory) == 0) {
      *size = e.size;
      break;
    }
  }
  return dos::kOk;
}

int FindDir(FileSystem& fs, const Text& name, bool* exists) {
  *exists = false;
  if (name.empty() || EndsWithPathSep(name)) return dos::kOk;
  std::vector<DirEntry> found;
  int err = fs.Find(name, attr::kAnyFile, &found);
  if (IsNotFound(err)) return dos::kOk;
  if (err != dos::kOk) return err;
  *exists = !found.empty() && (found.front().attributes & attr::kDirectory) != 0;
  return dos::kOk;
}

uint32_t FileSizeOf(FileSystem& fs, const Text& name) {
  uint32_t size = 0;
  // The error is dropped; FindFileSize has already left size at 0 in that case.
  FindFileSize(fs, name, &size);
  return size;
}

bool DirExists(FileSystem& fs, const Text& name) {
  bool exists = false;
  FindDir(fs, name, &exists);
  return exists;
}

}  // namespace qz
