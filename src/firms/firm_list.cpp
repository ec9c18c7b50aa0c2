/*
 * Builds and compares firm-list record keys: name, directory and info, each padded with blanks to
 * its field width. Chooses the list's file name from a switch or the environment, and refuses
 * directory names that could leave the data root.
 */
#include "firms/firm_list.h"

#include <algorithm>

#include "firms/firms_env.h"
#include "platform/switches.h"
#include "text/format.h"
#include "text/polish.h"

namespace qz {

Text FirmListKey(ConstBytes rec) {
  return PadRight(firm_list::kNameMax, FirmName(rec)) + ' ' +
         PadRight(firm_list::kDirMax, FirmDir(rec)) + ' ' +
         PadRight(firm_list::kInfoMax, FirmInfo(rec));
}

FirmListFile::FirmListFile(SharedEnv& ctx, const Text& name)
    : SharedFile(ctx, name, firm_list::kRecordSize) {
  for (int c = 0; c < 256; ++c) {
    // Each byte is upper-cased before it is weighted, so bytes that differ only in case weigh the
    // same.
    weight_[static_cast<std::size_t>(c)] = CollationWeight(UpCasePL(static_cast<uint8_t>(c)));
  }
}

int16_t FirmListFile::Compare(ConstBytes existing, ConstBytes added) {
  struct Field {
    std::size_t off, max;
  };
  // The key's fields, each padded with blanks; the blanks between them are
  // the same in every key.
  static constexpr Field kFields[] = {{firm_list::kNameOff, firm_list::kNameMax},
                                      {firm_list::kDirOff, firm_list::kDirMax},
                                      {firm_list::kInfoOff, firm_list::kInfoMax}};
  for (const Field& f : kFields) {
    // The byte at f.off holds the field's stored length, capped at its width. Positions past that
    // length read as blanks, matching the padding in FirmListKey.
    std::size_t na = std::min<std::size_t>(existing[f.off], f.max);
    std::size_t nb = std::min<std::size_t>(added[f.off], f.max);
    for (std::size_t i = 0; i < f.max; ++i) {
      uint8_t a = i < na ? existing[f.off + 1 + i] : ' ';
      uint8_t b = i < nb ? added[f.off + 1 + i] : ' ';
      // Equal bytes skip the lookup. Different bytes of equal weight, such as 'a' and 'A', also go
      // on to the next position.
      if (a == b) continue;
      uint8_t wa = weight_[a];
      uint8_t wb = weight_[b];
      if (wa != wb) return wa < wb ? 1 : -1;
    }
  }
  return 0;
}

Text FirmListSwitch(const ProcessInfo& process) {
  return SwitchValue(process, 1, "KPRSPIS:");
}

void SetFirmListName(FirmsEnv& ctx) {
  Text name = FirmListSwitch(ctx.process);
  if (name.empty()) name = ctx.process.GetEnv("KPRSPIS");
  if (!name.empty()) ctx.firms.list_name = name.substr(0, firm_list::kMaxListName);
}

bool IsPlainDirName(TextView dir) {
  if (dir.empty() || dir == "." || dir == "..") return false;
  for (char c : dir) {
    // Control characters, NUL included, are refused.
    if (static_cast<uint8_t>(c) < 0x20) return false;
  }
  return dir.find_first_of("/\\:*?") == TextView::npos;
}

}  // namespace qz
