#include "run/run_folder.h"

#include <cstdio>
#include <vector>

namespace qz {

namespace {

// More runs than this in one second cannot come from one office.
constexpr int kMaxSameSecond = 99;

// 0 when nothing of that name exists, 1 when it does, or a search error.
int NameTaken(FileSystem& fs, const Text& path) {
  std::vector<DirEntry> found;
  int err = fs.Find(path, attr::kAnyFile & ~attr::kVolumeId, &found);
  if (err == dos::kOk) return found.empty() ? 0 : 1;
  if (err == dos::kNoMoreFiles || err == dos::kFileNotFound) return 0;
  return -err;
}

}  // namespace

Text Workstation(const ProcessInfo& process) {
  if (!process.workstation.empty()) return process.workstation;
  for (const char* name : {"COMPUTERNAME", "HOSTNAME"}) {
    Text v = process.GetEnv(name);
    if (!v.empty()) return v;
  }
  return Text();
}

Text RecordsFolder(const Text& target_root) { return target_root + "qz18-19" + kPathSep; }

Text StartStamp(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

int PrepareRunFolder(FileSystem& fs, const Text& target_root, const LocalTime& start,
                     RunFolder* out) {
  out->dir = RecordsFolder(target_root);
  out->start = start;
  out->stamp = StartStamp(start);
  const Text folder = out->dir.substr(0, out->dir.size() - 1);
  int taken = NameTaken(fs, folder);
  if (taken < 0) return -taken;
  if (taken == 0) {
    int err = fs.MakeDir(folder);
    // Another workstation may have made it meanwhile; that is as good.
    if (err != dos::kOk && err != dos::kFileExists) return err;
  }
  const Text base = out->stamp;
  for (int n = 1; n <= kMaxSameSecond; ++n) {
    out->stamp = n == 1 ? base : base + "_" + std::to_string(n);
    int log = NameTaken(fs, out->TranscriptPath());
    if (log < 0) return -log;
    int dir = NameTaken(fs, out->dir + out->stamp);
    if (dir < 0) return -dir;
    if (log == 0 && dir == 0) return dos::kOk;
  }
  return dos::kFileExists;
}

}  // namespace qz
