/*
 * Takes back a run from its journal. Undo reads every entry and rebuilds, from the marks of
 * earlier undos, each entry's status; it then checks that the paths the run left are still as
 * recorded and lets UndoHooks decide whether to go on without the changed ones. Next it walks the
 * change entries newest first, marking them begun in synced batches, reversing each one and
 * marking it done, and it ends with an end mark and the removal of the backups it restored.
 * status_, changed_, reader_, writer_ and outcome_ are shared by all these steps. SummariseRun
 * only scans the journal to describe a run.
 */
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

// Block size for copying a backup back over its file.
constexpr std::size_t kCopyBlock = 64 * 1024;

// The kinds an undo reverses. Other kinds, such as kLeft and kWriting, only tell the check what
// the run left, and the rest are the run's facts or marks.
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

// All three codes mean that the path is not there, whether the file or a folder above it is
// missing.
bool IsMissing(int e) {
  return e == dos::kFileNotFound || e == dos::kPathNotFound || e == dos::kNoMoreFiles;
}

// The entry `path` names: kFileNotFound when a search that worked did not
// find it.
int Probe(FileSystem& fs, const Text& path, DirEntry* out) {
  std::vector<DirEntry> found;
  // A volume label is never taken for the entry.
  int e = fs.Find(path, attr::kAnyFile & ~attr::kVolumeId, &found);
  if (IsMissing(e) || (e == dos::kOk && found.empty())) return dos::kFileNotFound;
  if (e != dos::kOk) return e;
  *out = found.front();
  return dos::kOk;
}

/// What a path should hold if nobody changed it since the run.
struct Expected {
  // kUnknown has the check claim the path without comparing it.
  enum State { kUnknown, kAbsent, kPresent } state = kUnknown;
  uint64_t size = 0;
  uint64_t digest = 0;
  Text path;
};

/// Steps whose beginnings are forced to the disk together.
constexpr std::size_t kBatch = 64;

/// What an earlier undo did with an entry, by the entry's number.
enum Status : uint8_t { kOpen = 0, kFailedChange, kBegun, kDone, kSkipped };

// Used once per undo: UndoRun builds it and calls Run a single time.
class Undo {
 public:
  Undo(FileSystem& fs, const Text& run_dir, const Text& new_root, UndoHooks& hooks)
      : fs_(fs), run_dir_(run_dir), new_root_(new_root), hooks_(hooks) {}

  UndoOutcome Run() {
    const Text journal = run_dir_ + kJournalName;
    int64_t next_seq = 0;
    int e = JournalReader::Open(fs_, journal, [&](const JournalEntry& entry) {
      // Journal numbers start at 0, so next_seq ends one past the highest; the writer continues
      // from it so that new marks never reuse a number.
      next_seq = std::max(next_seq, entry.seq + 1);
      if (status_.size() < static_cast<std::size_t>(next_seq)) status_.resize(static_cast<std::size_t>(next_seq), kOpen);
      // The run's kRun entry gives the data root as recorded, which Rebase replaces with the root
      // reached now.
      if (entry.kind == JournalKind::kRun) recorded_root_ = entry.path2;
      // Marks come after their entries, in the order they were made.
      if (entry.number < 0 || entry.number >= entry.seq) return;
      // A mark's number is the sequence number of the entry it marks, and that entry's status
      // changes with it.
      uint8_t& s = status_[static_cast<std::size_t>(entry.number)];
      switch (entry.kind) {
        case JournalKind::kFailed: s = kFailedChange; break;
        case JournalKind::kUndoBegin: s = kBegun; break;
        case JournalKind::kUndoDone: s = kDone; break;
        case JournalKind::kUndoSkipped: s = kSkipped; break;
        case JournalKind::kUndoReleased:
          // A release reopens only a begun entry; one done or skipped stays as it is, whatever
          // order the marks came in.
          if (s == kBegun) s = kOpen;
          break;
        default: break;
      }
    }, &reader_);
    if (e != dos::kOk) return Fail(e, journal);
    // The check runs before the writer opens, so a refused or failed check adds nothing to the
    // journal.
    UndoOutcome checked = CheckChangedSince();
    if (checked.result != UndoResult::kDone) return checked;
    if (int err = JournalWriter::Open(fs_, journal, next_seq, &writer_)) return Fail(err, journal);
    JournalEntry entry;
    std::vector<JournalEntry> batch;
    // Newest first, the run is taken back in reverse, so a file the run made inside a folder it
    // made is removed before the folder.
    for (std::size_t i = reader_->count(); i-- > 0;) {
      if (int err = reader_->Read(i, &entry)) return Fail(err, journal);
      // An entry begun and not done is done again: every step can be.
      const uint8_t status = StatusOf(entry.seq);
      // Entries that are done, skipped or that failed in the run are passed over.
      if (!IsChange(entry.kind) || (status != kOpen && status != kBegun)) continue;
      if (InvolvesChanged(entry)) {
        // A step touching a changed path is marked skipped without a sync and counted; the next
        // undo will see it as skipped and leave its paths alone too.
        if (int err = Mark(JournalKind::kUndoSkipped, entry.seq, false)) return Fail(err, journal);
        ++outcome_.skipped;
        continue;
      }
      batch.push_back(std::move(entry));
      // A false return means RunBatch has already set outcome_'s result, either stopped or failed.
      if (batch.size() == kBatch && !RunBatch(&batch)) return outcome_;
    }
    if (!RunBatch(&batch)) return outcome_;
    // Only the end mark is synced on its own; SummariseRun reads it as the run being undone.
    if (int err = Mark(JournalKind::kUndoEnd, 0, true)) return Fail(err, journal);
    writer_->Close();
    // Backups go only once the end mark is on the disk.
    RemoveBackups();
    return outcome_;
  }

