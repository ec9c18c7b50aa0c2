#include "sharedfile/shared_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/exit_request.h"
#include "platform/find_name.h"
#include "sharedfile/file_mode.h"
#include "sharedfile/shared_env.h"
#include "sharedfile/temp_dir.h"
#include "sharedfile/wait_for_file.h"
#include "text/cp852.h"
#include "text/polish.h"
#include "ui/box_text.h"
#include "ui/message_box.h"
#include "ui/ui.h"
#include "ui/wait_box.h"

namespace qz {

namespace {

constexpr int kExistsPauseMs = 500;
constexpr int kExistsAskAfter = 4;
/// Bytes of records moved per read and per write while `Insert` makes room
/// (at least one record).
constexpr std::size_t kInsertChunkBytes = 64 * 1024;

}  // namespace

void IoFatal(SharedEnv& ctx, const Text& what, const Text& file) {
  Text text = BoxText({Centred("Poważny BŁĄD I/O."_cp), Centred(what), NameLine(file), "",
                       Centred("Czy KONTYNUOWAĆ PRACĘ ?"_cp)});
  if (MessageBoxAt(ctx.ui, text, box::kError | box::kYesButton | box::kNoButton) != cmd::kYes) {
    throw ExitRequest{255};
  }
}

SharedFile::SharedFile(SharedEnv& ctx, const Text& name, uint16_t rec_size)
    : ctx_(ctx),
      name_(name),
      open_mode_(open_mode::kReadWrite | open_mode::kDenyNone),
      rec_size_(rec_size == 0 ? 1 : rec_size) {}

SharedFile::~SharedFile() {
  // Errors cannot be reported from here; the lock goes with the handle.
  if (file_) {
    if (locked_) file_->Unlock(0, kWholeFile);
    file_->Close();
  }
}

int SharedFile::ReadWaiting(Bytes buf, std::size_t* got) {
  for (int attempt = 1;; ++attempt) {
    int err = file_->Read(buf.data(), buf.size(), got);
    // Where locks are mandatory (Windows), records another workstation
    // holds locked for a moment (its insert) refuse to be read: wait for
    // them as for an open. A refused read reads nothing and leaves the
    // position where it was.
    if (err != dos::kLockViolation || attempt >= kMaxRetries) return err;
    ctx_.clock.SleepMs(kRetryDelayMs);
  }
}

bool SharedFile::ReadRec(Bytes buf) {
  io_count_ = 0;
  std::size_t n = static_cast<std::size_t>(rec_size_);
  if (!file_) {
    last_error_ = dos::kInvalidHandle;
  } else {
    std::size_t got = 0;
    last_error_ = ReadWaiting(buf.first(n), &got);
    if (last_error_ == dos::kOk && got == n) io_count_ = 1;
  }
  if (last_error_ != dos::kOk || io_count_ != 1) {
    std::memset(buf.data(), 0, n);
    return false;
  }
  return true;
}

bool SharedFile::WriteRec(ConstBytes buf) {
  io_count_ = 0;
  if (!file_) {
    last_error_ = dos::kInvalidHandle;
    return false;
  }
  last_error_ = file_->Write(buf.data(), static_cast<std::size_t>(rec_size_));
  if (last_error_ == dos::kOk) io_count_ = 1;
  return last_error_ == dos::kOk;
}

Text SharedFile::CreatePrompt() { return Centred("Utworzyć nowy ?"_cp); }

int16_t SharedFile::Compare(ConstBytes existing, ConstBytes added) {
  // `Insert` compares one record with many: its key is made once.
  if (added.data() == inserting_.data() && added.size() == inserting_.size()) {
    return ComparePL(UpperPL(KeyOf(existing)), inserting_key_);
  }
  return ComparePL(UpperPL(KeyOf(existing)), UpperPL(KeyOf(added)));
}

bool SharedFile::SharedReset() {
  uint8_t saved = ctx_.shared.open_mode;
  ctx_.shared.open_mode = open_mode_;
  bool ok = false;
  for (int counter = 0;; ++counter) {
    std::unique_ptr<File> f;
    last_error_ = OpenInFileMode(ctx_, name_, &f);
    if (last_error_ == dos::kOk) {
      file_ = std::move(f);
      state_ = kOpened;
      ok = true;
      break;
    }
    if (last_error_ != dos::kSharingViolation || counter >= kMaxRetries) break;
    ctx_.clock.SleepMs(kRetryDelayMs);
  }
  ctx_.shared.open_mode = saved;
  return ok;
}

bool SharedFile::RetryOp(Op op, RetryMode retry) {
  std::unique_ptr<WaitBox> queue_box;
  bool ok = false;
  int attempt = 1;
  while (attempt <= kMaxRetries) {
    if (op == Op::kOpen) {
      ok = SharedReset();
      break;
    }
    if (!ctx_.shared.network_mode) {
      ok = true;
    } else if (!file_) {
      last_error_ = dos::kInvalidHandle;
      ok = false;
    } else {
      last_error_ = op == Op::kLock ? file_->Lock(0, kWholeFile) : file_->Unlock(0, kWholeFile);
      ok = last_error_ == dos::kOk;
    }
    if (ok) break;
    ++attempt;
    if (retry == RetryMode::kAsk) {
      if (attempt > kMaxRetries) {
        if (!AskWhetherToWait(ctx_.ui)) break;
        attempt = 1;
      } else {
        ctx_.clock.SleepMs(kRetryDelayMs);
      }
    } else if (retry == RetryMode::kQueue) {
      if (attempt > kMaxRetries) {
        attempt = 1;
        if (!queue_box) {
          queue_box = WaitBox::Open(ctx_.ui, kMaxRetries - 1, "Sieciowa KOLEJKA ", "");
        } else {
          queue_box->Reset();
        }
      } else {
        if (queue_box) queue_box->Step(1);
        ctx_.clock.SleepMs(kRetryDelayMs);
      }
    }
  }
  if (queue_box) queue_box->Close();
  ctx_.ui.FlushKeys();
  return ok;
}

bool SharedFile::Exists() { return Look() == Presence::kPresent; }

SharedFile::Presence SharedFile::Look() {
  int counter = 0;
  for (;;) {
    std::vector<DirEntry> found;
    last_error_ = FindName(ctx_.fs, name_, attr::kOrdinary, &found);
    switch (last_error_) {
      case dos::kOk:
        return found.empty() ? Presence::kAbsent : Presence::kPresent;
      case dos::kFileNotFound:
      case dos::kPathNotFound:
      case dos::kNoMoreFiles:
        return Presence::kAbsent;
      case dos::kInvalidEnvironment:
      case dos::kInvalidFormat:
        ErrorBox(ctx_.ui, BoxText({Centred("Niepoprawny format nazwy"), NameLine(name_)}));
        return Presence::kUnknown;
      default:
        // Access, sharing and lock errors, and any other failed search (a
        // network drive that did not answer): the search says nothing
        // about the file, so it is waited on and asked about, never taken
        // for a missing file.
        if (counter >= kExistsAskAfter) {
          Text text = BoxText({Centred("Dostęp do pliku"_cp), NameLine(name_),
                               Centred("niemożliwy/zabroniony !"_cp), Centred("Ponowić próbę ?"_cp)});
          if (MessageBoxAt(ctx_.ui, text, box::kWarning | box::kYesButton | box::kNoButton) ==
              cmd::kNo) {
            return Presence::kUnknown;
          }
          counter = 0;
        }
        ++counter;
        ctx_.clock.SleepMs(kExistsPauseMs);
        break;
    }
  }
}

bool SharedFile::Create(State new_state) {
  std::unique_ptr<File> f;
  last_error_ = ctx_.fs.Create(name_, &f);
  if (last_error_ != dos::kOk) return false;
  file_ = std::move(f);
  state_ = new_state;
  return true;
}

bool SharedFile::CreateMissing(RetryMode retry) {
  std::unique_ptr<File> f;
  last_error_ = ctx_.fs.CreateNew(name_, &f);
  if (last_error_ == dos::kFileExists) return OpenShared(retry, true);
  if (last_error_ != dos::kOk) return false;
  file_ = std::move(f);
  state_ = kCreated;
  return true;
}

bool SharedFile::OpenShared(RetryMode retry, bool report_denied) {
  bool ok = RetryOp(Op::kOpen, retry);
  if (!ok && report_denied && last_error_ == dos::kAccessDenied) {
    ErrorBox(ctx_.ui, BoxText({Centred("Dostęp do pliku"_cp), NameLine(name_),
                               Centred("Zabronony !(?)")}));
  }
  return ok;
}

bool SharedFile::Open(OpenKind kind, RetryMode retry) {
  switch (kind) {
    case OpenKind::kOpenOrCreate:
      switch (Look()) {
        case Presence::kPresent: return OpenShared(retry, true);
        case Presence::kAbsent: return CreateMissing(retry);
        case Presence::kUnknown: return false;
      }
      return false;
    case OpenKind::kOpenOrAsk: {
      Presence p = Look();
      if (p == Presence::kPresent) return OpenShared(retry, true);
      if (p == Presence::kUnknown) return false;
      Text text = BoxText({Centred("Nie odnaleziono pliku:"), NameLine(name_), CreatePrompt()});
      if (MessageBox(ctx_.ui, 20, 10, 40, 10, text,
                     box::kConfirm | box::kYesButton | box::kNoButton) != cmd::kYes) {
        return false;
      }
      return CreateMissing(retry);
    }
    case OpenKind::kOpenExisting:
      return Exists() && OpenShared(retry, false);
    case OpenKind::kCreateNew:
      return Create(kCreated);
    case OpenKind::kCreateTemp: {
      // Made exclusively: a temporary name never empties a file already there.
      name_ = MakeTempName(ctx_, name_, ".tmp");
      std::unique_ptr<File> f;
      last_error_ = ctx_.fs.CreateNew(name_, &f);
      if (last_error_ != dos::kOk) return false;
      file_ = std::move(f);
      state_ = kTempCreated;
      return true;
    }
  }
  return false;
}

bool SharedFile::SeekRec(int32_t n) {
  if (!file_) {
    last_error_ = dos::kInvalidHandle;
    return false;
  }
  if (n < 0) {
    last_error_ = dos::kInvalidFormat;
    return false;
  }
  last_error_ = file_->Seek(static_cast<uint64_t>(n) * static_cast<uint64_t>(rec_size_));
  return last_error_ == dos::kOk;
}

bool SharedFile::SeekEnd(int32_t* n) {
  *n = -1;
  if (!file_) {
    last_error_ = dos::kInvalidHandle;
    return false;
  }
  uint64_t size = 0;
  last_error_ = file_->Size(&size);
  if (last_error_ != dos::kOk) return false;
  *n = static_cast<int32_t>(size / static_cast<uint64_t>(rec_size_));
  return SeekRec(*n);
}

bool SharedFile::ReadRecAt(int32_t n, Bytes buf) {
  if (!SeekRec(n)) {
    std::memset(buf.data(), 0, static_cast<std::size_t>(rec_size_));
    return false;
  }
  return ReadRec(buf);
}

bool SharedFile::ReadRecsAt(int32_t first, Bytes buf) {
  io_count_ = 0;
  std::size_t got = 0;
  if (SeekRec(first)) last_error_ = ReadWaiting(buf, &got);
  if (last_error_ != dos::kOk || got != buf.size()) {
    if (last_error_ == dos::kOk) last_error_ = dos::kHandleEof;
    std::memset(buf.data(), 0, buf.size());
    return false;
  }
  io_count_ = static_cast<int32_t>(buf.size() / static_cast<std::size_t>(rec_size_));
  return true;
}

bool SharedFile::WriteRecAt(int32_t n, ConstBytes buf) { return SeekRec(n) && WriteRec(buf); }

bool SharedFile::Append(ConstBytes buf) {
  int32_t n = 0;
  return SeekEnd(&n) && WriteRec(buf);
}

bool SharedFile::LockAll(RetryMode retry) {
  locked_ = RetryOp(Op::kLock, retry);
  return locked_;
}

bool SharedFile::Unlock() {
  if (ctx_.shared.network_mode && locked_) {
    bool ok = RetryOp(Op::kUnlock, RetryMode::kAsk);
    locked_ = !ok;
    return ok;
  }
  locked_ = false;
  return true;
}

bool SharedFile::PlanInsert(ConstBytes rec, int32_t count, WaitBox* box, InsertPlan* plan) {
  const std::size_t size = static_cast<std::size_t>(rec_size_);
  const int32_t per_chunk = static_cast<int32_t>(std::max<std::size_t>(1, kInsertChunkBytes / size));
  *plan = InsertPlan();
  plan->count = count;
  // Bytes after the last whole record: they are overwritten by the new
  // last record and must be put back if the insertion is undone.
  uint64_t file_size = 0;
  last_error_ = file_->Size(&file_size);
  if (last_error_ != dos::kOk) return false;
  uint64_t whole = static_cast<uint64_t>(count) * size;
  if (file_size > whole) {
    plan->tail.resize(static_cast<std::size_t>(file_size - whole));
    std::size_t got = 0;
    if (!SeekRec(count)) return false;
    last_error_ = file_->Read(plan->tail.data(), plan->tail.size(), &got);
    if (last_error_ == dos::kOk && got != plan->tail.size()) last_error_ = dos::kHandleEof;
    if (last_error_ != dos::kOk) return false;
  }
  // Walk down from the top a chunk at a time, comparing backwards until a
  // record sorts before the new one (or equals it). Every chunk read moves,
  // apart from the part below that place; the chunks are joined in file
  // order once the place is known.
  std::vector<std::vector<uint8_t>> chunks;  // from the top down
  int32_t hi = count;
  int32_t lowest = count;  // first record of the last chunk read
  plan->place = 0;
  while (hi > 0) {
    int32_t lo = std::max<int32_t>(0, hi - per_chunk);
    std::size_t n = static_cast<std::size_t>(hi - lo);
    std::vector<uint8_t>& chunk = chunks.emplace_back(n * size, 0);
    std::size_t got = 0;
    if (!SeekRec(lo)) return false;
    last_error_ = file_->Read(chunk.data(), n * size, &got);
    if (last_error_ == dos::kOk && got != n * size) last_error_ = dos::kHandleEof;
    if (last_error_ != dos::kOk) return false;
    lowest = lo;
    bool found = false;
    uint32_t compared = 0;
    for (int32_t i = hi - 1; i >= lo; --i) {
      cur_rec_ = i;
      ++compared;
      ConstBytes existing(chunk.data() + static_cast<std::size_t>(i - lo) * size, size);
      if (Compare(existing, rec) >= 0) {
        plan->place = i + 1;
        found = true;
        break;
      }
    }
    // The bar moves once per chunk by the records looked at: drawing it
    // for every record would cost more than the comparisons.
    if (box != nullptr) box->Step(compared);
    if (found) break;
    hi = lo;
  }
  plan->moved.reserve(static_cast<std::size_t>(count - plan->place) * size);
  for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
    auto from = it->begin();
    if (it == chunks.rbegin()) from += static_cast<std::ptrdiff_t>(static_cast<std::size_t>(plan->place - lowest) * size);
    plan->moved.insert(plan->moved.end(), from, it->end());
  }
  return true;
}

