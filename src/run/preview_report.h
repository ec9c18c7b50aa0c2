#ifndef QZ_RUN_PREVIEW_REPORT_H_
#define QZ_RUN_PREVIEW_REPORT_H_

#include <vector>

#include "platform/preview_file_system.h"
#include "text/text.h"

namespace qz {

/// One section of a preview: the office-wide data (section 0) or a firm.
struct PreviewSection {
  Text firm_name;   ///< empty for the office-wide data
  Text firm_dir;
  bool listed = false;  ///< the firm would be entered into the firm list
};

/// The lines of a preview's report, as the log and the transcript show
/// them: per section what a real run would make, overwrite, append to,
/// rename and remove, with sizes, which firms it would enter into the firm
/// list, and the totals. Paths below `new_root` are shown without it,
/// those below `old_root` after "(2018) "; the firm list file `list` is
/// told as firms entered rather than as a file changed.
std::vector<Text> PreviewReport(const std::vector<PreviewChange>& changes,
                                const std::vector<PreviewSection>& sections, const Text& old_root,
                                const Text& new_root, const Text& list);

}  // namespace qz

#endif  // QZ_RUN_PREVIEW_REPORT_H_