 private:
  // Takes back a batch of steps. Their beginnings are forced to the disk
  // together, before the first of them: a power cut then leaves them begun,
  // and the next undo takes them again. Steps not reached (on a stop or a
  // failure) are released, so that the next undo checks their files again.
  // False when the undo ends here.
  bool RunBatch(std::vector<JournalEntry>* batch) {
    const Text journal = run_dir_ + kJournalName;
    for (const JournalEntry& e : *batch) {
      // Marks are appended without a sync, so the single Sync below forces a whole batch of begin
      // marks at once.
      if (int err = Mark(JournalKind::kUndoBegin, e.seq, false)) {
        Fail(err, journal);
        return false;
      }
    }
    // An empty batch, the last call when the entries were a multiple of 64, neither syncs nor
    // reverses anything.
    if (!batch->empty()) {
      if (int err = writer_->Sync()) {
        Fail(err, journal);
        return false;
      }
    }
    for (std::size_t k = 0; k < batch->size(); ++k) {
      const JournalEntry& e = (*batch)[k];
      // Checked before each step: the steps from this one on are released, and the steps already
      // done stay done.
      if (hooks_.StopRequested()) {
        Release(*batch, k);
        outcome_.result = UndoResult::kStopped;
        return false;
      }
      Text failed_path;
      int err = Reverse(e, &failed_path);
      // The done mark is not synced; if a crash loses it, the entry stays begun and the next undo
      // does the step again.
      if (err == dos::kOk) err = Mark(JournalKind::kUndoDone, e.seq, false);
      if (err != dos::kOk) {
        // The step that failed stays begun: it may be half done.
        Release(*batch, k + 1);
        Fail(err, failed_path.empty() ? journal : failed_path);
        return false;
      }
      // The status is also kept in memory, so RemoveBackups sees the steps done in this same undo
      // as done.
      status_[static_cast<std::size_t>(e.seq)] = kDone;
      ++outcome_.steps;
    }
    batch->clear();
    return true;
  }

  // Releases the steps from `from` to the end with one sync; failures of these marks or of the
  // sync are not reported.
  void Release(const std::vector<JournalEntry>& batch, std::size_t from) {
    for (std::size_t k = from; k < batch.size(); ++k) Mark(JournalKind::kUndoReleased, batch[k].seq, false);
    writer_->Sync();
  }

  uint8_t StatusOf(int64_t seq) const {
    // A number outside the table counts as an open entry.
    return seq >= 0 && static_cast<std::size_t>(seq) < status_.size() ? status_[static_cast<std::size_t>(seq)]
                                                                      : uint8_t{kOpen};
  }

  // The old contents are back where they belong; those of files left alone
  // stay, for whoever wants them.
  void RemoveBackups() {
    Text subfolder;
    JournalEntry e;
    // Oldest first, only the backups of backed-up entries whose undo is done are removed; the
    // others stay.
    for (std::size_t i = 0; i < reader_->count(); ++i) {
      if (reader_->Read(i, &e) != dos::kOk) break;
      if (e.kind != JournalKind::kBackedUp || StatusOf(e.seq) != kDone) continue;
      const Text path = BackupPath(run_dir_, e.path2);
      fs_.Remove(path);
      // The folder is the backup path without path2 and the one character before it, so the code
      // takes the backup path to end with a separator and path2.
      const Text folder = path.substr(0, path.size() - e.path2.size() - 1);
      // When the folder changes, the previous one is removed; RemoveDir's result is ignored, so a
      // folder that still holds files stays.
      if (folder != subfolder && !subfolder.empty()) fs_.RemoveDir(subfolder);
      subfolder = folder;
    }
    if (!subfolder.empty()) fs_.RemoveDir(subfolder);
  }

