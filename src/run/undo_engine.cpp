#include "run/undo_engine.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/content_digest.h"
#include "platform/name_match.h"
#include "platform/path_key.h"

namespace qz {

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;

bool IsChange(JournalKind k) {
  switch (k) {
    case JournalKind::kMadeDir:
    case JournalKind::kRemovedDir:
    case JournalKind::kCreated:
    case JournalKind::kKept:
    case JournalKind::kBackedUp:
    case JournalKind::kRenamed:
    case JournalKind::kRemoved:
    case JournalKind::kFirmInserting:
    case JournalKind::kListCreated:
      return true;
    default:
      return false;
  }
}

bool IsMissing(int e) {
  return e == dos::kFileNotFound || e == dos::kPathNotFound || e == dos::kNoMoreFiles;
}

// The entry `path` names: kFileNotFound when a search that worked did not
// find it.
int Probe(FileSystem& fs, const Text& path, DirEntry* out) {
  std::vector<DirEntry> found;
  int e = fs.Find(path, attr::kAnyFile & ~attr::kVolumeId, &found);
  if (IsMissing(e) || (e == dos::kOk && found.empty())) return dos::kFileNotFound;
  if (e != dos::kOk) return e;
  *out = found.front();
  return dos::kOk;
}

/// What a path should hold if nobody changed it since the run.
struct Expected {
  enum State { kUnknown, kAbsent, kPresent } state = kUnknown;
  uint64_t size = 0;
  uint64_t digest = 0;
  Text path;
};

class Undo {
 public:
  Undo(FileSystem& fs, const Text& run_dir, const Text& new_root, UndoHooks& hooks)
      : fs_(fs), run_dir_(run_dir), new_root_(new_root), hooks_(hooks) {}

  UndoOutcome Run() {
    if (int e = ReadJournal(fs_, run_dir_ + kJournalName, &entries_)) return Fail(e, run_dir_ + kJournalName);
    int64_t next_seq = 0;
    for (const JournalEntry& e : entries_) {
      next_seq = std::max(next_seq, e.seq + 1);
      switch (e.kind) {
        case JournalKind::kRun: recorded_root_ = e.path2; break;
        case JournalKind::kFailed: failed_.insert(e.number); break;
        case JournalKind::kUndoBegin: begun_.insert(e.number); break;
        case JournalKind::kUndoDone: done_.insert(e.number); break;
        case JournalKind::kUndoSkipped: skipped_.insert(e.number); break;
        default: break;
      }
    }
    UndoOutcome checked = CheckChangedSince();
    if (checked.result != UndoResult::kDone) return checked;
    if (int e = JournalWriter::Open(fs_, run_dir_ + kJournalName, next_seq, &writer_)) {
      return Fail(e, run_dir_ + kJournalName);
    }
    for (std::size_t i = entries_.size(); i-- > 0;) {
      const JournalEntry& e = entries_[i];
      if (!IsChange(e.kind) || failed_.count(e.seq) || done_.count(e.seq) || skipped_.count(e.seq)) {
        continue;
      }
      if (hooks_.StopRequested()) {
        writer_->Sync();
        outcome_.result = UndoResult::kStopped;
        return outcome_;
      }
      if (InvolvesChanged(e)) {
        if (int err = Mark(JournalKind::kUndoSkipped, e.seq, false)) return Fail(err, run_dir_ + kJournalName);
        ++outcome_.skipped;
        continue;
      }
      if (int err = Mark(JournalKind::kUndoBegin, e.seq, true)) return Fail(err, run_dir_ + kJournalName);
      Text failed_path;
      if (int err = Reverse(e, &failed_path)) return Fail(err, failed_path);
      if (int err = Mark(JournalKind::kUndoDone, e.seq, false)) return Fail(err, run_dir_ + kJournalName);
      done_.insert(e.seq);
      ++outcome_.steps;
    }
    if (int err = Mark(JournalKind::kUndoEnd, 0, true)) return Fail(err, run_dir_ + kJournalName);
    writer_->Close();
    // The old contents are back where they belong; those of files left
    // alone stay, for whoever wants them.
    Text subfolder;
    for (const JournalEntry& e : entries_) {
      if (e.kind != JournalKind::kBackedUp || !done_.count(e.seq)) continue;
      const Text path = BackupPath(run_dir_, e.path2);
      fs_.Remove(path);
      const Text folder = path.substr(0, path.size() - e.path2.size() - 1);
      if (folder != subfolder && !subfolder.empty()) fs_.RemoveDir(subfolder);
      subfolder = folder;
    }
    if (!subfolder.empty()) fs_.RemoveDir(subfolder);
    return outcome_;
  }

