#ifndef QZ_WIZARD_LOCATION_FILE_H_
#define QZ_WIZARD_LOCATION_FILE_H_

#include "platform/file_system.h"
#include "text/text.h"
#include "transfer/run_options.h"

namespace qz {

struct WizardContext;

/// Sets `ProgramBase` (the program file's path without its extension) and
/// `ProgramDir` (its directory, ending with the separator, or empty) from
/// the path the system reports for the running program.
void SetProgramLocation(const Text& program_path, YearPaths* paths);

/// The list file of extra firm files: `ProgramBase` + ".LST".
Text ExtraFileListName(const YearPaths& paths);
/// The location file: `ProgramBase` + ".PTH".
Text LocationFileName(const YearPaths& paths);

/// Reads the list file into `ExtraFileList`: one name per line, kept whole
/// (a name longer than 25 characters is refused when it is used). A
/// missing file leaves the list as it is; one that cannot be opened or read
/// shows an error box naming it and ends the process with exit code 1.
void ReadExtraFileList(WizardContext& ctx);

/// Reads the location file: lines "RUR_2018=dir" and "RUR_2019=dir" set
/// `SourceRoot` and `TargetRoot` to dir followed by the separator; other
/// lines are ignored. A missing file changes nothing.
void ReadLocationFile(WizardContext& ctx);

/// Writes the location file: "[PATHS]" and both roots without their last
/// character, lines ending with CR LF. Returns a DOS error number.
int WriteLocationFile(WizardContext& ctx);

}  // namespace qz

#endif  // QZ_WIZARD_LOCATION_FILE_H_
