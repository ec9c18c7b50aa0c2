#ifndef QZ_COPY_RECORD_COPY_H_
#define QZ_COPY_RECORD_COPY_H_

#include <cstdint>
#include <functional>

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

struct CopyEnv;

/// Sees each record read by `CopyRecords` in place (the whole record
/// buffer) and may change it; returns whether the record is written.
using RecordHook = std::function<bool(Bytes record)>;
/// Builds the output record (`out`, target size, not cleared between calls)
/// from the input record (`in`, source size); returns whether `out` is written.
using RecordConverter = std::function<bool(ConstBytes in, Bytes out)>;

/// Copies a file of `rec_size`-byte records through `hook` (none: every
/// record unchanged); a short last record is written with its own length.
/// An existing target with data is appended to when `append_to_target`
/// (`AppendToTarget`), else asked about; while `ctx.copy.replace_targets`
/// it is replaced unasked and never appended to. When `record_counter` is
/// given it is set to 1 and counts every read and write (`RecordCounter`).
/// A directory search that fails skips the copy with a logged error. True
/// when the source has no data or the whole source reached a target that
/// closed without error; false when the target is kept or after a logged
/// failure.
bool CopyRecords(CopyEnv& ctx, const Text& src, const Text& dst, uint16_t rec_size,
                 const RecordHook& hook, bool append_to_target = false,
                 int32_t* record_counter = nullptr);
/// Reads `src_size`-byte records and writes `dst_size`-byte records built by
/// `conv` (none: nothing written). A short last record reaches `conv`
/// padded with zeros. Target handling and result as `CopyRecords`.
bool ConvertRecords(CopyEnv& ctx, const Text& src, const Text& dst, uint16_t src_size,
                    uint16_t dst_size, const RecordConverter& conv,
                    bool append_to_target = false);
/// The converter of 224-byte address records: copies the record unchanged.
bool CopyAddressRecord(ConstBytes in, Bytes out);

}  // namespace qz

#endif  // QZ_COPY_RECORD_COPY_H_
