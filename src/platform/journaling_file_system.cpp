/*
 * Wraps an inner file system and, while recording, journals each change before making it: the
 * first overwrite of existing content copies the old bytes to a numbered backup, a write only past
 * the old end records the old size, and closing a changed file records its size and digest.
 * Tracks, keyed by path from the directory current at Begin and shared with each JournalFile of
 * that path, note whether a file was created, backed up or sized. An entry whose change then fails
 * is cancelled by a kFailed entry. Exempt paths bypass the journal; list-only paths journal only
 * their creation.
 */
#include "platform/journaling_file_system.h"

#include <algorithm>
#include <utility>

#include "platform/content_digest.h"
#include "platform/path_key.h"

namespace qz {

namespace {

// Backup copy block; an old size of 150 000 bytes is copied as reads of 65 536, 65 536 and 18 928.
constexpr std::size_t kCopyBlock = 64 * 1024;
// Any entry kind but the volume label, so Probe also reports directories, which callers treat
// apart from files.
constexpr uint8_t kEveryEntry = attr::kAnyFile & ~attr::kVolumeId;

// Creates of a wildcard name go to the inner file system unjournalled.
bool HasWildcard(const Text& path) { return path.find_first_of("*?") != Text::npos; }

// The entry `path` names, found by an exact search. kFileNotFound when it
// is absent (from a search that itself worked).
int Probe(FileSystem& fs, const Text& path, DirEntry* out) {
  std::vector<DirEntry> found;
  int e = fs.Find(path, kEveryEntry, &found);
  // A search ending with no more files and an empty successful one both mean absent; other errors
  // pass on.
  if (e == dos::kNoMoreFiles || (e == dos::kOk && found.empty())) return dos::kFileNotFound;
  if (e != dos::kOk) return e;
  *out = found.front();
  return dos::kOk;
}

}  // namespace

/// A file open for writing through the journaling file system. It keeps
/// its position, so that it knows where each write lands, and digests what
/// is written in order from the start, so that a file written straight
/// through need not be read back at its close.
class JournalingFileSystem::JournalFile : public File {
 public:
  // Create and CreateNew pass changed as true after journalling the creation, backup or kWriting
  // themselves, so those handles start announced.
  JournalFile(JournalingFileSystem& owner, std::unique_ptr<File> inner, Text path,
              std::shared_ptr<Track> track,
              bool readable, bool changed)
      : owner_(owner), inner_(std::move(inner)), path_(std::move(path)), track_(std::move(track)),
        readable_(readable), changed_(changed), announced_(changed) {}
  // A handle dropped without Close still gets its kLeft entry; the result is lost.
  ~JournalFile() override {
    if (inner_) Close();
  }

