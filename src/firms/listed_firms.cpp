/*
 * Counts and removes the firm list records that name the same firm as a given record, comparing
 * upper-cased sort keys. Both read the whole list into memory through `ReadAll`.
 * `RemoveListedFirm` opens and locks the whole file, picks the record, moves each later record
 * down one place and truncates. When a step fails, it writes the moved records back from its
 * in-memory copy. Errors are DOS numbers, and `ErrorOf` never reports a failure as success.
 */
#include "firms/listed_firms.h"

#include <algorithm>
#include <vector>

#include "firms/firm_list.h"
#include "text/polish.h"

namespace qz {

namespace {

// Every record of an open list, read under its lock.
bool ReadAll(FirmListFile& list, std::vector<FirmListRecord>* out) {
  int32_t n = 0;
  // `SeekEnd` yields the number of records, `n`, which sizes the buffer below.
  if (!list.SeekEnd(&n)) return false;
  out->assign(static_cast<std::size_t>(n), FirmListRecord{});
  for (int32_t i = 0; i < n; ++i) {
    if (!list.ReadRecAt(i, Bytes((*out)[static_cast<std::size_t>(i)]))) return false;
  }
  return true;
}

int ErrorOf(const SharedFile& file) {
  // A failure that left no error recorded still returns a nonzero code, so it is never taken for
  // success.
  return file.last_error() != dos::kOk ? file.last_error() : dos::kReadFault;
}

}  // namespace

bool SameListedFirm(ConstBytes a, ConstBytes b) {
  return UpperPL(FirmListKey(a)) == UpperPL(FirmListKey(b));
}

int32_t CountListedFirm(SharedEnv& ctx, const Text& name, ConstBytes rec) {
  FirmListFile list(ctx, name);
  // A list that is simply absent counts as holding 0 such firms; any other failure of the lookup
  // gives -1.
  if (!list.Exists()) return list.last_error() == dos::kOk || list.last_error() == dos::kFileNotFound ||
                                     list.last_error() == dos::kNoMoreFiles
                                 ? 0
                                 : -1;
  if (!list.Open(OpenKind::kOpenExisting, RetryMode::kAsk)) return -1;
  int32_t n = CountListedFirm(list, rec);
  // The list is closed once the count is taken.
  list.Done();
  return n;
}

int32_t CountListedFirm(FirmListFile& list, ConstBytes rec) {
  std::vector<FirmListRecord> records;
  if (!ReadAll(list, &records)) return -1;
  return static_cast<int32_t>(std::count_if(records.begin(), records.end(), [&](const FirmListRecord& r) {
    return SameListedFirm(ConstBytes(r), rec);
  }));
}

int RemoveListedFirm(SharedEnv& ctx, const Text& name, ConstBytes rec, int64_t before, bool* removed) {
  *removed = false;
  FirmListFile list(ctx, name);
  if (!list.Exists()) {
    int e = list.last_error();
    // An absent list leaves nothing to remove: the result is success, with `*removed` still false.
    return e == dos::kOk || e == dos::kFileNotFound || e == dos::kNoMoreFiles ? dos::kOk : e;
  }
  if (!list.Open(OpenKind::kOpenExisting, RetryMode::kAsk)) return ErrorOf(list);
  if (!list.LockAll(RetryMode::kAsk)) {
    list.Done();
    // When the lock is refused, the file is closed before the error is returned.
    return dos::kLockViolation;
  }
  std::vector<FirmListRecord> records;
  int err = dos::kOk;
  if (!ReadAll(list, &records)) err = ErrorOf(list);
  // `same` counts the matches, `at` ends on the last match and `exact` on the last byte-equal
  // match; a value of `records.size()` means no such record.
  int64_t same = 0;
  std::size_t at = records.size();
  std::size_t exact = records.size();
  for (std::size_t i = 0; err == dos::kOk && i < records.size(); ++i) {
    ConstBytes r(records[i]);
    if (!SameListedFirm(r, rec)) continue;
    ++same;
    at = i;
    if (std::equal(r.begin(), r.end(), rec.begin(), rec.end())) exact = i;
  }
  // A record goes only when there are more matches than `before`. For example, with two matches,
  // `before` 1 removes one, and `before` 2 removes none.
  if (err == dos::kOk && same > before) {
    if (exact != records.size()) at = exact;
    const auto n = static_cast<int32_t>(records.size());
    // Each later record moves down one place. For example, with `at` 1 and `n` 4, records 2 and 3
    // go to 1 and 2, and the list is then cut to 3 records.
    int32_t i = static_cast<int32_t>(at) + 1;
    for (; i < n; ++i) {
      if (!list.WriteRecAt(i - 1, ConstBytes(records[static_cast<std::size_t>(i)]))) break;
    }
    // The list is cut only after every write of the move has succeeded.
    if (i == n && list.TruncateAt(n - 1)) {
      *removed = true;
    } else {
      // Back as it was: every firm of the list stays in it exactly once.
      err = ErrorOf(list);
      // Rewrites records `at`..n-1 from the copy read under the lock; `err` keeps the first
      // failure, whatever these writes return.
      for (int32_t j = static_cast<int32_t>(at); j < n; ++j) {
        list.WriteRecAt(j, ConstBytes(records[static_cast<std::size_t>(j)]));
      }
    }
    // The flush runs only when nothing before it failed.
    if (err == dos::kOk && !list.Flush()) err = ErrorOf(list);
  }
  // The lock is always released, but its error is reported only when no earlier step failed.
  if (!list.Unlock() && err == dos::kOk) err = ErrorOf(list);
  list.Done();
  return err;
}

}  // namespace qz
