#include "sharedfile/temp_dir.h"

#include <random>
#include <vector>

#include "sharedfile/shared_env.h"

namespace qz {

namespace {

bool IsDirectory(FileSystem& fs, Text path) {
  // The search names the directory itself, so a trailing separator would
  // make it search inside instead.
  while (path.size() > 1 && EndsWithPathSep(path)) path.pop_back();
  std::vector<DirEntry> found;
  constexpr uint8_t kAllButVolume = attr::kAnyFile & ~attr::kVolumeId;
  if (fs.Find(path, kAllButVolume, &found) != dos::kOk) return false;
  for (const DirEntry& e : found) {
    if (e.attributes & attr::kDirectory) return true;
  }
  return false;
}

// A name that a failed search cannot rule out counts as taken.
bool NameTaken(FileSystem& fs, const Text& path) {
  std::vector<DirEntry> found;
  int err = fs.Find(path, attr::kAnyFile, &found);
  if (err == dos::kFileNotFound || err == dos::kPathNotFound || err == dos::kNoMoreFiles) {
    return false;
  }
  return err != dos::kOk || !found.empty();
}

}  // namespace

void FindTempDir(SharedEnv& ctx) {
  for (const char* var : {"qzTEMP", "RODIVU", "TEMP", "TMP"}) {
    Text value = ctx.process.GetEnv(var);
    if (!value.empty() && IsDirectory(ctx.fs, value)) {
      // Kept whole: the directory found is the one to use, not a part of it.
      ctx.shared.temp_dir = WithNativeSeparators(value);
      return;
    }
  }
  Text current;
  if (ctx.fs.CurrentDir(&current) == dos::kOk) ctx.shared.temp_dir = current;
}

Text MakeTempName(SharedEnv& ctx, const Text& dir, const Text& ext) {
  Text base = dir.empty() ? ctx.shared.temp_dir : dir;
  if (!base.empty() && !EndsWithPathSep(base)) base.push_back(kPathSep);
  LocalTime t = ctx.clock.Now();
  std::minstd_rand random(static_cast<uint32_t>(ctx.clock.MonotonicMs() + t.hundredths +
                                                100u * (t.second + 60u * (t.minute + 60u * t.hour))));
  uint32_t n = random() % 0x7FFF;
  // Bounded, for a directory whose searches keep failing: the file is made
  // exclusively in any case, so a name that is taken after all is refused.
  Text candidate;
  for (int tries = 0; tries < 0x7FFF; ++tries, ++n) {
    candidate = base + "~qz" + std::to_string(n) + ext;
    if (!NameTaken(ctx.fs, candidate)) break;
  }
  return candidate;
}

}  // namespace qz
