/*
 * Runs `work` once, on a new thread, or in the constructor if the thread cannot be created. `Wait`
 * joins the thread and returns the result, and the destructor waits too.
 */
#include "platform/background_sync.h"

#include <system_error>
#include <utility>

namespace qz {

BackgroundSync::BackgroundSync(std::function<int()> work) : work_(std::move(work)) {
  auto run = [this] {
    result_ = work_();
    done_.store(true, std::memory_order_release);
  };
  try {
    thread_ = std::thread(run);
  } catch (const std::system_error&) {
    run();
  }
}

BackgroundSync::~BackgroundSync() { Wait(); }

int BackgroundSync::Wait() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

}  // namespace qz
