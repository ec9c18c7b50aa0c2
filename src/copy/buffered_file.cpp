/*
 * Puts a fixed buffer between the copiers and a File in each direction. The reader keeps its
 * unread bytes between pos_ and end_, refills from the start of the buffer, and marks the end once
 * a read comes back short. The writer collects bytes until one would overflow and then hands them
 * over in one write. It keeps the first write error, so every later Write and Flush returns that
 * error. Close closes the file whatever happened before it.
 */
#include "copy/buffered_file.h"

#include <cstring>

namespace qz {

BufferedReader::BufferedReader(File& file, std::size_t buffer_size)
    : file_(file), size_(buffer_size > 0 ? buffer_size : 1), buffer_(UnclearedBuffer(size_)) {}

int BufferedReader::Fill() {
  // The window is emptied before reading, so after a failed read the buffer holds nothing stale.
  pos_ = 0;
  end_ = 0;
  std::size_t got = 0;
  int err = file_.Read(buffer_.get(), size_, &got);
  if (err != dos::kOk) return err;
  end_ = got;
  // A file gives less than asked for only at its end; further reads would
  // only give the empty answer.
  if (got < size_) at_eof_ = true;
  return dos::kOk;
}

int BufferedReader::Read(void* buf, std::size_t n, std::size_t* got) {
  auto* out = static_cast<uint8_t*>(buf);
  std::size_t done = 0;
  int err = dos::kOk;
  while (done < n) {
    if (pos_ == end_) {
      if (at_eof_) break;
      std::size_t want = n - done;
      // Example with a 64 KiB buffer: a request for 100 KiB with 10 KiB buffered copies those 10
      // KiB first, then reads the other 90 KiB straight into the caller's memory.
      if (want >= size_) {
        // Large requests bypass the buffer; nothing is copied twice.
        std::size_t direct = 0;
        err = file_.Read(out + done, want, &direct);
        if (err != dos::kOk) break;
        if (direct == 0) {
          at_eof_ = true;
          break;
        }
        done += direct;
        if (direct < want) at_eof_ = true;
        continue;
      }
      err = Fill();
      if (err != dos::kOk || end_ == 0) break;
    }
    std::size_t take = end_ - pos_;
    if (take > n - done) take = n - done;
    std::memcpy(out + done, buffer_.get() + pos_, take);
    pos_ += take;
    done += take;
  }
  consumed_ += done;
  *got = done;
  return err;
}

int BufferedReader::ReadView(std::size_t n, uint8_t* scratch, ConstBytes* view) {
  // The buffer is refilled only when it is empty, and leftover bytes are never moved. A request
  // that the leftover bytes cannot cover goes through Read into scratch: with 3 bytes left and n
  // of 8, scratch gets those 3 plus 5 from the next fill.
  if (pos_ == end_ && !at_eof_ && n <= size_) {
    int err = Fill();
    if (err != dos::kOk) {
      *view = ConstBytes(scratch, 0);
      return err;
    }
  }
  if (end_ - pos_ >= n) {
    *view = ConstBytes(buffer_.get() + pos_, n);
    pos_ += n;
    consumed_ += n;
    return dos::kOk;
  }
  std::size_t got = 0;
  int err = Read(scratch, n, &got);
  *view = ConstBytes(scratch, got);
  return err;
}

int BufferedReader::ReadByte(uint8_t* byte, bool* end) {
  *end = false;
  if (pos_ == end_) {
    if (at_eof_) {
      *end = true;
      return dos::kOk;
    }
    int err = Fill();
    if (err != dos::kOk) return err;
    if (end_ == 0) {
      *end = true;
      return dos::kOk;
    }
  }
  *byte = buffer_[pos_++];
  ++consumed_;
  return dos::kOk;
}

BufferedWriter::BufferedWriter(File& file, std::size_t buffer_size)
    : file_(file), size_(buffer_size > 0 ? buffer_size : 1), buffer_(UnclearedBuffer(size_)) {}

BufferedWriter::~BufferedWriter() {
  if (!closed_) Drain();
}

int BufferedWriter::Drain() {
  if (error_ != dos::kOk) return error_;
  if (used_ == 0) return dos::kOk;
  int err = file_.Write(buffer_.get(), used_);
  // The buffer is emptied even when the write fails; error_ then stops every later write, so no
  // data lands after the gap.
  used_ = 0;
  if (err != dos::kOk) error_ = err;
  return err;
}

int BufferedWriter::Write(const void* buf, std::size_t n) {
  if (error_ != dos::kOk) return error_;
  if (closed_) return dos::kInvalidHandle;
  const auto* in = static_cast<const uint8_t*>(buf);
  if (used_ + n <= size_) {
    std::memcpy(buffer_.get() + used_, in, n);
    used_ += n;
    written_ += n;
    return dos::kOk;
  }
  int err = Drain();
  if (err != dos::kOk) return err;
  if (n >= size_) {
    err = file_.Write(in, n);
    if (err != dos::kOk) {
      error_ = err;
      return err;
    }
  } else {
    std::memcpy(buffer_.get(), in, n);
    used_ = n;
  }
  written_ += n;
  return dos::kOk;
}

int BufferedWriter::Flush() {
  if (closed_) return error_ != dos::kOk ? error_ : dos::kInvalidHandle;
  return Drain();
}

int BufferedWriter::Close() {
  if (closed_) return dos::kInvalidHandle;
  // An error held from before was already returned by an earlier call, so in that case only the
  // close error is reported.
  bool had_error = error_ != dos::kOk;
  int flush_err = Drain();
  closed_ = true;
  int close_err = file_.Close();
  if (!had_error && flush_err != dos::kOk) return flush_err;
  return close_err;
}

}  // namespace qz
