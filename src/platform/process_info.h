#ifndef QZ_PLATFORM_PROCESS_INFO_H_
#define QZ_PLATFORM_PROCESS_INFO_H_

#include <map>
#include <vector>

#include "platform/name_match.h"
#include "text/text.h"

namespace qz {

/// What the process was started with: its arguments (argument 0 is the
/// program file's path), the program file's full path as the OS reports it,
/// the environment, and the name of the workstation it runs on. All texts
/// are CP852.
struct ProcessInfo {
  std::vector<Text> args;
  Text program_path;
  std::map<Text, Text> env;
  /// Environment names differ only by letter case on Windows ("TEMP" and
  /// "Temp" are one variable); elsewhere the case counts.
  bool env_names_ignore_case = false;
  Text workstation;  ///< the computer's name, empty when the OS does not tell
  Text user;  ///< the user the process runs for, empty when unknown

  /// The value of an environment variable, empty when unset.
  Text GetEnv(const Text& name) const {
    auto it = env.find(name);
    if (it != env.end()) return it->second;
    if (env_names_ignore_case) {
      for (const auto& [key, value] : env) {
        if (SameNameNoCase(key, name)) return value;
      }
    }
    return Text();
  }
  /// Argument `i`, empty when there is none.
  Text Arg(std::size_t i) const { return i < args.size() ? args[i] : Text(); }
};

}  // namespace qz

#endif  // QZ_PLATFORM_PROCESS_INFO_H_
