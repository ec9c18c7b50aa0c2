#include "text/text_pass.h"

namespace qz {

Text PassText(TextView text) { return Text(text); }

void NoBlockConversion(std::size_t /*count*/, Bytes /*buffer*/) {}

}  // namespace qz
