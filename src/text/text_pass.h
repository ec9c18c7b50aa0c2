#ifndef QZ_TEXT_TEXT_PASS_H_
#define QZ_TEXT_TEXT_PASS_H_

#include <cstddef>

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

/// The conversion every record text goes through on its way into the new
/// year. The data keeps the previous year's Polish character standard, so
/// the text comes back unchanged.
Text PassText(TextView text);

/// The conversion of a raw data block between character standards: with
/// the previous year's standard kept, the block stays as it is.
void NoBlockConversion(std::size_t count, Bytes buffer);

}  // namespace qz

#endif  // QZ_TEXT_TEXT_PASS_H_
