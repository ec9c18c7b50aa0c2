#ifndef QZ_PLATFORM_WINDOWS_INPUT_H_
#define QZ_PLATFORM_WINDOWS_INPUT_H_

#include <cstdint>
#include <vector>

#include "platform/console.h"

namespace qz {

/// The fields of a Windows console key event (KEY_EVENT_RECORD), kept free
/// of the Windows headers so that the translation builds and is tested on
/// every platform.
struct ConsoleKeyEvent {
  bool key_down = true;
  uint16_t repeat = 1;
  uint16_t virtual_key = 0;
  uint16_t scan_code = 0;
  char16_t unicode_char = 0;
  uint32_t control_keys = 0;
};

/// The fields of a Windows console mouse event (MOUSE_EVENT_RECORD).
struct ConsoleMouseEvent {
  int column = 0;  ///< 0-based cell of the screen buffer
  int row = 0;
  uint32_t buttons = 0;
  uint32_t control_keys = 0;
  uint32_t flags = 0;
};

/// Bits of `control_keys`, as Windows defines them.
namespace console_keys {
inline constexpr uint32_t kRightAlt = 0x0001;
inline constexpr uint32_t kLeftAlt = 0x0002;
inline constexpr uint32_t kRightCtrl = 0x0004;
inline constexpr uint32_t kLeftCtrl = 0x0008;
inline constexpr uint32_t kShift = 0x0010;
inline constexpr uint32_t kNumLock = 0x0020;
inline constexpr uint32_t kScrollLock = 0x0040;
inline constexpr uint32_t kCapsLock = 0x0080;
inline constexpr uint32_t kEnhanced = 0x0100;
}  // namespace console_keys

/// Bits of a mouse event's `buttons` and `flags`, as Windows defines them.
namespace console_mouse {
inline constexpr uint32_t kLeftButton = 0x0001;
inline constexpr uint32_t kRightButton = 0x0002;
inline constexpr uint32_t kMoved = 0x0001;
inline constexpr uint32_t kDoubleClick = 0x0002;
inline constexpr uint32_t kWheeled = 0x0004;
inline constexpr uint32_t kHorizontalWheeled = 0x0008;
}  // namespace console_mouse

/// Turns console key events into PC keyboard strokes (BIOS code and the
/// shift-state byte with the real lock keys), the same strokes the terminal
/// decoder makes of the same keys. A key held down gives one stroke per
/// repeat; releases and modifier keys alone give none, except the release
/// of Alt that ends an Alt+keypad character code. AltGr (right Alt with
/// Ctrl) typing a character gives that character, as on a Polish keyboard.
/// Characters without a CP852 byte are dropped.
void TranslateConsoleKey(const ConsoleKeyEvent& event, std::vector<KeyStroke>* out);

/// Turns console mouse events into mouse records: a press carries the
/// buttons then down (1 left, 2 right, 3 both), movement and releases carry
/// none; wheel events and events outside `cols` x `rows` are dropped.
class ConsoleMouseTranslator {
 public:
  explicit ConsoleMouseTranslator(int cols = 80, int rows = 25) : cols_(cols), rows_(rows) {}
  /// False when the event gives no record.
  bool Translate(const ConsoleMouseEvent& event, MouseRecord* out);

 private:
  int cols_, rows_;
  uint32_t down_ = 0;
};

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_INPUT_H_
