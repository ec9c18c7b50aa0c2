#ifndef QZ_PLATFORM_PENDING_SYNC_H_
#define QZ_PLATFORM_PENDING_SYNC_H_

namespace qz {

/// A sync of a file system under way (see `FileSystem::BeginSync`).
/// Destroying it waits for its end.
class PendingSync {
 public:
  virtual ~PendingSync() = default;
  /// True once the sync has ended; never waits.
  virtual bool Done() = 0;
  /// Waits for the end and gives its DOS error number (0: all is on
  /// stable storage).
  virtual int Wait() = 0;
};

/// A sync that ended before it was handed out.
class EndedSync : public PendingSync {
 public:
  explicit EndedSync(int result) : result_(result) {}
  bool Done() override { return true; }
  int Wait() override { return result_; }

 private:
  int result_;
};

}  // namespace qz

#endif  // QZ_PLATFORM_PENDING_SYNC_H_