 private:
  void Note(UndoNote::Kind kind, const Text& path, const Text& path2 = Text(), uint64_t size = 0,
            int error = 0) {
    hooks_.Note(UndoNote{kind, path, path2, size, error});
  }

  UndoOutcome Fail(int error, const Text& path) {
    Note(UndoNote::kFailed, path, Text(), 0, error);
    if (writer_) writer_->Sync();
    outcome_.result = UndoResult::kFailed;
    outcome_.error = error;
    return outcome_;
  }

  // A path of the run, below the new data directory as it is reached now.
  Text Rebase(const Text& path) const {
    if (new_root_.empty() || recorded_root_.empty() || path.size() < recorded_root_.size()) return path;
    if (!SameNameNoCase(TextView(path).substr(0, recorded_root_.size()), recorded_root_)) return path;
    return new_root_ + path.substr(recorded_root_.size());
  }

  Text KeyOf(const Text& path) const { return PathKey(Rebase(path)); }

  int Mark(JournalKind kind, int64_t seq, bool sync) {
    JournalEntry m;
    m.kind = kind;
    m.number = seq;
    return writer_->Append(&m, sync);
  }

  // The state each path was left in, newest entry first; paths an earlier
  // undo has already reached are not the run's any more and are left out.
  UndoOutcome CheckChangedSince() {
    // Files an earlier undo left alone stay left alone.
    std::unordered_set<Text> reached;
    for (const JournalEntry& e : entries_) {
      if (!IsChange(e.kind) || e.kind == JournalKind::kFirmInserting) continue;
      std::unordered_set<Text>* into = skipped_.count(e.seq) ? &changed_
                                       : begun_.count(e.seq) || done_.count(e.seq) ? &reached
                                                                                   : nullptr;
      if (into == nullptr) continue;
      into->insert(KeyOf(e.path));
      if (e.kind == JournalKind::kRenamed) into->insert(KeyOf(e.path2));
    }
    std::unordered_map<Text, Expected> expected;
    std::vector<Text> order;
    auto set = [&](const Text& path, Expected::State state, uint64_t size, uint64_t digest) {
      Text key = KeyOf(path);
      if (expected.count(key)) return;
      expected[key] = Expected{state, size, digest, Rebase(path)};
      order.push_back(key);
    };
    for (std::size_t i = entries_.size(); i-- > 0;) {
      const JournalEntry& e = entries_[i];
      if (failed_.count(e.seq)) continue;
      switch (e.kind) {
        case JournalKind::kLeft:
          set(e.path, Expected::kPresent, e.size, e.digest);
          break;
        case JournalKind::kRenamed:
          set(e.path2, e.number == 1 ? Expected::kUnknown : Expected::kPresent, e.size, e.digest);
          set(e.path, Expected::kAbsent, 0, 0);
          break;
        case JournalKind::kRemoved:
          set(e.path, Expected::kAbsent, 0, 0);
          break;
        case JournalKind::kWriting:
        case JournalKind::kCreated:
        case JournalKind::kKept:
        case JournalKind::kBackedUp:
        case JournalKind::kMadeDir:
        case JournalKind::kRemovedDir:
          // Changed when the run stopped, before it could say how it left it.
          set(e.path, Expected::kUnknown, 0, 0);
          break;
        default:
          break;
      }
    }
    std::vector<Text> changed;
    std::unordered_set<Text> found_changed;
    for (const Text& key : order) {
      const Expected& x = expected[key];
      if (x.state == Expected::kUnknown || reached.count(key) || changed_.count(key)) continue;
      bool same = false;
      if (x.state == Expected::kAbsent) {
        DirEntry found;
        int e = Probe(fs_, x.path, &found);
        if (e != dos::kOk && e != dos::kFileNotFound) return Fail(e, x.path);
        same = e == dos::kFileNotFound;
      } else {
        uint64_t size = 0, digest = 0;
        int e = DigestFile(fs_, x.path, &size, &digest);
        if (e != dos::kOk && !IsMissing(e)) return Fail(e, x.path);
        same = e == dos::kOk && size == x.size && digest == x.digest;
      }
      if (!same) {
        changed.push_back(x.path);
        found_changed.insert(key);
      }
    }
    changed_.insert(found_changed.begin(), found_changed.end());
    if (!changed.empty()) {
      if (!hooks_.GoOnWithout(changed)) {
        outcome_.result = UndoResult::kDeclined;
        return outcome_;
      }
      for (const Text& path : changed) Note(UndoNote::kSkipped, path, Text(), 0, 0);
    }
    return outcome_;
  }

