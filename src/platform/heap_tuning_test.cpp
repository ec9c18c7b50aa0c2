#include "platform/heap_tuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qz {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
TEST(HeapTuningTest, FreedBuffersStayWithTheProcess) {
  KeepFreedHeapMemory();
  // Buffers of a file copy, freed together: without the setting the heap's
  // free top is handed back at once (all but 128 KiB).
  std::vector<std::unique_ptr<char[]>> buffers;
  for (int i = 0; i < 64; ++i) buffers.emplace_back(new char[64 * 1024]);
  buffers.clear();
  EXPECT_GE(mallinfo2().keepcost, std::size_t{2} * 1024 * 1024);
}
#endif

}  // namespace
}  // namespace qz
