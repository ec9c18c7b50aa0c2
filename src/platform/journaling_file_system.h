#ifndef QZ_PLATFORM_JOURNALING_FILE_SYSTEM_H_
#define QZ_PLATFORM_JOURNALING_FILE_SYSTEM_H_

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"
#include "platform/run_journal.h"

namespace qz {

/// A file system that keeps a run reversible. It forwards every call to
/// another one; while it records (between `Begin` and `End`) it first
/// announces each change in the run's journal:
///
/// - a file or directory made: `kCreated`, `kMadeDir`;
/// - an existing file about to grow past its end: `kKept` with its size;
/// - an existing file about to change within its old content (replaced,
///   written over, cut, removed): its old content is copied into the backup
///   folder and forced to the disk first, then `kBackedUp`;
/// - a rename: `kRenamed` with the file's size and digest;
/// - a change that then fails: `kFailed` after it.
///
/// Entries that guard what existed before the run are forced to the disk
/// before the change is made. Those about the run's own new files are
/// only written (they survive the process, and `Sync` forces them): losing
/// them to a power cut costs no old data, only leaves files the undo does
/// not know and reports as kept.
///
/// Each file's old content is kept once, the first time the run reaches
/// into it; later changes of the same file cost nothing more. A handle
/// that changes a file announces it (`kWriting`) and, when it is closed,
/// tells how it left the file (`kLeft`: size and digest), so that taking
/// the run back can tell whether anyone changed the file since.
///
/// When the journal or a backup cannot be written, the change is refused
/// with that error: nothing is changed that could not be taken back.
class JournalingFileSystem : public FileSystem {
 public:
  explicit JournalingFileSystem(FileSystem& inner);
  ~JournalingFileSystem() override;
  JournalingFileSystem(const JournalingFileSystem&) = delete;
  JournalingFileSystem& operator=(const JournalingFileSystem&) = delete;

  /// Starts recording into `journal` (written through the inner file
  /// system, as are the backups in `backup_dir`, an existing directory
  /// ending with the separator).
  int Begin(JournalWriter* journal, const Text& backup_dir);
  /// Stops recording; files still open are no longer followed.
  void End();
  bool recording() const { return journal_ != nullptr; }

  /// Changes below directory `dir` are not recorded (the tool's own folder).
  void Exempt(const Text& dir);
  /// `path` is a list the run changes record by record and records itself;
  /// only its creation is recorded here (`kListCreated`).
  void RecordOnlyCreation(const Text& path);

  /// Forces every entry written so far to the disk.
  int Sync();
  /// Forgets what it knows of the files changed so far (to keep its memory
  /// to one firm's files): a file changed again later is taken as it is
  /// found then, and its content kept once more. Files named by
  /// `KeepUntilRemoved` are not forgotten.
  void Forget();
  /// Keeps what it knows of `path` across `Forget` until `path` is removed:
  /// a file the run makes that goes only after later firms started (a
  /// firm's unfinished mark, removed once the firm is in the list), so that
  /// its removal is known as that of the run's own file, with no copy kept
  /// and nothing forced to the disk.
  void KeepUntilRemoved(const Text& path) { kept_.insert(Key(path)); }

  /// The first error of the journal or of a backup since `Begin`, 0 if none.
  int journal_error() const { return journal_error_; }
  /// Bytes copied into the backup folder since `Begin`.
  uint64_t backup_bytes() const { return backup_bytes_; }

  int Open(const Text& path, Access access, Sharing sharing, std::unique_ptr<File>* out) override;
  int Create(const Text& path, std::unique_ptr<File>* out) override;
  int CreateNew(const Text& path, std::unique_ptr<File>* out) override;
  int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) override;
  int Rename(const Text& from, const Text& to) override;
  int Remove(const Text& path) override;
  int MakeDir(const Text& path) override;
  int MakePrivateDir(const Text& path) override;
  void EndPrivateDir(const Text& path) override { inner_.EndPrivateDir(path); }
  void ReuseListing(const Text& dir) override { inner_.ReuseListing(dir); }
  void EndListingReuse() override { inner_.EndListingReuse(); }
  int SyncToDisk(const Text& path) override { return inner_.SyncToDisk(path); }
  std::unique_ptr<PendingSync> BeginSync(const Text& path) override {
    return inner_.BeginSync(path);
  }
  int RemoveDir(const Text& path) override;
  int CurrentDir(Text* out) override;

 private:
  class JournalFile;
  int MakeDirectory(const Text& path, bool make_private);
  /// What the journal knows of one file of the run.
  struct Track {
    bool created = false;     ///< the run made it: nothing of it needs keeping
    bool size_known = false;  ///< `old_size` has been read
    uint64_t old_size = 0;    ///< its size before the run
    bool kept = false;        ///< `kKept` is written
    bool backed_up = false;   ///< `kBackedUp` is written
  };

  Text Key(const Text& path) const;
  bool IsExempt(const Text& key) const;
  bool IsListOnly(const Text& key) const;
  std::shared_ptr<Track> TrackOf(const Text& key);
  std::shared_ptr<Track> NewTrack(const Text& key);

  /// Appends an entry, forced to the disk when `sync`.
  int Journal(JournalKind kind, const Text& path, bool sync, JournalEntry* entry = nullptr);
  /// Marks entry `seq` as failed.
  void JournalFailed(int64_t seq);
  /// Copies the first `track->old_size` bytes of `path` into the backup
  /// folder (read through `source` when given, else opened) and journals
  /// `kBackedUp`.
  int BackUp(const Text& path, Track* track, File* source);
  /// Called before a write at `pos` (or a cut there) through `file`: keeps
  /// what the change would lose.
  int BeforeChange(const Text& path, Track* track, File& file, bool readable, uint64_t pos);
  /// Writes `kLeft` for a file that was changed through a closed handle.
  int JournalLeft(const Text& path, uint64_t size, uint64_t digest);

  FileSystem& inner_;
  JournalWriter* journal_ = nullptr;
  Text backup_dir_;
  Text backup_subfolder_;  ///< the last subfolder of backups made
  Text cwd_;
  std::vector<Text> exempt_;
  std::vector<Text> list_only_;
  std::unordered_map<Text, std::shared_ptr<Track>> tracks_;
  std::unordered_set<Text> kept_;  ///< keys whose tracks `Forget` leaves
  int backups_ = 0;
  uint64_t backup_bytes_ = 0;
  int journal_error_ = 0;
};

}  // namespace qz

#endif  // QZ_PLATFORM_JOURNALING_FILE_SYSTEM_H_
