#ifndef QZ_UI_COLOURS_H_
#define QZ_UI_COLOURS_H_

#include <array>
#include <cstdint>

namespace qz {

/// The slots of a `ColourSet`: what each of its attributes draws.
namespace slot {
inline constexpr int kText = 0;         ///< unfocused text, the status row's blank
inline constexpr int kFocusedText = 1;  ///< focused text and marks, button shadows
inline constexpr int kInput = 2;        ///< input line
inline constexpr int kFocused = 3;      ///< focused input line, button or list item
inline constexpr int kFrame = 4;        ///< window frame
inline constexpr int kWindowText = 5;   ///< window text
inline constexpr int kTitle = 6;        ///< window title
inline constexpr int kConfirmText = 7;  ///< confirm-box text
inline constexpr int kError = 8;        ///< error colour
inline constexpr int kHotLetter = 9;    ///< confirm-box hot letter
inline constexpr int kStatus = 10;      ///< status row and button face
}  // namespace slot

/// The eleven screen attributes every window and control draws with
/// (background * 16 + foreground), indexed by the `slot` constants.
struct ColourSet {
  static constexpr int kCount = 11;
  std::array<uint8_t, kCount> attr = {0x07, 0x0F, 0x1F, 0x70, 0x07, 0x02,
                                      0x0F, 0x0F, 0x4F, 0x0F, 0x70};
  uint8_t operator[](int i) const { return attr[static_cast<std::size_t>(i)]; }
  uint8_t& operator[](int i) { return attr[static_cast<std::size_t>(i)]; }
  bool operator==(const ColourSet&) const = default;
};

/// A normal / focused pair of attributes (the label pair and the input pair).
struct ColourPair {
  uint8_t normal = 0x07;
  uint8_t focused = 0x0F;
  uint8_t For(bool focused_now) const { return focused_now ? focused : normal; }
};

}  // namespace qz

#endif  // QZ_UI_COLOURS_H_
