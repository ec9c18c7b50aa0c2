/*
 * Reads keys from the log until one matches an answer, then echoes that answer in the bright
 * colour.
 */
#include "ui/log_answer.h"

#include "text/polish.h"
#include "ui/progress_log.h"

namespace qz {

char AskLogKey(ProgressLog& log, std::initializer_list<LogAnswer> answers) {
  for (;;) {
    auto c = static_cast<char>(UpCaseKey(log.WaitKey()));
    for (const LogAnswer& a : answers) {
      // A zero key never matches.
      if (c != 0 && c == a.key) {
        log.SetColour(log_colour::kBright);
        log.Write(Text(" ") + a.key + " - " + a.meaning);
        return c;
      }
    }
  }
}

}  // namespace qz