  bool InvolvesChanged(const JournalEntry& e) const {
    if (e.kind == JournalKind::kFirmInserting || e.kind == JournalKind::kListCreated) return false;
    if (changed_.count(KeyOf(e.path))) return true;
    return e.kind == JournalKind::kRenamed && changed_.count(KeyOf(e.path2));
  }

  int Reverse(const JournalEntry& e, Text* failed_path) {
    const Text path = Rebase(e.path);
    *failed_path = path;
    switch (e.kind) {
      case JournalKind::kMadeDir: {
        int err = fs_.RemoveDir(path);
        if (err == dos::kOk) {
          Note(UndoNote::kRemovedDir, path);
        } else if (err == dos::kDirNotEmpty) {
          Note(UndoNote::kDirKept, path);
        } else if (!IsMissing(err)) {
          return err;
        }
        return dos::kOk;
      }
      case JournalKind::kRemovedDir: {
        int err = fs_.MakeDir(path);
        return err == dos::kFileExists ? dos::kOk : err;
      }
      case JournalKind::kCreated: {
        int err = fs_.Remove(path);
        if (err == dos::kOk) Note(UndoNote::kRemovedFile, path);
        return IsMissing(err) ? dos::kOk : err;
      }
      case JournalKind::kKept:
        return CutBack(path, e.size);
      case JournalKind::kBackedUp:
        return Restore(path, e, failed_path);
      case JournalKind::kRenamed:
        return RenameBack(path, Rebase(e.path2), failed_path);
      case JournalKind::kRemoved:
        return dos::kOk;  // the file comes back from its backup, or was the run's own
      case JournalKind::kFirmInserting: {
        bool removed = false;
        ConstBytes record(reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size());
        if (int err = hooks_.RemoveFirm(path, record, e.number, &removed)) return err;
        hooks_.Note(UndoNote{removed ? UndoNote::kFirmRemoved : UndoNote::kFirmNotListed, path, e.path2});
        return dos::kOk;
      }
      case JournalKind::kListCreated: {
        DirEntry found;
        int err = Probe(fs_, path, &found);
        if (err == dos::kFileNotFound) return dos::kOk;
        if (err != dos::kOk) return err;
        if (found.size > 0) {
          Note(UndoNote::kListKept, path);
          return dos::kOk;
        }
        err = fs_.Remove(path);
        if (err == dos::kOk) Note(UndoNote::kListRemoved, path);
        return IsMissing(err) ? dos::kOk : err;
      }
      default:
        return dos::kOk;
    }
  }

  int CutBack(const Text& path, uint64_t size) {
    std::unique_ptr<File> f;
    int err = fs_.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &f);
    if (IsMissing(err)) return dos::kOk;
    if (err != dos::kOk) return err;
    uint64_t now = 0;
    err = f->Size(&now);
    bool cut = false;
    if (err == dos::kOk && now > size) {
      cut = true;
      if ((err = f->Seek(size)) == dos::kOk && (err = f->Truncate()) == dos::kOk) err = f->Flush();
    }
    int c = f->Close();
    if (err == dos::kOk) err = c;
    if (err == dos::kOk && cut) Note(UndoNote::kCutBack, path, Text(), size);
    return err;
  }

