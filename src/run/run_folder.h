#ifndef QZ_RUN_RUN_FOLDER_H_
#define QZ_RUN_RUN_FOLDER_H_

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process_info.h"
#include "text/text.h"

namespace qz {

/// Where a run keeps its own records in the new installation: the folder
/// "qz18-19" of the new data directory, and in it the run's transcript
/// and directory, both named by the run's start stamp.
struct RunFolder {
  Text dir;     ///< the records folder, ending with the separator
  Text stamp;   ///< "2019-01-02_08-15-00", with "_2", "_3", ... when taken
  LocalTime start;

  /// The run's transcript: `dir` + `stamp` + ".log".
  Text TranscriptPath() const { return dir + stamp + ".log"; }
  /// The run's own directory (kept files, journal): `dir` + `stamp` + separator.
  Text RunDir() const { return dir + stamp + kPathSep; }
};

/// The folder "qz18-19" of `target_root` (which ends with the separator).
Text RecordsFolder(const Text& target_root);
/// The start stamp of `t`: "YYYY-MM-DD_HH-MM-SS".
Text StartStamp(const LocalTime& t);

/// The workstation's name as the records give it: the one the platform
/// reports, else "COMPUTERNAME" or "HOSTNAME" of the environment; empty
/// when none is known.
Text Workstation(const ProcessInfo& process);

/// Settles the run's folder at its start: makes the records folder when it
/// is missing, and takes the stamp of `start`, or that stamp with "_2",
/// "_3", ... when a transcript or run directory of that name exists (a
/// record is never replaced). 0, or the DOS error number of the step that
/// failed (`out` still names the folder).
int PrepareRunFolder(FileSystem& fs, const Text& target_root, const LocalTime& start,
                     RunFolder* out);

}  // namespace qz

#endif  // QZ_RUN_RUN_FOLDER_H_
