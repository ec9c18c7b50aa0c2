#ifndef QZ_PLATFORM_PENDING_SYNC_H_
#define QZ_PLATFORM_PENDING_SYNC_H_

#include <atomic>
#include <functional>
#include <thread>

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

/// A sync that `work` does on a thread of its own; `work` must touch
/// nothing the caller goes on using. Where no thread can be started, `work`
/// is done before the constructor returns.
class BackgroundSync : public PendingSync {
 public:
  explicit BackgroundSync(std::function<int()> work);
  ~BackgroundSync() override;
  bool Done() override { return done_.load(std::memory_order_acquire); }
  int Wait() override;

 private:
  std::function<int()> work_;
  int result_ = 0;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace qz

#endif  // QZ_PLATFORM_PENDING_SYNC_H_