bool SharedFile::WriteFrom(int32_t place, ConstBytes first, ConstBytes rest) {
  if (!SeekRec(place)) return false;
  if (!first.empty()) {
    last_error_ = file_->Write(first.data(), first.size());
    if (last_error_ != dos::kOk) return false;
  }
  for (std::size_t off = 0; off < rest.size(); off += kInsertChunkBytes) {
    std::size_t n = std::min(kInsertChunkBytes, rest.size() - off);
    last_error_ = file_->Write(rest.data() + off, n);
    if (last_error_ != dos::kOk) return false;
  }
  return true;
}

bool SharedFile::Restore(const InsertPlan& plan) {
  std::vector<uint8_t> old(plan.moved);
  old.insert(old.end(), plan.tail.begin(), plan.tail.end());
  if (!WriteFrom(plan.place, ConstBytes(), ConstBytes(old))) return false;
  // The file had one record less: cut what the new record added.
  uint64_t end = static_cast<uint64_t>(plan.place) * static_cast<uint64_t>(rec_size_) + old.size();
  last_error_ = file_->Seek(end);
  if (last_error_ == dos::kOk) last_error_ = file_->Truncate();
  return last_error_ == dos::kOk;
}

bool SharedFile::Insert(ConstBytes rec) {
  insert_showed_progress_ = false;
  insert_flushed_ = false;
  if (!LockAll(RetryMode::kAsk)) return false;
  int32_t count = 0;
  while (!SeekEnd(&count)) IoFatal(ctx_, "ustawienia końca pliku"_cp, name_);
  std::unique_ptr<WaitBox> box;
  if (count + 1 > 20 && ctx_.shared.insert_progress) {
    box = WaitBox::Open(ctx_.ui, static_cast<uint32_t>(count + 1), "Wstawianie...", "");
    insert_showed_progress_ = box != nullptr;
  }
  inserting_ = rec;
  inserting_key_ = UpperPL(KeyOf(rec));
  struct Forget {
    ConstBytes& rec;
    ~Forget() { rec = ConstBytes(); }
  } forget{inserting_};
  InsertPlan plan;
  while (!PlanInsert(rec, count, box.get(), &plan)) {
    IoFatal(ctx_, "odczytu danych", name_);
    if (box) box->Reset();
  }
  cur_rec_ = plan.place;
  // The whole new layout is written from memory each time, so a retry
  // after a failed write never depends on what that write left.
  while (!WriteFrom(plan.place, rec, ConstBytes(plan.moved))) {
    int err = last_error_;
    Restore(plan);
    last_error_ = err;
    IoFatal(ctx_, "zapisu danych", name_);
  }
  if (box) box->Close();
  box.reset();
  if (!Unlock()) IoFatal(ctx_, "odblokowania pliku", name_);
  // For the other workstations to see the new record. No forced write to
  // the disk on a local one: it would make every firm wait for the disk,
  // and the run puts the list on the disk with the firms' files.
  insert_flushed_ = Publish();
  return true;
}

