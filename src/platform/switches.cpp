/*
 * Finds command-line switches by prefix: the wanted name and each argument each lose one leading
 * "-" or "/", then the argument's start is compared with the name, after UpperPL in mode 1 and
 * exactly otherwise. SwitchValue reuses the position FindSwitch reports and returns the rest of
 * that argument.
 */
#include "platform/switches.h"

#include "text/polish.h"

namespace qz {

namespace {

// Drops at most one character, so "--x" keeps one "-".
TextView WithoutPrefix(TextView s) {
  if (!s.empty() && (s[0] == '-' || s[0] == '/')) s.remove_prefix(1);
  return s;
}

// An argument shorter than the name never matches; any mode other than 1 compares exactly.
bool BeginsWith(TextView arg, TextView name, int mode) {
  if (arg.size() < name.size()) return false;
  TextView head = arg.substr(0, name.size());
  if (mode == 1) return UpperPL(head) == UpperPL(name);
  return head == name;
}

}  // namespace

bool FindSwitch(const ProcessInfo& process, int mode, const Text& name, int* position) {
  if (position != nullptr) *position = -1;
  TextView wanted = WithoutPrefix(name);
  for (std::size_t i = 1; i < process.args.size(); ++i) {
    if (BeginsWith(WithoutPrefix(process.args[i]), wanted, mode)) {
      if (position != nullptr) *position = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

Text SwitchValue(const ProcessInfo& process, int mode, const Text& name) {
  int position = -1;
  if (!FindSwitch(process, mode, name, &position)) return Text();
  // Whatever follows the name, whether the argument was typed with its
  // "-" or "/" or without one.
  TextView arg = WithoutPrefix(process.args[static_cast<std::size_t>(position)]);
  // "/kolor=" loses "/" and is 6 long, so "kolor=1" gives "1".
  return Text(arg.substr(WithoutPrefix(name).size()));
}

}  // namespace qz
