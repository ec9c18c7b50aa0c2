#ifndef QZ_UI_BOX_TEXT_H_
#define QZ_UI_BOX_TEXT_H_

#include <initializer_list>
#include <vector>

#include "text/text.h"

namespace qz {

/// Inner width of the boxes of `MessageBoxAt` and `ErrorBox` (40 wide).
inline constexpr int kBoxInnerWidth = 38;

/// `line` preceded by blanks so that it stands centred in `width` columns.
Text Centred(TextView line, int width = kBoxInnerWidth);
/// A file name centred in `width` columns; a longer one keeps its end, the
/// part that tells files apart, after "...".
Text NameLine(TextView name, int width = kBoxInnerWidth);
/// Lines joined by carriage returns, the line break of message boxes.
Text BoxText(std::initializer_list<Text> lines);
/// The lines of a box text (at least one): `BoxText` undone.
std::vector<Text> SplitLines(const Text& text);

}  // namespace qz

#endif  // QZ_UI_BOX_TEXT_H_
