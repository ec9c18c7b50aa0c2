#ifndef QZ_UI_LOG_ANSWER_H_
#define QZ_UI_LOG_ANSWER_H_

#include <initializer_list>

#include "text/text.h"

namespace qz {

class ProgressLog;

/// One answer of a one-key question in the log: its key (an upper-case
/// letter, accepted in either case) and what it means, in words.
struct LogAnswer {
  char key;
  Text meaning;
};

/// Waits in the log for one of the `answers` (other keys are ignored) and
/// shows the answer after the question, in the emphasis colour: the key and
/// what it means (" T - tak"), so that the screen and the transcript keep
/// the decision. The line is not ended. Returns the upper-case key.
char AskLogKey(ProgressLog& log, std::initializer_list<LogAnswer> answers);

}  // namespace qz

#endif  // QZ_UI_LOG_ANSWER_H_
