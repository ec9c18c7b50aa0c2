#ifndef QZ_FIRMS_UNFINISHED_FIRM_H_
#define QZ_FIRMS_UNFINISHED_FIRM_H_

#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

/// The file that marks a firm directory of the new installation whose
/// conversion began and has not yet ended with the firm in the new firm
/// list: a run cut off in the middle of a firm (a fatal error, Ctrl+C, a
/// power cut) leaves it there, and the next run converts that firm again.
/// The ledger program does not read it.
inline constexpr char kUnfinishedMarkName[] = "QZ18-19.NDK";

/// The path of the unfinished mark of the firm directory `firm_dir`.
Text UnfinishedMarkPath(const Text& firm_dir);

/// Makes the mark, an empty file, in the firm directory `firm_dir` (no
/// trailing separator), before anything of the firm is written: 0, or the
/// DOS error number.
int MarkFirmUnfinished(FileSystem& fs, const Text& firm_dir);

/// Removes the mark once the firm is in the new firm list: 0 (also when
/// there was no mark), or the DOS error number.
int ClearFirmUnfinished(FileSystem& fs, const Text& firm_dir);

/// Whether `firm_dir` carries the mark: 0 with `*unfinished` set, or the DOS
/// error number of a search that failed.
int IsFirmUnfinished(FileSystem& fs, const Text& firm_dir, bool* unfinished);

}  // namespace qz

#endif  // QZ_FIRMS_UNFINISHED_FIRM_H_
