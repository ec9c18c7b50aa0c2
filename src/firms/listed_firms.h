#ifndef QZ_FIRMS_LISTED_FIRMS_H_
#define QZ_FIRMS_LISTED_FIRMS_H_

#include <cstdint>

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

struct SharedEnv;
class FirmListFile;

/// True when two firm list records name the same firm: equal keys (name,
/// directory and information text, without regard to case).
bool SameListedFirm(ConstBytes a, ConstBytes b);

/// How many records of the firm list `name` name the same firm as `rec`;
/// 0 when the list is missing, -1 when it cannot be read.
int32_t CountListedFirm(SharedEnv& ctx, const Text& name, ConstBytes rec);
/// The same for a list that is open.
int32_t CountListedFirm(FirmListFile& list, ConstBytes rec);

/// Takes one record naming the same firm as `rec` off the firm list
/// `name`, when the list holds more than `before` such records: the last
/// of them that equals `rec` byte for byte, else the last of them. Works
/// under the list's whole-file lock, waiting for other workstations as
/// inserting does, and moves the records after it down; a failed write
/// puts back what it moved. `*removed` tells whether a record went; the
/// result is 0 or the error that stopped it (the list is then as before).
int RemoveListedFirm(SharedEnv& ctx, const Text& name, ConstBytes rec, int64_t before, bool* removed);

}  // namespace qz

#endif  // QZ_FIRMS_LISTED_FIRMS_H_
