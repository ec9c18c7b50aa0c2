#ifndef QZ_SHAREDFILE_SHARED_FILE_H_
#define QZ_SHAREDFILE_SHARED_FILE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

struct SharedEnv;

/// How `SharedFile::Open` finds or makes its file.
enum class OpenKind : uint8_t {
  kOpenOrCreate = 0,  ///< open shared when present, else create
  kOpenExisting = 1,  ///< open shared when present, else fail quietly
  kCreateNew = 2,     ///< create or empty
  kCreateTemp = 3,    ///< create a fresh temporary file in the named directory, exclusively
  kOpenOrAsk = 4,     ///< open shared when present, else ask before creating
};

/// How a shared operation waits for another workstation.
enum class RetryMode : uint8_t {
  kSilent = 0,  ///< one cycle of attempts without pauses
  kAsk = 1,     ///< cycles with pauses; asks whether to go on waiting
  kQueue = 2,   ///< waits with a "Sieciowa KOLEJKA " box until it succeeds
};

/// The operation ends the process with exit code 255 unless the user
/// chooses to go on: a serious I/O error on the shared file `file`. `what`
/// names the failed step.
void IoFatal(SharedEnv& ctx, const Text& what, const Text& file);

/// A file of fixed-size records that other workstations may hold open: it
/// is opened read-write deny-none, waits while others hold it, locks the
/// whole file while it changes it, and inserts records at their sorted
/// place. A record type derives from it and supplies `KeyOf`.
class SharedFile {
 public:
  static constexpr int kMaxRetries = 30;
  static constexpr int kRetryDelayMs = 50;
  static constexpr uint32_t kWholeFile = 2147483647;

  enum State : uint8_t { kClosed = 0, kOpened = 1, kCreated = 2, kTempCreated = 3 };

  /// `Init`: binds `name`, kept whole however long the directories before
  /// it (a cut name would be another file); a record size of 0 becomes 1.
  SharedFile(SharedEnv& ctx, const Text& name, uint16_t rec_size);
  /// Closes quietly what `Done` did not close.
  virtual ~SharedFile();
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  /// Reads one record at the position; true when exactly one was read. On
  /// failure `buf` is zero-filled.
  virtual bool ReadRec(Bytes buf);
  /// Writes one record at the position; true when one was written.
  virtual bool WriteRec(ConstBytes buf);
  /// Last line of the question `OpenOrAsk` asks for a missing file.
  virtual Text CreatePrompt();
  /// +1 when `existing` sorts before `added`, 0 for equal keys, -1 after;
  /// by default the upper-cased keys in Polish order.
  virtual int16_t Compare(ConstBytes existing, ConstBytes added);
  /// The sort key of a record.
  virtual Text KeyOf(ConstBytes rec) = 0;

  /// Opens or creates the file as `kind` says; waits for others as `retry`
  /// says. A file is created only when a search that worked did not find
  /// it, and never over one that another opener created meanwhile (that
  /// one is opened instead); a search that keeps failing fails the open.
  bool Open(OpenKind kind, RetryMode retry);
  /// Existence test that waits on failed searches and asks after a while;
  /// false also when the user gives up waiting.
  bool Exists();
  bool SeekRec(int32_t n);
  /// `*n` := the number of records (-1 when the size cannot be read);
  /// positions after the last one.
  bool SeekEnd(int32_t* n);
  /// `SeekRec` then `ReadRec`; `buf` zero-filled on any failure.
  bool ReadRecAt(int32_t n, Bytes buf);
  /// Reads the `buf.size() / record size` records from record `first` on in
  /// one go; false (and `buf` zero-filled) unless all of them were read.
  bool ReadRecsAt(int32_t first, Bytes buf);
  bool WriteRecAt(int32_t n, ConstBytes buf);
  bool Append(ConstBytes buf);
  /// Takes the whole-file lock, waiting as `retry` says.
  bool LockAll(RetryMode retry);
  /// Releases the whole-file lock (asking while it cannot).
  bool Unlock();
  /// Inserts `rec` after every record whose key sorts before it or equals
  /// it, under the whole-file lock. False (nothing written) when the lock
  /// cannot be had. A failed step goes through `IoFatal` and, when the
  /// user goes on, is tried again; the records that move are kept in memory
  /// and a failed write puts them back first, so that whatever the answer
  /// every record that was in the file is in it exactly once, in order.
  bool Insert(ConstBytes rec);
  /// Whether the last `Insert` made the record visible to the other
  /// workstations without error (see `Publish`).
  bool insert_flushed() const { return insert_flushed_; }
  /// Looks for a record for which `match` holds: 0 with `*index` its
  /// number (-1 when there is none), or the DOS error of a failed read.
  int FindRecord(const std::function<bool(ConstBytes)>& match, int32_t* index);
  /// Forces the written data to the disk.
  bool Flush();
  /// Makes the written data visible to the other workstations (forced out
  /// on a network file system; nothing to do on a local disk).
  bool Publish();
  /// Cuts the file after record `n - 1` (so that it holds `n` records).
  bool TruncateAt(int32_t n);
  /// `Unlock`, then closes; a failed unlock leaves the file open.
  bool Close();
  /// Closes the file if it is open; the object can then be dropped.
  void Done();

