/*
 * Wraps another file system so that each file it opens or creates is wrapped too. The wrapping
 * file's `Flush` reports success without forwarding. Every other call, including the directory
 * operations, passes straight through to the inner file system.
 */
#ifndef QZ_TESTS_SUPPORT_NO_SYNC_FILE_SYSTEM_H_
#define QZ_TESTS_SUPPORT_NO_SYNC_FILE_SYSTEM_H_

#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace qz {

/// Forwards to another file system, except that forcing a file to the disk
/// does nothing: for tests that replay many runs, where what reaches the
/// disk in a power cut is not the question and each forced write would
/// cost milliseconds.
class NoSyncFileSystem : public FileSystem {
 public:
  explicit NoSyncFileSystem(FileSystem& inner) : inner_(inner) {}

  int Open(const Text& path, Access access, Sharing sharing, std::unique_ptr<File>* out) override {
    // The inner call fills `out`, then `Wrap` replaces it with the wrapper, so callers never hold
    // the bare file.
    return Wrap(inner_.Open(path, access, sharing, out), out);
  }
  int Create(const Text& path, std::unique_ptr<File>* out) override {
    return Wrap(inner_.Create(path, out), out);
  }
  int CreateNew(const Text& path, std::unique_ptr<File>* out) override {
    return Wrap(inner_.CreateNew(path, out), out);
  }
  int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) override {
    return inner_.Find(pattern, attributes, out);
  }
  int Rename(const Text& from, const Text& to) override { return inner_.Rename(from, to); }
  int Remove(const Text& path) override { return inner_.Remove(path); }
  int MakeDir(const Text& path) override { return inner_.MakeDir(path); }
  int RemoveDir(const Text& path) override { return inner_.RemoveDir(path); }
  int CurrentDir(Text* out) override { return inner_.CurrentDir(out); }

 private:
  class NoSyncFile : public File {
   public:
    explicit NoSyncFile(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}
    int Read(void* buf, std::size_t n, std::size_t* got) override { return inner_->Read(buf, n, got); }
    int Write(const void* buf, std::size_t n) override { return inner_->Write(buf, n); }
    int Seek(uint64_t pos) override { return inner_->Seek(pos); }
    int Tell(uint64_t* pos) override { return inner_->Tell(pos); }
    int Size(uint64_t* size) override { return inner_->Size(size); }
    int Truncate() override { return inner_->Truncate(); }
    // Returns success without forcing anything to disk; written bytes still reach the inner file
    // through `Write` and `Close`.
    int Flush() override { return dos::kOk; }
    int Lock(uint32_t off, uint32_t len) override { return inner_->Lock(off, len); }
    int Unlock(uint32_t off, uint32_t len) override { return inner_->Unlock(off, len); }
    int Close() override { return inner_->Close(); }

   private:
    std::unique_ptr<File> inner_;
  };

  static int Wrap(int e, std::unique_ptr<File>* out) {
    // Wraps only on success. On an error code, `out` stays as the inner call left it, and the code
    // is returned unchanged.
    if (e == dos::kOk) *out = std::make_unique<NoSyncFile>(std::move(*out));
    return e;
  }

  // Held by reference, not owned, so the inner file system must outlive this wrapper.
  FileSystem& inner_;
};

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_NO_SYNC_FILE_SYSTEM_H_
