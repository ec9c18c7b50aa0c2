#ifndef QZ_RUN_PREVIEW_REPORT_H_
#define QZ_RUN_PREVIEW_REPORT_H_

#include <cstdint>
#include <vector>

#include "platform/preview_file_system.h"
#include "text/text.h"

namespace qz {

/// One part of a preview: the office-wide data or a firm.
struct PreviewSection {
  Text firm_name;       ///< empty for the office-wide data
  Text firm_dir;
  bool listed = false;  ///< the firm would be entered into the firm list
};

/// How much a part of a preview (or all of it) would change.
struct PreviewTally {
  int made = 0, overwritten = 0, appended = 0, renamed = 0, removed = 0, dirs = 0, listed = 0;
  uint64_t made_bytes = 0;      ///< the sizes of the files made
  uint64_t written_bytes = 0;   ///< what replacing and appending add or put anew
  bool Empty() const { return made + overwritten + appended + renamed + removed + dirs + listed == 0; }
  void Add(const PreviewTally& t);
};

/// Paths as a preview's lines show them: below `new_root` without it,
/// below `old_root` after "(2018) ".
class PreviewPaths {
 public:
  PreviewPaths(const Text& old_root, const Text& new_root) : old_(old_root), new_(new_root) {}
  Text operator()(const Text& path) const;

 private:
  Text old_;
  Text new_;
};

/// The lines a section gets in the transcript, file by file: what a real
/// run would make, overwrite, append to, rename and remove, with sizes,
/// and whether it would enter the firm into the firm list. The firm list
/// file `list` itself is told as that entry, not as a file changed. Adds
/// what it counts to `tally`.
std::vector<Text> PreviewSectionLines(const PreviewSection& section,
                                      const std::vector<PreviewChange>& changes,
                                      const PreviewPaths& show, const Text& list,
                                      PreviewTally* tally);

/// The two lines of a section in the report on the screen: the firm (or
/// the office-wide data) and its counts with sizes.
std::vector<Text> PreviewSummaryLines(const PreviewSection& section, const PreviewTally& tally);

/// The report's first line and its closing totals.
Text PreviewReportHeading();
std::vector<Text> PreviewTotalLines(const PreviewTally& total);

}  // namespace qz

#endif  // QZ_RUN_PREVIEW_REPORT_H_
