#ifndef QZ_TRANSFER_CONVERT_FIRM_H_
#define QZ_TRANSFER_CONVERT_FIRM_H_

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

struct TransferContext;

/// Size of the year marker record "_qz_rur.rek".
inline constexpr std::size_t kYearMarkerSize = 256;

/// Sets the new year's fields of a year marker record in place.
void SetYearMarker(Bytes marker);

/// Starts the per-firm state for `firm_dir`: its old and new directories,
/// `Use2019Settings`, `VatByProportion`, `VatProportion` and `FirmSourcePath`
/// cleared. The run-wide answers are kept.
void BeginFirm(TransferContext& ctx, const Text& firm_dir);

/// What `ConvertFirm` did for one firm.
struct FirmConversion {
  /// The firm's data were carried and the firm is to be entered in the new
  /// firm list, however the items fared.
  bool carried = false;
  /// Errors shown while the firm was converted (log lines in the error
  /// colour, error boxes); 0 when everything went well.
  int errors = 0;
  explicit operator bool() const { return carried; }
};

/// How a firm's conversion starts.
enum class FirmStart {
  kFresh,  ///< the firm is new to the new installation
  /// An earlier run began the firm and was cut off (its directory carries
  /// the unfinished mark): what that run wrote is replaced without the
  /// overwrite question and never appended to.
  kAgain,
};

/// Everything for one firm (`firm_dir`, the firm's directory name): the
/// firm's directory in the new installation, marked unfinished before
/// anything else is written into it (the caller clears the mark once the
/// firm is listed), its year marker, then every item of the
/// `TransferTable`. Carried (to be entered in the new firm list) however
/// the items fared; not when the firm has no annual settings, its year
/// marker cannot be read or written, or its directory cannot be made or
/// marked. "Koniec konwersji danych firmy" is followed by the firm's error
/// count in the error colour when there were errors.
FirmConversion ConvertFirm(TransferContext& ctx, const Text& firm_dir,
                           FirmStart start = FirmStart::kFresh);

}  // namespace qz

#endif  // QZ_TRANSFER_CONVERT_FIRM_H_