int SharedFile::FindRecord(const std::function<bool(ConstBytes)>& match, int32_t* index) {
  *index = -1;
  int32_t count = 0;
  if (!SeekEnd(&count)) return last_error_;
  std::vector<uint8_t> rec(static_cast<std::size_t>(rec_size_));
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadRecAt(i, Bytes(rec))) return last_error_ != dos::kOk ? last_error_ : dos::kHandleEof;
    if (match(ConstBytes(rec))) {
      *index = i;
      return dos::kOk;
    }
  }
  return dos::kOk;
}

bool SharedFile::Publish() {
  if (!file_) {
    last_error_ = dos::kInvalidHandle;
    return false;
  }
  last_error_ = file_->Publish();
  return last_error_ == dos::kOk;
}

bool SharedFile::Flush() {
  if (!file_) {
    last_error_ = dos::kInvalidHandle;
    return false;
  }
  last_error_ = file_->Flush();
  return last_error_ == dos::kOk;
}

bool SharedFile::TruncateAt(int32_t n) {
  if (!SeekRec(n)) return false;
  last_error_ = file_->Truncate();
  return last_error_ == dos::kOk;
}

bool SharedFile::Close() {
  if (!Unlock()) return false;
  if (!file_) {
    last_error_ = dos::kInvalidHandle;
    state_ = kClosed;
    return false;
  }
  last_error_ = file_->Close();
  file_.reset();
  state_ = kClosed;
  return last_error_ == dos::kOk;
}

void SharedFile::Done() {
  if (state_ != kClosed) Close();
  if (file_) {
    file_->Close();
    file_.reset();
  }
  state_ = kClosed;
  locked_ = false;
  last_error_ = dos::kOk;
}

}  // namespace qz
