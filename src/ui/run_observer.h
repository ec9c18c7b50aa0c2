#ifndef QZ_UI_RUN_OBSERVER_H_
#define QZ_UI_RUN_OBSERVER_H_

#include "text/text.h"

namespace qz {

/// Receives, as it happens, what the run shows the user and what the user
/// answers: the progress log's text whole (as written, before the screen
/// wraps it), the boxes with their answers, and the errors. The run's
/// transcript implements it; the log and the boxes call it when one is set.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  /// Text placed on the current log line (never holds a line end).
  virtual void LogText(TextView text) = 0;
  /// The end of the current log line.
  virtual void LogLineEnd() = 0;
  /// The program is about to wait (for the user, or in a pause): what was
  /// shown so far must be kept now, as the process may end at this point.
  virtual void BeforeWait() = 0;
  /// A box was answered: its title (may be empty), its text lines
  /// separated by CR, and the answer given, in words.
  virtual void Box(TextView title, TextView text, TextView answer) = 0;
  /// An error was reported to the user (in the log or in a box), with the
  /// file it concerns (empty when there is none).
  virtual void Error(TextView message, TextView file) = 0;
};

}  // namespace qz

#endif  // QZ_UI_RUN_OBSERVER_H_
