#ifndef QZ_PLATFORM_RUN_JOURNAL_H_
#define QZ_PLATFORM_RUN_JOURNAL_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

/// What a journal entry records. A run writes an entry before the change
/// it announces (and `kFailed` after it when the change did not happen),
/// so that an interrupted run can be taken back up to where it stopped;
/// taking it back writes the `kUndo...` entries into the same journal.
enum class JournalKind : char {
  kRun = 'H',            ///< header: path = old root, path2 = new root, data = workstation
  kMadeDir = 'D',        ///< path: a directory the run makes
  kRemovedDir = 'Y',     ///< path: a directory the run removes
  kCreated = 'C',        ///< path: a file that did not exist
  kKept = 'K',           ///< path, size: an existing file about to grow; size = its size before
  kBackedUp = 'B',       ///< path, size, digest, path2 = backup file name (in the run's folder): old content kept
  kRenamed = 'R',        ///< path -> path2, size and digest of the file (number 1: a directory)
  kRemoved = 'X',        ///< path: a file the run removes
  kFailed = 'F',         ///< number: the entry whose change did not happen
  kWriting = 'W',        ///< path: a file is being written; how it was left follows in `kLeft`
  kLeft = 'L',           ///< path, size, digest: a file as the run left it
  kFirm = 'P',           ///< path = firm name, path2 = firm directory: a firm's conversion starts
  kFirmInserting = 'I',  ///< path = list, data = record, number = equal records before
  kListCreated = 'S',    ///< path: a shared list the run created
  kEnd = 'E',            ///< the run ended (not stopped half-way)
  kUndoBegin = 'b',      ///< number: taking back that entry starts
  kUndoDone = 'd',       ///< number: that entry is taken back
  kUndoSkipped = 's',    ///< number: that entry stays (its file changed since, or the user chose so)
  kUndoReleased = 'r',   ///< number: that entry, begun, was not reached after all
  kUndoEnd = 'e',        ///< everything that could be taken back is
};

/// One line of a journal.
struct JournalEntry {
  JournalKind kind = JournalKind::kRun;
  int64_t seq = 0;  ///< the entry's number, given by the writer
  Text path;
  Text path2;
  uint64_t size = 0;
  uint64_t digest = 0;
  int64_t number = 0;
  Text data;
};

/// Appends entries to a journal file: one text line each, with a check sum
/// so that a line cut short by a crash is recognised and ignored.
class JournalWriter {
 public:
  /// Opens `path` for appending, creating it when missing; the next entry
  /// gets the number `next_seq`.
  static int Open(FileSystem& fs, const Text& path, int64_t next_seq,
                  std::unique_ptr<JournalWriter>* out);
  ~JournalWriter();

  /// Appends `entry` (its `seq` is set) and, when `sync`, forces it to the
  /// disk before returning. A failed append leaves the journal readable.
  int Append(JournalEntry* entry, bool sync);
  /// Forces what was appended to the disk.
  int Sync();
  int Close();
  int64_t next_seq() const { return next_seq_; }

 private:
  JournalWriter(std::unique_ptr<File> file, int64_t next_seq, bool need_break)
      : file_(std::move(file)), next_seq_(next_seq), need_break_(need_break) {}

  std::unique_ptr<File> file_;
  int64_t next_seq_;
  bool need_break_;  ///< the last line may be cut short: start a fresh one
};

/// Where the backup file `name` (as `kBackedUp` names it: "NNNNNN.kop")
/// lies in the run's folder `run_dir`: a hundred to a subfolder named by
/// its first four digits, so that no folder grows long.
Text BackupPath(const Text& run_dir, const Text& name);
/// The name of the `n`-th backup of a run (1-based).
Text BackupName(int n);

/// The entry as one journal line (with its line end).
Text EncodeJournalEntry(const JournalEntry& entry);
/// Parses one line (without its line end); false for a damaged line.
bool DecodeJournalEntry(TextView line, JournalEntry* entry);

/// Reads every whole entry of a journal, in order; damaged lines are left
/// out.
int ReadJournal(FileSystem& fs, const Text& path, std::vector<JournalEntry>* out);

/// Goes through a journal's whole entries in order without holding them:
/// `each` gets every entry and where its line starts and how long it is.
int ScanJournal(FileSystem& fs, const Text& path,
                const std::function<void(const JournalEntry&, uint64_t at, uint32_t length)>& each);

/// A journal read one entry at a time, in any order, holding only where
/// each whole entry lies (and a window of the file).
class JournalReader {
 public:
  /// Opens `path` and finds its entries, giving each to `each` (if any).
  static int Open(FileSystem& fs, const Text& path,
                  const std::function<void(const JournalEntry&)>& each,
                  std::unique_ptr<JournalReader>* out);
  ~JournalReader();
  std::size_t count() const { return lines_.size(); }
  /// Entry `i` (0-based, in the journal's order).
  int Read(std::size_t i, JournalEntry* out);

 private:
  struct Line {
    uint64_t at;
    uint32_t length;
  };
  explicit JournalReader(std::unique_ptr<File> file) : file_(std::move(file)) {}

  std::unique_ptr<File> file_;
  std::vector<Line> lines_;
  std::vector<char> window_;
  uint64_t window_at_ = 0;
  std::size_t last_ = 0;
};

}  // namespace qz

#endif  // QZ_PLATFORM_RUN_JOURNAL_H_
