#ifndef QZ_FIRMS_FIRM_OUTCOMES_H_
#define QZ_FIRMS_FIRM_OUTCOMES_H_

#include <vector>

#include "text/text.h"

namespace qz {

/// What became of each firm of the old firm list in this run, each firm
/// named as `FirmLabel` gives it, for the run's summary.
struct FirmOutcomes {
  std::vector<Text> carried;          ///< converted and entered into the new firm list
  std::vector<Text> already_present;  ///< left out: its directory exists in the new installation
  std::vector<Text> missing_dir;      ///< left out: no directory in the old installation
  std::vector<Text> unsafe_name;      ///< left out: its directory is not a plain name
  std::vector<Text> not_chosen;       ///< left out on the firm list
  std::vector<Text> unfinished;       ///< started but not entered into the new firm list
  std::vector<Text> not_reached;      ///< chosen, but the run was stopped before it
  Text in_hand;                       ///< the firm being converted; empty between firms
};

/// A firm as the summary names it: "name (DIR)".
inline Text FirmLabel(const Text& name, const Text& dir) { return name + " (" + dir + ")"; }

}  // namespace qz

#endif  // QZ_FIRMS_FIRM_OUTCOMES_H_