  int Read(void* buf, std::size_t n, std::size_t* got) override {
    int e = inner_ ? inner_->Read(buf, n, got) : dos::kInvalidHandle;
    // After a failed read the position is unknown here, so it is asked of the inner file.
    if (e == dos::kOk) pos_ += *got; else Relocate();
    return e;
  }
  int Write(const void* buf, std::size_t n) override {
    if (!inner_) return dos::kInvalidHandle;
    // The backup or kKept entry and kWriting must be journalled before any byte changes; if that
    // fails, nothing is written.
    if (int e = BeforeChange()) return e;
    int e = inner_->Write(buf, n);
    changed_ = true;
    if (e != dos::kOk) {
      in_order_ = false;
      Relocate();
      return e;
    }
    // Only a write at the end of the digested bytes extends the digest: writes of 100 then 50
    // bytes from 0 give length 150, but after Seek(0) pos_ is 0, not 150.
    if (in_order_ && pos_ == digest_.length()) {
      digest_.Update(buf, n);
    } else {
      in_order_ = false;
    }
    pos_ += n;
    return dos::kOk;
  }
  int Seek(uint64_t pos) override {
    int e = inner_ ? inner_->Seek(pos) : dos::kInvalidHandle;
    if (e == dos::kOk) pos_ = pos; else Relocate();
    return e;
  }
  int Tell(uint64_t* pos) override { return inner_ ? inner_->Tell(pos) : dos::kInvalidHandle; }
  int Size(uint64_t* size) override { return inner_ ? inner_->Size(size) : dos::kInvalidHandle; }
  int Truncate() override {
    if (!inner_) return dos::kInvalidHandle;
    if (int e = BeforeChange()) return e;
    int e = inner_->Truncate();
    changed_ = true;
    // The digest still covers the file only if the position equals the digested length.
    if (pos_ != digest_.length()) in_order_ = false;
    return e;
  }
  int Flush() override { return inner_ ? inner_->Flush() : dos::kInvalidHandle; }
  int Publish() override { return inner_ ? inner_->Publish() : dos::kInvalidHandle; }
  int Lock(uint32_t off, uint32_t len) override {
    return inner_ ? inner_->Lock(off, len) : dos::kInvalidHandle;
  }
  int Unlock(uint32_t off, uint32_t len) override {
    return inner_ ? inner_->Unlock(off, len) : dos::kInvalidHandle;
  }
  int Close() override {
    if (!inner_) return dos::kInvalidHandle;
    bool known = false;
    uint64_t size = 0, digest = 0;
    // The running digest is used when it covers the whole file; a file of 1000 old bytes rewritten
    // at its start has digest length 10 against size 1000, so it is read back instead.
    if (changed_ && owner_.recording()) {
      if (inner_->Size(&size) == dos::kOk) {
        if (in_order_ && size == digest_.length()) {
          digest = digest_.Value();
          known = true;
        } else if (readable_) {
          known = DigestOpenFile(*inner_, UINT64_MAX, &size, &digest) == dos::kOk;
        }
      }
    }
    // The inner handle is closed and dropped first, so later calls and the destructor see it
    // closed.
    int e = inner_->Close();
    inner_.reset();
    if (changed_ && owner_.recording()) {
      if (!known && !readable_) {
        // A write-only handle cannot be read back, so the closed file is digested afresh by path.
        known = DigestFile(owner_.inner_, path_, &size, &digest) == dos::kOk;
      }
      // Without it the file stays announced as being written: taking the
      // run back cannot tell whether it changed since, and takes it for
      // the run's own.
      if (known) {
        int j = owner_.JournalLeft(path_, size, digest);
        if (e == dos::kOk) e = j;
      }
    }
    return e;
  }

 private:
  // Runs the owner's backup or kKept step at the current position, then journals kWriting once per
  // handle, unsynced.
  int BeforeChange() {
    if (!owner_.recording()) return dos::kOk;
    if (int e = owner_.BeforeChange(path_, track_.get(), *inner_, readable_, pos_)) return e;
    if (announced_) return dos::kOk;
    if (int e = owner_.Journal(JournalKind::kWriting, path_, false)) return e;
    announced_ = true;
    return dos::kOk;
  }

  // The position after a failed call is the file's to say.
  void Relocate() {
    // If the position cannot be told, the digest can no longer be matched to it and is given up.
    if (!inner_ || inner_->Tell(&pos_) != dos::kOk) in_order_ = false;
  }