  void Note(UndoNote::Kind kind, const Text& path, const Text& path2 = Text(), uint64_t size = 0,
            int error = 0) {
    hooks_.Note(UndoNote{kind, path, path2, size, error});
  }

  // The writer is synced if it is open, so the marks made so far reach the disk before the failure
  // is returned.
  UndoOutcome Fail(int error, const Text& path) {
    Note(UndoNote::kFailed, path, Text(), 0, error);
    if (writer_) writer_->Sync();
    outcome_.result = UndoResult::kFailed;
    outcome_.error = error;
    return outcome_;
  }

  // A path of the run, below the new data directory as it is reached now.
  Text Rebase(const Text& path) const {
    // For example, with recorded root "/n/" and new root "/m/", "/N/ALFA/A.REK" becomes
    // "/m/ALFA/A.REK"; the comparison ignores case, and a path outside the recorded root, or any
    // path when either root is empty, is left unchanged.
    if (new_root_.empty() || recorded_root_.empty() || path.size() < recorded_root_.size()) return path;
    if (!SameNameNoCase(TextView(path).substr(0, recorded_root_.size()), recorded_root_)) return path;
    return new_root_ + path.substr(recorded_root_.size());
  }

  // The path's key, as a number: the sets of paths hold only these.
  uint64_t KeyOf(const Text& path) const {
    // The key is taken from the rebased path, so two spellings that PathKey treats as one name
    // count as one path.
    const Text key = PathKey(Rebase(path));
    ContentDigest d;
    d.Update(key.data(), key.size());
    return d.Value();
  }

  int Mark(JournalKind kind, int64_t seq, bool sync) {
    JournalEntry m;
    m.kind = kind;
    m.number = seq;
    // A mark carries only its kind and the number of the entry it marks.
    return writer_->Append(&m, sync);
  }

