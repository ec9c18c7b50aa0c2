#ifndef QZ_WIZARD_CHOICE_LABELS_H_
#define QZ_WIZARD_CHOICE_LABELS_H_

#include <vector>

#include "transfer/run_options.h"
#include "text/text.h"

namespace qz {

/// The labels of the wizard's option groups, top item first: the pages show
/// them and the run's record names the choices with them.
const std::vector<Text>& CharStandardLabels();
const std::vector<Text>& GlobalItemLabels();
const std::vector<Text>& FirmItemLabels();
const std::vector<Text>& StaffModeLabels();
const std::vector<Text>& Pid5ModeLabels();
const std::vector<Text>& Entries2019Labels();
const std::vector<Text>& ModuleItemLabels();
const std::vector<Text>& StartItemLabels();
/// The locations page's extra options: warn of an open December, slow
/// mode, hide converted files.
Text WarnOpenDecemberLabel();
Text SlowModeLabel();
Text HideConvertedLabel();
/// The start page's pause after every firm.
Text PausePerFirmLabel();

/// The wizard's choices in words, one line each (paths, every option with
/// "tak" or "nie", the chosen item of each choice, the extra file list).
std::vector<Text> DescribeChoices(const RunSettings& run, const Text& firm_list_name);

}  // namespace qz

#endif  // QZ_WIZARD_CHOICE_LABELS_H_