  JournalingFileSystem& owner_;
  std::unique_ptr<File> inner_;
  Text path_;
  std::shared_ptr<Track> track_;
  bool readable_;
  bool changed_;
  bool announced_;  ///< `kWriting` (or the entry of its creation) is written
  uint64_t pos_ = 0;
  ContentDigest digest_;
  bool in_order_ = true;  ///< `digest_` covers the file from its start
};

JournalingFileSystem::JournalingFileSystem(FileSystem& inner) : inner_(inner) {}

JournalingFileSystem::~JournalingFileSystem() = default;

// Every key is built against this directory, so Exempt and RecordOnlyCreation give right keys only
// after Begin. On failure nothing changes.
int JournalingFileSystem::Begin(JournalWriter* journal, const Text& backup_dir) {
  if (int e = inner_.CurrentDir(&cwd_)) return e;
  journal_ = journal;
  backup_dir_ = backup_dir;
  journal_error_ = 0;
  return dos::kOk;
}

void JournalingFileSystem::End() { journal_ = nullptr; }

void JournalingFileSystem::Exempt(const Text& dir) { exempt_.push_back(Key(dir)); }

void JournalingFileSystem::RecordOnlyCreation(const Text& path) { list_only_.push_back(Key(path)); }

Text JournalingFileSystem::Key(const Text& path) const { return PathKeyFrom(cwd_, path); }

bool JournalingFileSystem::IsExempt(const Text& key) const { return KeyWithinAny(key, exempt_); }

bool JournalingFileSystem::IsListOnly(const Text& key) const {
  return std::find(list_only_.begin(), list_only_.end(), key) != list_only_.end();
}

std::shared_ptr<JournalingFileSystem::Track> JournalingFileSystem::TrackOf(const Text& key) {
  auto it = tracks_.find(key);
  return it == tracks_.end() ? nullptr : it->second;
}

std::shared_ptr<JournalingFileSystem::Track> JournalingFileSystem::NewTrack(const Text& key) {
  auto& slot = tracks_[key];
  slot = std::make_shared<Track>();
  return slot;
}

// Kind and path go into the caller's entry, so its seq is readable afterwards; journal_error_
// keeps the first error.
int JournalingFileSystem::Journal(JournalKind kind, const Text& path, bool sync,
                                  JournalEntry* entry) {
  JournalEntry local;
  JournalEntry& e = entry != nullptr ? *entry : local;
  e.kind = kind;
  e.path = path;
  const int64_t next = journal_->next_seq();
  int err = journal_->Append(&e, sync);
  if (err != dos::kOk) {
    if (journal_error_ == dos::kOk) journal_error_ = err;
    // Written but not forced to the disk: the change will not be made.
    if (journal_->next_seq() != next && kind != JournalKind::kFailed) JournalFailed(e.seq);
  }
  return err;
}

void JournalingFileSystem::JournalFailed(int64_t seq) {
  JournalEntry e;
  e.number = seq;
  Journal(JournalKind::kFailed, Text(), true, &e);
}

int JournalingFileSystem::JournalLeft(const Text& path, uint64_t size, uint64_t digest) {
  JournalEntry e;
  e.size = size;
  e.digest = digest;
  return Journal(JournalKind::kLeft, path, false, &e);
}

int JournalingFileSystem::Sync() { return journal_ != nullptr ? journal_->Sync() : dos::kOk; }

int JournalingFileSystem::BackUp(const Text& path, Track* track, File* source) {
  // The counter advances even when the backup fails, so no number is used twice.
  const Text number = BackupName(++backups_);
  const Text name = BackupPath(backup_dir_, number);
  // The subfolder is the backup name cut four characters past the backup directory; it is made
  // only when that prefix changes, and an existing one is accepted.
  const Text subfolder = name.substr(0, backup_dir_.size() + 4);
  if (subfolder != backup_subfolder_) {
    int e = inner_.MakeDir(subfolder);
    if (e != dos::kOk && e != dos::kFileExists) return e;
    backup_subfolder_ = subfolder;
  }
  std::unique_ptr<File> opened;
  // Without a handle the file is opened read-only by path; a caller's handle has its position
  // saved and restored.
  if (source == nullptr) {
    if (int e = inner_.Open(path, Access::kRead, Sharing::kDenyNone, &opened)) return e;
    source = opened.get();
  }
  uint64_t back_to = 0;
  if (opened == nullptr) {
    if (int e = source->Tell(&back_to)) return e;
  }
  std::unique_ptr<File> copy;
  int err = inner_.Create(name, &copy);
  ContentDigest digest;
  if (err == dos::kOk) err = source->Seek(0);
  std::vector<uint8_t> block(kCopyBlock);
  // Copies at most the old size, stopping early at end of file; the digest length counts bytes
  // copied.
  while (err == dos::kOk && digest.length() < track->old_size) {
    std::size_t want = static_cast<std::size_t>(
        std::min<uint64_t>(block.size(), track->old_size - digest.length()));
    std::size_t got = 0;
    if ((err = source->Read(block.data(), want, &got)) != dos::kOk || got == 0) break;
    if ((err = copy->Write(block.data(), got)) != dos::kOk) break;
    digest.Update(block.data(), got);
  }
  if (err == dos::kOk) err = copy->Flush();
  if (copy) {
    int c = copy->Close();
    if (err == dos::kOk) err = c;
  }
  if (opened) {
    opened->Close();
  } else if (int e = source->Seek(back_to); err == dos::kOk) {
    err = e;
  }
  if (err == dos::kOk) {
    JournalEntry e;
    e.path2 = number;
    e.size = digest.length();
    e.digest = digest.Value();
    err = Journal(JournalKind::kBackedUp, path, true, &e);
  } else if (journal_error_ == dos::kOk) {
    journal_error_ = err;
  }
  if (err != dos::kOk) {
    // A failed backup leaves no file behind and the track unmarked, so the next change tries
    // again.
    inner_.Remove(name);
    return err;
  }
  backup_bytes_ += digest.length();
  track->backed_up = true;
  return dos::kOk;
}

// Files created or already backed up need nothing; the old size is taken from the open file at the
// first change. With 1000 old bytes, a change at 999 backs up; one at 1000 or beyond journals
// kKept once, synced, copying nothing. A later change below 1000 still backs up, since the
// position is checked before kept.
int JournalingFileSystem::BeforeChange(const Text& path, Track* track, File& file, bool readable,
                                       uint64_t pos) {
  if (!recording() || track->created || track->backed_up) return dos::kOk;
  if (!track->size_known) {
    if (int e = file.Size(&track->old_size)) return e;
    track->size_known = true;
  }
  if (pos < track->old_size) return BackUp(path, track, readable ? &file : nullptr);
  if (track->kept) return dos::kOk;
  JournalEntry e;
  e.size = track->old_size;
  if (int err = Journal(JournalKind::kKept, path, true, &e)) return err;
  track->kept = true;
  return dos::kOk;
}

int JournalingFileSystem::Open(const Text& path, Access access, Sharing sharing,
                               std::unique_ptr<File>* out) {
  // Read-only opens, exempt and list-only paths get the inner handle unwrapped. Other handles
  // share the path's track, so a second handle does not back up again; nothing is journalled until
  // the first change.
  if (!recording() || access == Access::kRead) return inner_.Open(path, access, sharing, out);
  const Text key = Key(path);
  if (IsExempt(key) || IsListOnly(key)) return inner_.Open(path, access, sharing, out);
  std::unique_ptr<File> f;
  if (int e = inner_.Open(path, access, sharing, &f)) {
    out->reset();
    return e;
  }
  std::shared_ptr<Track> track = TrackOf(key);
  if (track == nullptr) track = NewTrack(key);
  *out = std::make_unique<JournalFile>(*this, std::move(f), path, track,
                                       access == Access::kReadWrite, false);
  return dos::kOk;
}

int JournalingFileSystem::Create(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  if (!recording() || HasWildcard(path)) return inner_.Create(path, out);
  const Text key = Key(path);
  if (IsExempt(key)) return inner_.Create(path, out);
  std::shared_ptr<Track> track = TrackOf(key);
  int64_t created_seq = -1;
  // A track that is created or sized already tells what is there; otherwise the entry is probed.
  if (track == nullptr || (!track->created && !track->size_known)) {
    DirEntry found;
    int e = Probe(inner_, path, &found);
    if (e == dos::kPathNotFound || (e == dos::kOk && (found.attributes & attr::kDirectory))) {
      return inner_.Create(path, out);  // fails as it should, changing nothing
    }
    if (e != dos::kOk && e != dos::kFileNotFound) return e;
    // An existing list-only file is truncated with no entry; a new one gets kListCreated, synced,
    // cancelled if the create fails.
    if (IsListOnly(key)) {
      if (e == dos::kOk) return inner_.Create(path, out);
      JournalEntry entry;
      if (int err = Journal(JournalKind::kListCreated, path, true, &entry)) return err;
      int err = inner_.Create(path, out);
      if (err != dos::kOk) JournalFailed(entry.seq);
      return err;
    }
    // A new file: kCreated, unsynced, and the track marks it created so it is never backed up.
    if (e == dos::kFileNotFound) {
      if (track != nullptr) {
        // Opened for writing earlier and gone since: a new file now.
        track->size_known = true;
        track->old_size = 0;
      }
      JournalEntry entry;
      if (int err = Journal(JournalKind::kCreated, path, false, &entry)) return err;
      created_seq = entry.seq;
      if (track == nullptr) track = NewTrack(key);
      track->created = true;
    } else {
      if (track == nullptr) track = NewTrack(key);
      track->size_known = true;
      track->old_size = found.size;
    }
  }
  // Create empties the file, so content not yet backed up is copied first; otherwise kWriting is
  // journalled unless kCreated just was.
  if (!track->created && !track->backed_up) {
    if (int e = BackUp(path, track.get(), nullptr)) return e;
  } else if (created_seq < 0) {
    if (int e = Journal(JournalKind::kWriting, path, false)) return e;
  }
  std::unique_ptr<File> f;
  int e = inner_.Create(path, &f);
  if (e != dos::kOk) {
    // The journalled creation did not happen, so it is cancelled and its track dropped.
    if (created_seq >= 0) {
      JournalFailed(created_seq);
      tracks_.erase(key);
    }
    return e;
  }
  *out = std::make_unique<JournalFile>(*this, std::move(f), path, track, true, true);
  return dos::kOk;
}

int JournalingFileSystem::CreateNew(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  if (!recording() || HasWildcard(path)) return inner_.CreateNew(path, out);
  const Text key = Key(path);
  if (IsExempt(key)) return inner_.CreateNew(path, out);
  // A name that is there already is refused before anything is journalled;
  // the inner create still decides a race with another process.
  DirEntry found;
  int e = Probe(inner_, path, &found);
  if (e == dos::kOk) return dos::kFileExists;
  if (e != dos::kFileNotFound) return inner_.CreateNew(path, out);
  const bool list_only = IsListOnly(key);
  JournalEntry entry;
  if (int err = Journal(list_only ? JournalKind::kListCreated : JournalKind::kCreated, path,
                        list_only, &entry)) {
    return err;
  }
  std::unique_ptr<File> f;
  if (int err = inner_.CreateNew(path, &f)) {
    JournalFailed(entry.seq);
    return err;
  }
  // List-only files come back unwrapped, so no kLeft is journalled for them.
  if (list_only) {
    *out = std::move(f);
    return dos::kOk;
  }
  std::shared_ptr<Track> track = TrackOf(key);
  if (track == nullptr) track = NewTrack(key);
  // Marks the file created even over a track left by an earlier file of that name.
  track->created = true;
  *out = std::make_unique<JournalFile>(*this, std::move(f), path, track, true, true);
  return dos::kOk;
}

int JournalingFileSystem::Find(const Text& pattern, uint8_t attributes,
                               std::vector<DirEntry>* out) {
  return inner_.Find(pattern, attributes, out);
}

int JournalingFileSystem::Rename(const Text& from, const Text& to) {
  if (!recording()) return inner_.Rename(from, to);
  const Text from_key = Key(from);
  const Text to_key = Key(to);
  if (IsExempt(from_key) && IsExempt(to_key)) return inner_.Rename(from, to);
  DirEntry found;
  if (int e = Probe(inner_, from, &found)) return e;
  JournalEntry entry;
  entry.path2 = to;
  // Directories are flagged with number 1; files carry the size and digest read before the rename.
  if (found.attributes & attr::kDirectory) {
    entry.number = 1;
  } else if (int e = DigestFile(inner_, from, &entry.size, &entry.digest)) {
    return e;
  }
  if (int e = Journal(JournalKind::kRenamed, from, true, &entry)) return e;
  int e = inner_.Rename(from, to);
  if (e != dos::kOk) {
    JournalFailed(entry.seq);
    return e;
  }
  // The track follows the file to its new key; with no source track, any destination track is
  // dropped, since another file now stands there.
  if (from_key != to_key) {
    auto it = tracks_.find(from_key);
    if (it != tracks_.end()) {
      tracks_[to_key] = std::move(it->second);
      tracks_.erase(from_key);
    } else {
      tracks_.erase(to_key);
    }
  }
  return dos::kOk;
}

int JournalingFileSystem::Remove(const Text& path) {
  if (!recording()) return inner_.Remove(path);
  const Text key = Key(path);
  if (IsExempt(key)) return inner_.Remove(path);
  std::shared_ptr<Track> track = TrackOf(key);
  // A file not created or backed up this run is backed up whole first; the probe gives the old
  // size unless the track knows it.
  if (track == nullptr || (!track->created && !track->backed_up)) {
    DirEntry found;
    if (int e = Probe(inner_, path, &found)) return e;
    if (found.attributes & attr::kDirectory) return inner_.Remove(path);
    if (track == nullptr) track = NewTrack(key);
    if (!track->size_known) {
      track->old_size = found.size;
      track->size_known = true;
    }
    if (int e = BackUp(path, track.get(), nullptr)) return e;
  }
  JournalEntry entry;
  // kRemoved is synced unless the file was created in this run.
  if (int e = Journal(JournalKind::kRemoved, path, !track->created, &entry)) return e;
  int e = inner_.Remove(path);
  if (e != dos::kOk) {
    JournalFailed(entry.seq);
  } else {
    kept_.erase(key);
  }
  return e;
}

void JournalingFileSystem::Forget() {
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    // Keeps only tracks whose key is in kept_.
    it = kept_.count(it->first) != 0 ? std::next(it) : tracks_.erase(it);
  }
}