  const Text& name() const { return name_; }
  uint8_t open_mode() const { return open_mode_; }
  void set_open_mode(uint8_t mode) { open_mode_ = mode; }
  State state() const { return state_; }
  int32_t io_count() const { return io_count_; }
  int32_t rec_size() const { return rec_size_; }
  bool locked() const { return locked_; }
  int last_error() const { return last_error_; }
  int32_t cur_rec() const { return cur_rec_; }
  /// Whether the last `Insert` showed its progress box.
  bool insert_showed_progress() const { return insert_showed_progress_; }

 protected:
  SharedEnv& ctx() { return ctx_; }

 private:
  enum class Op { kOpen, kLock, kUnlock };
  enum class Presence { kPresent, kAbsent, kUnknown };
  /// What `Insert` has read: where the record goes and the file from there on.
  struct InsertPlan {
    int32_t count = 0;          ///< records before the insertion
    int32_t place = 0;          ///< the new record's number
    std::vector<uint8_t> moved; ///< records place..count-1, as read
    std::vector<uint8_t> tail;  ///< bytes after the last whole record
  };
  bool SharedReset();
  /// Reads `buf` whole at the position, waiting while the records are
  /// locked elsewhere; the DOS error of the last try.
  int ReadWaiting(Bytes buf, std::size_t* got);
  bool RetryOp(Op op, RetryMode retry);
  /// The existence test behind `Exists` and `Open`.
  Presence Look();
  bool Create(State new_state);
  /// Creates the missing file exclusively; opens it shared when another
  /// opener created it first.
  bool CreateMissing(RetryMode retry);
  bool OpenShared(RetryMode retry, bool report_denied);
  /// Reads the records of the file's `count` that move for `rec`,
  /// comparing from the end; false when a read fails.
  bool PlanInsert(ConstBytes rec, int32_t count, class WaitBox* box, InsertPlan* plan);
  /// Writes `first` then `rest` from record `place` on.
  bool WriteFrom(int32_t place, ConstBytes first, ConstBytes rest);
  /// Puts the file back as `plan` found it.
  bool Restore(const InsertPlan& plan);

  SharedEnv& ctx_;
  std::unique_ptr<File> file_;
  Text name_;
  uint8_t open_mode_;
  State state_ = kClosed;
  int32_t io_count_ = 0;
  int32_t rec_size_;
  bool locked_ = false;
  int last_error_ = 0;
  int32_t cur_rec_ = 0;
  bool insert_showed_progress_ = false;
  bool insert_flushed_ = false;
  ConstBytes inserting_;  ///< the record `Insert` is placing, while it compares
  Text inserting_key_;    ///< its upper-cased key
};

}  // namespace qz

#endif  // QZ_SHAREDFILE_SHARED_FILE_H_