  int Restore(const Text& path, const JournalEntry& e, Text* failed_path) {
    const Text backup = BackupPath(run_dir_, e.path2);
    *failed_path = backup;
    uint64_t size = 0, digest = 0;
    if (int err = DigestFile(fs_, backup, &size, &digest)) return err;
    if (size != e.size || digest != e.digest) return dos::kReadFault;
    std::unique_ptr<File> src;
    if (int err = fs_.Open(backup, Access::kRead, Sharing::kDenyWrite, &src)) return err;
    *failed_path = path;
    std::unique_ptr<File> dst;
    int err = fs_.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &dst);
    if (IsMissing(err)) err = fs_.Create(path, &dst);
    std::vector<uint8_t> block(kCopyBlock);
    for (;;) {
      if (err != dos::kOk) break;
      std::size_t got = 0;
      if ((err = src->Read(block.data(), block.size(), &got)) != dos::kOk || got == 0) break;
      err = dst->Write(block.data(), got);
    }
    if (err == dos::kOk && (err = dst->Truncate()) == dos::kOk) err = dst->Flush();
    if (dst) {
      int c = dst->Close();
      if (err == dos::kOk) err = c;
    }
    src->Close();
    if (err == dos::kOk) Note(UndoNote::kRestored, path, Text(), e.size);
    return err;
  }

  int RenameBack(const Text& from, const Text& to, Text* failed_path) {
    DirEntry found;
    int at_to = Probe(fs_, to, &found);
    int at_from = Probe(fs_, from, &found);
    for (int err : {at_to, at_from}) {
      if (err != dos::kOk && err != dos::kFileNotFound) return err;
    }
    if (at_to == dos::kFileNotFound && at_from == dos::kOk) return dos::kOk;
    if (at_to != dos::kOk || at_from == dos::kOk) {
      Note(UndoNote::kRenameKept, from, to);
      return dos::kOk;
    }
    *failed_path = to;
    int err = fs_.Rename(to, from);
    if (err == dos::kOk) Note(UndoNote::kRenamedBack, from, to);
    return err;
  }

  FileSystem& fs_;
  const Text run_dir_;
  const Text new_root_;
  UndoHooks& hooks_;
  Text recorded_root_;
  std::vector<JournalEntry> entries_;
  std::unordered_set<int64_t> failed_, begun_, done_, skipped_;
  std::unordered_set<Text> changed_;  ///< keys of files left as they are
  std::unique_ptr<JournalWriter> writer_;
  UndoOutcome outcome_;
};

}  // namespace

RunSummary SummariseRun(FileSystem& fs, const Text& run_dir) {
  RunSummary s;
  std::vector<JournalEntry> entries;
  if (ReadJournal(fs, run_dir + kJournalName, &entries) != dos::kOk) return s;
  for (const JournalEntry& e : entries) {
    switch (e.kind) {
      case JournalKind::kRun:
        s.readable = true;
        s.old_root = e.path;
        s.new_root = e.path2;
        s.workstation = e.data;
        break;
      case JournalKind::kFirm:
        ++s.firms;
        s.firm_names.push_back(e.path);
        break;
      case JournalKind::kEnd: s.ended = true; break;
      case JournalKind::kMadeDir:
      case JournalKind::kRemovedDir:
      case JournalKind::kCreated:
      case JournalKind::kKept:
      case JournalKind::kBackedUp:
      case JournalKind::kRenamed:
      case JournalKind::kRemoved:
      case JournalKind::kFirmInserting:
      case JournalKind::kListCreated:
        ++s.changes;
        break;
      case JournalKind::kUndoBegin:
      case JournalKind::kUndoDone:
      case JournalKind::kUndoSkipped: s.started_undo = true; break;
      case JournalKind::kUndoEnd: s.undone = true; break;
      default: break;
    }
  }
  return s;
}

UndoOutcome UndoRun(FileSystem& fs, const Text& run_dir, const Text& new_root, UndoHooks& hooks) {
  return Undo(fs, run_dir, new_root, hooks).Run();
}

}  // namespace qz