  // Newest entry first, the first entry met for a path tells the state the
  // run left it in. Paths an earlier undo reached are not the run's any
  // more and are left out; those it left alone stay left alone.
  UndoOutcome CheckChangedSince() {
    std::unordered_set<uint64_t> reached;
    JournalEntry e;
    // The first pass, oldest first: paths an earlier undo skipped go into changed_ and stay
    // untouched, and paths it began or finished go into reached and are not checked again; a
    // rename contributes both its paths.
    for (std::size_t i = 0; i < reader_->count(); ++i) {
      if (int err = reader_->Read(i, &e)) return Fail(err, run_dir_ + kJournalName);
      if (!IsChange(e.kind) || e.kind == JournalKind::kFirmInserting) continue;
      const uint8_t status = StatusOf(e.seq);
      std::unordered_set<uint64_t>* into = status == kSkipped                     ? &changed_
                                           : status == kBegun || status == kDone ? &reached
                                                                                 : nullptr;
      if (into == nullptr) continue;
      into->insert(KeyOf(e.path));
      if (e.kind == JournalKind::kRenamed) into->insert(KeyOf(e.path2));
    }
    std::unordered_set<uint64_t> seen;
    std::vector<Text> changed;
    std::unordered_set<uint64_t> found_changed;
    // Checks the first word on `path`; false stops with an error.
    auto check = [&](const Text& raw, Expected::State state, uint64_t size, uint64_t digest) {
      const uint64_t key = KeyOf(raw);
      // Only the first entry met for a key decides, and since the walk runs newest first, that is
      // the state the run left the path in.
      if (!seen.insert(key).second) return true;
      if (state == Expected::kUnknown || reached.count(key) || changed_.count(key)) return true;
      const Text path = Rebase(raw);
      bool same = false;
      if (state == Expected::kAbsent) {
        DirEntry found;
        int err = Probe(fs_, path, &found);
        if (err != dos::kOk && err != dos::kFileNotFound) {
          Fail(err, path);
          return false;
        }
        // A path expected absent is the same only if the search finds nothing there.
        same = err == dos::kFileNotFound;
      } else {
        uint64_t now_size = 0, now_digest = 0;
        int err = DigestFile(fs_, path, &now_size, &now_digest);
        if (err != dos::kOk && !IsMissing(err)) {
          Fail(err, path);
          return false;
        }
        // A present file matches only if it can be read and both its size and its digest equal the
        // recorded ones; a missing file counts as changed.
        same = err == dos::kOk && now_size == size && now_digest == digest;
      }
      if (!same) {
        changed.push_back(path);
        found_changed.insert(key);
      }
      return true;
    };
    for (std::size_t i = reader_->count(); i-- > 0;) {
      if (int err = reader_->Read(i, &e)) return Fail(err, run_dir_ + kJournalName);
      // Entries whose change failed in the run say nothing about their paths.
      if (StatusOf(e.seq) == kFailedChange) continue;
      bool ok = true;
      switch (e.kind) {
        case JournalKind::kLeft:
          ok = check(e.path, Expected::kPresent, e.size, e.digest);
          break;
        case JournalKind::kRenamed:
          // The new name is checked before the old one: it should hold the recorded content,
          // unless number is 1, and the old name should be empty.
          ok = check(e.path2, e.number == 1 ? Expected::kUnknown : Expected::kPresent, e.size, e.digest) &&
               check(e.path, Expected::kAbsent, 0, 0);
          break;
        case JournalKind::kRemoved:
          ok = check(e.path, Expected::kAbsent, 0, 0);
          break;
        case JournalKind::kWriting:
        case JournalKind::kCreated:
        case JournalKind::kKept:
        case JournalKind::kBackedUp:
        case JournalKind::kMadeDir:
        case JournalKind::kRemovedDir:
          // Changed when the run stopped, before it could say how it left it.
          ok = check(e.path, Expected::kUnknown, 0, 0);
          break;
        default:
          break;
      }
      if (!ok) return outcome_;
    }
    if (!changed.empty()) {
      // The hooks see every changed path at once; a refusal ends the undo as declined, with
      // nothing written to the journal.
      if (!hooks_.GoOnWithout(changed)) {
        outcome_.result = UndoResult::kDeclined;
        return outcome_;
      }
      for (const Text& path : changed) Note(UndoNote::kSkipped, path, Text(), 0, 0);
    }
    // The changed keys join changed_ only after the user agrees, and InvolvesChanged then skips
    // every step that touches them.
    changed_.insert(found_changed.begin(), found_changed.end());
    return outcome_;
  }

  bool InvolvesChanged(const JournalEntry& e) const {
    // Entries that insert a firm or create the firm list are never skipped for changed paths.
    if (e.kind == JournalKind::kFirmInserting || e.kind == JournalKind::kListCreated) return false;
    if (changed_.count(KeyOf(e.path))) return true;
    return e.kind == JournalKind::kRenamed && changed_.count(KeyOf(e.path2));
  }

