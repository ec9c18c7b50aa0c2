#ifndef QZ_TESTS_SUPPORT_FAULT_RUN_H_
#define QZ_TESTS_SUPPORT_FAULT_RUN_H_

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/headless_console.h"

namespace qz::fixture {

/// Whole runs of the program in this process on an office where something
/// goes wrong: a faulty file system, another process holding a file, an
/// earlier run that was cut off. The office and the checks are shared by the
/// fault tests and the whole-run fault sweep.

/// Writes the fault office below `root` (an OS directory): the old
/// installation "old/" with its program directory, a list file for extra
/// firm files, and the firms "ALFA" (a file for every item a firm carries,
/// both years' annual settings, two ledger months) and "BETA" (a plain
/// firm) plus "KAPPA" (already in the new installation); the new
/// installation "new/" with the firms "Abc", "Kappa" and "Zeta" in its firm
/// list (the new firms land between them) and a global file already there
/// (so that one overwrite question is asked). The program lives in "bin/".
void WriteFaultOffice(const std::string& root);

/// A headless console for unattended runs: once its script is used up it
/// answers every wait as a patient user would (Enter to a box or a key
/// wait, "W" to the overwrite question, "N" to the annual settings
/// question, "T" to a staff question; "Nie" instead of "Tak" to every
/// yes/no box when `answer_no`), and it keeps every text shown as an
/// error: runs of cells in the log's error colour or an error box's colours,
/// collected whenever the screen is presented or input is awaited. A run
/// that asks more than `max_answers` times throws (it would never end).
class WatchingConsole : public HeadlessConsole {
 public:
  explicit WatchingConsole(VirtualClock* clock, bool answer_no = false, int max_answers = 400);
  /// Called each time the program waits for input, with the screen shown.
  std::function<void(const std::string& screen)> on_wait;

  bool ReadInput(InputRecord* out) override;
  void WaitForInput(int ms) override;
  void Present() override;

  /// The error texts shown so far (UTF-8, trimmed).
  const std::set<std::string>& errors() const { return errors_; }
  /// True when an error text contains `fragment`.
  bool ShowedError(const std::string& fragment) const;
  /// Every screen shown while the program waited for input (UTF-8).
  const std::vector<std::string>& waits() const { return waits_; }
  int answers() const { return answers_; }

 private:
  void Watch();
  InputRecord Answer();

  bool answer_no_;
  int max_answers_;
  int answers_ = 0;
  bool armed_ = false;
  uint64_t watched_generation_ = ~uint64_t{0};
  std::set<std::string> errors_;
  std::vector<std::string> waits_;
};

/// What one whole run did.
struct FaultRun {
  int exit_code = -1;
  std::string failure;  ///< why the run did not end by itself (empty when it did)
  std::set<std::string> errors;
  std::vector<std::string> waits;
  int answers = 0;
  std::string last_screen;
  /// True when an error text contains `fragment`.
  bool ShowedError(const std::string& fragment) const {
    for (const std::string& e : errors) {
      if (e.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
};

/// Options of a run of the fault office.
struct FaultRunOptions {
  bool answer_no = false;       ///< "Nie" to yes/no boxes
  bool hide_converted = true;   ///< rename converted months in the old installation
  std::string keys;             ///< a key script typed before the unattended answers
  /// Called each time the program waits for input, with the screen shown.
  std::function<void(const std::string& screen)> on_wait;
};

/// Runs the whole program on the fault office below `root` through `fs`
/// (the caller arms its faults): every global and firm item chosen, every
/// firm that detection offers converted (no selection page).
FaultRun RunFaultOffice(const std::string& root, FileSystem& fs,
                        const FaultRunOptions& options = FaultRunOptions());

/// Every file and directory below `dir` (relative names; directories as
/// "<dir>", files with their bytes, where `root` when given is replaced by
/// "<root>" so that offices in different directories compare equal).
using Tree = std::map<std::string, std::string>;
Tree ReadTree(const std::string& dir, const std::string& root = std::string());
/// The names that differ between two trees (missing, extra or changed).
std::vector<std::string> TreeDiff(const Tree& a, const Tree& b);

/// The firm list file `path` as "name/dir" entries (UTF-8), in file order;
/// none when there is no such file.
std::vector<std::string> ReadFirmList(const std::filesystem::path& path);

/// The name of the mark an unfinished firm directory carries.
std::string UnfinishedMarkName();

}  // namespace qz::fixture

#endif  // QZ_TESTS_SUPPORT_FAULT_RUN_H_
