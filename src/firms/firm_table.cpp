/*
 * Keeps the detected firms as heap entries in a vector, and maps the 1-based numbers used by
 * callers onto it.
 */
#include "firms/firm_table.h"

#include <algorithm>

namespace qz {

bool FirmTable::Add(ConstBytes record, bool unfinished) {
  if (full()) return false;
  auto entry = std::make_unique<FirmEntry>();
  entry->unfinished = unfinished;
  // Copies at most one record's size; a shorter input leaves the rest of the record zeroed.
  std::copy_n(record.begin(), std::min(record.size(), entry->record.size()), entry->record.begin());
  entries_.push_back(std::move(entry));
  return true;
}

FirmEntry* FirmAt(FirmTable& table, int32_t index) {
  if (index < 1 || index > table.count()) return nullptr;
  return table.entries_[static_cast<std::size_t>(index - 1)].get();
}

}  // namespace qz