int JournalingFileSystem::MakeDir(const Text& path) { return MakeDirectory(path, false); }

int JournalingFileSystem::MakePrivateDir(const Text& path) { return MakeDirectory(path, true); }

int JournalingFileSystem::MakeDirectory(const Text& path, bool make_private) {
  auto make = [&] { return make_private ? inner_.MakePrivateDir(path) : inner_.MakeDir(path); };
  if (!recording() || IsExempt(Key(path))) return make();
  JournalEntry entry;
  // kMadeDir is journalled unsynced before the directory is made and cancelled with kFailed if
  // making it fails.
  if (int e = Journal(JournalKind::kMadeDir, path, false, &entry)) return e;
  int e = make();
  if (e != dos::kOk) JournalFailed(entry.seq);
  return e;
}

int JournalingFileSystem::RemoveDir(const Text& path) {
  if (!recording() || IsExempt(Key(path))) return inner_.RemoveDir(path);
  JournalEntry entry;
  if (int e = Journal(JournalKind::kRemovedDir, path, true, &entry)) return e;
  int e = inner_.RemoveDir(path);
  if (e != dos::kOk) JournalFailed(entry.seq);
  return e;
}

int JournalingFileSystem::CurrentDir(Text* out) { return inner_.CurrentDir(out); }

}  // namespace qz
