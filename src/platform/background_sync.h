#ifndef QZ_PLATFORM_BACKGROUND_SYNC_H_
#define QZ_PLATFORM_BACKGROUND_SYNC_H_

#include <atomic>
#include <functional>
#include <thread>

#include "platform/pending_sync.h"

namespace qz {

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

#endif  // QZ_PLATFORM_BACKGROUND_SYNC_H_