  int Reverse(const JournalEntry& e, Text* failed_path) {
    // failed_path starts as the rebased path and is moved to another path only where a step
    // touches one. A path already gone counts as done, so a step begun by an earlier undo can be
    // done again.
    const Text path = Rebase(e.path);
    *failed_path = path;
    switch (e.kind) {
      case JournalKind::kMadeDir: {
        int err = fs_.RemoveDir(path);
        if (err == dos::kOk) {
          Note(UndoNote::kRemovedDir, path);
        } else if (err == dos::kDirNotEmpty) {
          // A folder that is no longer empty stays, with a note, and the step still counts as
          // done.
          Note(UndoNote::kDirKept, path);
        } else if (!IsMissing(err)) {
          return err;
        }
        return dos::kOk;
      }
      case JournalKind::kRemovedDir: {
        int err = fs_.MakeDir(path);
        // A folder that already exists counts as made.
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
        // The hooks remove the firm's record from the list; the note says whether the record was
        // found there.
        if (int err = hooks_.RemoveFirm(path, record, e.number, &removed)) return err;
        hooks_.Note(UndoNote{removed ? UndoNote::kFirmRemoved : UndoNote::kFirmNotListed, path, e.path2});
        return dos::kOk;
      }
      case JournalKind::kListCreated: {
        DirEntry found;
        int err = Probe(fs_, path, &found);
        if (err == dos::kFileNotFound) return dos::kOk;
        if (err != dos::kOk) return err;
        // A firm list that has gained content is kept; only an empty one is removed.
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

  // Only shrinks the file: with a recorded size of 1000, a file of 1500 is cut to 1000, while one
  // of 800 is left as it is and gets no note.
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
    // The close error is reported only when nothing failed before it.
    int c = f->Close();
    if (err == dos::kOk) err = c;
    if (err == dos::kOk && cut) Note(UndoNote::kCutBack, path, Text(), size);
    return err;
  }

  int Restore(const Text& path, const JournalEntry& e, Text* failed_path) {
    const Text backup = BackupPath(run_dir_, e.path2);
    *failed_path = backup;
    uint64_t size = 0, digest = 0;
    // The backup's size and digest are checked before the target is touched; a backup that differs
    // from the record gives kReadFault, with the backup named as the failed path.
    if (int err = DigestFile(fs_, backup, &size, &digest)) return err;
    if (size != e.size || digest != e.digest) return dos::kReadFault;
    std::unique_ptr<File> src;
    if (int err = fs_.Open(backup, Access::kRead, Sharing::kDenyWrite, &src)) return err;
    *failed_path = path;
    std::unique_ptr<File> dst;
    int err = fs_.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &dst);
    // A file that is gone is created again from its backup.
    if (IsMissing(err)) err = fs_.Create(path, &dst);
    std::vector<uint8_t> block(kCopyBlock);
    for (;;) {
      if (err != dos::kOk) break;
      std::size_t got = 0;
      if ((err = src->Read(block.data(), block.size(), &got)) != dos::kOk || got == 0) break;
      err = dst->Write(block.data(), got);
    }
    // The copy may be shorter than the current file, so the file is truncated at the end of the
    // copy.
    if (err == dos::kOk && (err = dst->Truncate()) == dos::kOk) err = dst->Flush();
    if (dst) {
      int c = dst->Close();
      if (err == dos::kOk) err = c;
    }
    // Errors from closing the backup are not reported.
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
    // The old name is back and the new one is empty, so the rename was already taken back.
    if (at_to == dos::kFileNotFound && at_from == dos::kOk) return dos::kOk;
    // With both names gone, or both present, neither can be renamed over the other, so both are
    // left and noted.
    if (at_to != dos::kOk || at_from == dos::kOk) {
      Note(UndoNote::kRenameKept, from, to);
      return dos::kOk;
    }
    *failed_path = to;
    // Only the case where the new name holds the file and the old one is free is renamed back.
    int err = fs_.Rename(to, from);
    if (err == dos::kOk) Note(UndoNote::kRenamedBack, from, to);
    return err;
  }

  FileSystem& fs_;
  const Text run_dir_;
  const Text new_root_;
  UndoHooks& hooks_;
  // Empty until the kRun entry is read; while it is empty, Rebase leaves every path unchanged.
  Text recorded_root_;
  std::unique_ptr<JournalReader> reader_;
  std::vector<uint8_t> status_;          ///< `Status` of each entry, by number
  std::unordered_set<uint64_t> changed_;  ///< keys of files left as they are
  std::unique_ptr<JournalWriter> writer_;
  // Gathers the steps taken and skipped, and the result with its error.
  UndoOutcome outcome_;
};

}  // namespace

RunSummary SummariseRun(FileSystem& fs, const Text& run_dir) {
  RunSummary s;
  // A journal whose scan fails is reported as unreadable even after its kRun entry was read.
  int err = ScanJournal(fs, run_dir + kJournalName, [&](const JournalEntry& e, uint64_t, uint32_t) {
    switch (e.kind) {
      case JournalKind::kRun:
        s.readable = true;
        s.old_root = e.path;
        s.new_root = e.path2;
        s.workstation = e.data;
        break;
      case JournalKind::kFirm:
        ++s.firms;
        break;
      case JournalKind::kEnd: s.ended = true; break;
      case JournalKind::kUndoBegin:
      case JournalKind::kUndoDone:
      // Any begin, done or skipped mark shows that an undo started, even if it never ended.
      case JournalKind::kUndoSkipped: s.started_undo = true; break;
      case JournalKind::kUndoEnd: s.undone = true; break;
      default:
        // Only reversible kinds count as changes; kLeft and kWriting do not.
        if (IsChange(e.kind)) ++s.changes;
        break;
    }
  });
  if (err != dos::kOk) s.readable = false;
  return s;
}

UndoOutcome UndoRun(FileSystem& fs, const Text& run_dir, const Text& new_root, UndoHooks& hooks) {
  // Each call uses a fresh Undo, so nothing carries over from one undo to the next except what the
  // journal holds.
  return Undo(fs, run_dir, new_root, hooks).Run();
}

}  // namespace qz
