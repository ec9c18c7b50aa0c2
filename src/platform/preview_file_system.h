#ifndef QZ_PLATFORM_PREVIEW_FILE_SYSTEM_H_
#define QZ_PLATFORM_PREVIEW_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace qz {

/// What a preview found that a real run would do to one file or directory.
struct PreviewChange {
  enum Kind { kMadeDir, kCreated, kOverwritten, kAppended, kRenamed, kRemoved };
  Kind kind = kCreated;
  Text path;              ///< as the run named it (a rename: the new name)
  Text from;              ///< a rename: the old name
  uint64_t old_size = 0;  ///< the file's size before the run
  uint64_t new_size = 0;  ///< its size after it
};

/// A file system for a rehearsal: reads see the real files, but every
/// change goes into a space of its own (a directory made in a temporary
/// directory) that later calls of the same run see as if it were real:
/// directory searches show made, changed, renamed and removed files with
/// their sizes; a file opened for a change is first copied into the space.
/// Files the run opens keep holding their real originals open (read-only,
/// with the sharing asked for), so that other programs' share modes and
/// byte-range locks on them are met as a real run would meet them.
///
/// Nothing real changes, except below the directories given to
/// `PassThrough` (the tool's own folder). It records what a real run would
/// have changed, for a report, and `Settle` hands that over and forgets it,
/// so that the space and the memory hold one part of the run (one firm) at
/// a time. The space is removed by `End` (and, failing that, by the
/// destructor); a space left by a process that died is removed by the next
/// `Begin` in the same temporary directory.
class PreviewFileSystem : public FileSystem {
 public:
  explicit PreviewFileSystem(FileSystem& inner);
  ~PreviewFileSystem() override;
  PreviewFileSystem(const PreviewFileSystem&) = delete;
  PreviewFileSystem& operator=(const PreviewFileSystem&) = delete;

  /// Makes the space in `temp_dir` (ending with the separator) and starts
  /// diverting changes into it; removes spaces left by dead processes.
  int Begin(const Text& temp_dir);
  /// Removes the space; changes are no longer diverted (nor possible to
  /// see). The first error of the removal, 0 when it is all gone.
  int End();
  bool diverting() const { return !space_.empty(); }
  /// The space's directory (ending with the separator), empty when none.
  const Text& space() const { return space_; }

  /// Changes below directory `dir` are made for real.
  void PassThrough(const Text& dir);
  /// What a real run would have changed so far, in the order of the first
  /// change of each file.
  std::vector<PreviewChange> Changes();
  /// `Changes`, then forgets every change but those of `keep` (files the
  /// rest of the run will use again): their paths show the real files
  /// again and their copies leave the space. For a part of the run whose
  /// files the rest does not touch again (a firm done with).
  std::vector<PreviewChange> Settle(const std::vector<Text>& keep);

  int Open(const Text& path, Access access, Sharing sharing, std::unique_ptr<File>* out) override;
  int Create(const Text& path, std::unique_ptr<File>* out) override;
  int CreateNew(const Text& path, std::unique_ptr<File>* out) override;
  int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) override;
  int Rename(const Text& from, const Text& to) override;
  int Remove(const Text& path) override;
  int MakeDir(const Text& path) override;
  int RemoveDir(const Text& path) override;
  int CurrentDir(Text* out) override;

 private:
  class PreviewFile;
  /// One path the run changed.
  struct Node {
    enum Kind { kFile, kDir, kGone } kind = kFile;
    Text name;              ///< the path as the run last named it
    int backing = 0;        ///< the number of its copy in the space (0: see `alias`)
    Text alias;             ///< a real file whose content it still has (renamed, not copied yet)
    bool was_real = false;  ///< a real file or directory had this path before the run
    uint64_t old_size = 0;  ///< its size then
    bool replaced = false;  ///< emptied, or written within its old content
    bool changed = false;   ///< written to
    bool moved = false;     ///< kGone by a rename (reported at the new name)
    Text renamed_from;      ///< the first name of a renamed file
    int order = 0;          ///< when it was first changed (0: not yet)
  };
  using NodePtr = std::shared_ptr<Node>;

  Text Key(const Text& path) const;
  bool IsPassThrough(const Text& key) const;
  NodePtr NodeAt(const Text& key) const;
  void Put(const Text& key, NodePtr node);
  void Drop(const Text& key);
  void Touch(Node& node);
  /// Whether `key` is a directory as the run sees it.
  bool DirExists(const Text& key);
  /// A new empty file in the space.
  int NewBacking(int* backing, std::unique_ptr<File>* out);
  Text BackingPath(int backing) const;
  /// Copies `from` (a real file, or a file of the space) into a new file
  /// of the space.
  int CopyIntoSpace(const Text& from, Text* name);
  /// Size of the file `node` holds now.
  uint64_t SizeOf(const Node& node);
  /// Opens the real original of `path` for reading with `sharing`, to be
  /// held while the run has the file open; null when there is none.
  int HoldReal(const Text& path, Sharing sharing, std::unique_ptr<File>* out);
  int RemoveSpace(const Text& dir);
  void SweepDeadSpaces(const Text& temp_dir);

  FileSystem& inner_;
  Text space_;
  std::unique_ptr<File> space_lock_;
  Text cwd_;
  std::vector<Text> pass_through_;
  std::map<Text, NodePtr> nodes_;
  int backings_ = 0;
  int order_ = 0;
};

}  // namespace qz

#endif  // QZ_PLATFORM_PREVIEW_FILE_SYSTEM_H_
