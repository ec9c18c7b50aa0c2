/*
 * Translates Windows console key and mouse events into the PC keyboard strokes and mouse records
 * the program reads. For a key press, StrokeOf builds modifier and lock bits from the control-key
 * word, then tries in turn a special key by virtual-key code, Alt or Ctrl with a letter or digit,
 * Ctrl with a control character, and finally the typed character's CP852 byte. TranslateConsoleKey
 * filters releases and modifier keys and repeats the stroke for held keys. Key translation keeps
 * no state; the mouse translator remembers which buttons were down so it reports only presses and
 * releases.
 */
#include "platform/windows_input.h"

#include <algorithm>
#include <optional>

#include "platform/bios_keys.h"
#include "text/cp852.h"

namespace qz {

namespace {

// Virtual-key codes, as Windows defines them.
namespace vk {
constexpr uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D;
constexpr uint16_t kShift = 0x10, kControl = 0x11, kMenu = 0x12, kPause = 0x13, kCapital = 0x14;
constexpr uint16_t kEscape = 0x1B;
constexpr uint16_t kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr uint16_t kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr uint16_t kInsert = 0x2D, kDelete = 0x2E;
constexpr uint16_t kLWin = 0x5B, kRWin = 0x5C, kApps = 0x5D;
constexpr uint16_t kAdd = 0x6B, kSubtract = 0x6D;
constexpr uint16_t kF1 = 0x70, kF12 = 0x7B;
constexpr uint16_t kNumLock = 0x90, kScroll = 0x91;
constexpr uint16_t kLShift = 0xA0, kRMenu = 0xA5;
}  // namespace vk

// The longest run of strokes one held-down key gives at a time.
constexpr uint16_t kMaxRepeat = 64;

// Keys that only change state (plus Pause); the range check adds the left/right Shift, Ctrl and
// Alt codes 0xA0 to 0xA5. Pressing one of these gives no stroke.
bool IsModifierKey(uint16_t key) {
  switch (key) {
    case vk::kShift: case vk::kControl: case vk::kMenu: case vk::kPause: case vk::kCapital:
    case vk::kLWin: case vk::kRWin: case vk::kApps: case vk::kNumLock: case vk::kScroll:
      return true;
    default:
      return key >= vk::kLShift && key <= vk::kRMenu;
  }
}

std::optional<SpecialKey> SpecialOf(uint16_t key) {
  switch (key) {
    case vk::kUp: return SpecialKey::kUp;
    case vk::kDown: return SpecialKey::kDown;
    case vk::kLeft: return SpecialKey::kLeft;
    case vk::kRight: return SpecialKey::kRight;
    case vk::kHome: return SpecialKey::kHome;
    case vk::kEnd: return SpecialKey::kEnd;
    case vk::kPrior: return SpecialKey::kPgUp;
    case vk::kNext: return SpecialKey::kPgDn;
    case vk::kInsert: return SpecialKey::kIns;
    case vk::kDelete: return SpecialKey::kDel;
    case vk::kTab: return SpecialKey::kTab;
    case vk::kReturn: return SpecialKey::kEnter;
    case vk::kBack: return SpecialKey::kBackspace;
    case vk::kEscape: return SpecialKey::kEsc;
    case vk::kAdd: return SpecialKey::kPadPlus;
    case vk::kSubtract: return SpecialKey::kPadMinus;
    default: break;
  }
  // F1 to F12 have consecutive codes, so 0x74 gives FunctionKey(0x74 - 0x70 + 1) = FunctionKey(5).
  if (key >= vk::kF1 && key <= vk::kF12) return FunctionKey(key - vk::kF1 + 1);
  return std::nullopt;
}

// The key a control character was typed with (Ctrl+@ gives NUL, Ctrl+[ gives
// Esc, ...).
char KeyOfControlChar(char16_t c) {
  switch (c) {
    case 0x00: return '@';
    case 0x1B: return '[';
    case 0x1C: return '\\';
    case 0x1D: return ']';
    case 0x1E: return '^';
    case 0x1F: return '_';
    // Codes 0x01 to 0x1A are Ctrl with a letter: 0x17 gives 'a' + 0x17 - 1 = 'w'.
    default: return static_cast<char>('a' + c - 1);
  }
}

std::optional<uint8_t> Cp852Of(char16_t c) {
  // Both callers pass only characters of 0x20 or more, so a '\0' result can only be the fallback
  // for a character with no CP852 byte.
  Text t = Utf16ToCp852(std::u16string_view(&c, 1), '\0');
  if (t[0] == '\0') return std::nullopt;
  return static_cast<uint8_t>(t[0]);
}

// Only the three lock keys go into the shift-state bits here; Shift, Ctrl and Alt travel
// separately as mods.
uint8_t LocksOf(uint32_t keys) {
  uint8_t locks = 0;
  if (keys & console_keys::kNumLock) locks |= shift::kNumLock;
  if (keys & console_keys::kCapsLock) locks |= shift::kCapsLock;
  if (keys & console_keys::kScrollLock) locks |= shift::kScrollLock;
  return locks;
}

std::optional<KeyStroke> StrokeOf(const ConsoleKeyEvent& e) {
  const uint32_t keys = e.control_keys;
  const uint8_t locks = LocksOf(keys);
  const bool alt = keys & (console_keys::kLeftAlt | console_keys::kRightAlt);
  const bool ctrl = keys & (console_keys::kLeftCtrl | console_keys::kRightCtrl);
  int mods = 0;
  if (keys & console_keys::kShift) mods |= mod::kShift;
  if (ctrl) mods |= mod::kCtrl;
  if (alt) mods |= mod::kAlt;
  // AltGr is Ctrl with right Alt; when it typed a character, that character
  // is what the user meant (ą on a Polish keyboard), not Ctrl+Alt.
  const char16_t c = e.unicode_char;
  // Keeping only Shift sends AltGr with ą past the Ctrl/Alt letter path below to the CP852 path;
  // when AltGr gives no printable character (0), Ctrl and Alt both stay set.
  if (alt && ctrl && c >= 0x20 && c != 0x7F) mods &= mod::kShift;

  if (auto special = SpecialOf(e.virtual_key)) return SpecialStroke(*special, mods, locks);
  const uint16_t key = e.virtual_key;
  // With Alt or Ctrl, the stroke is named by the key itself in lowercase, whatever character the
  // console reported (often none or a control code); Shift stays in mods, so Alt+Shift+A is 'a'
  // with Shift.
  if ((mods & (mod::kAlt | mod::kCtrl)) && key >= 'A' && key <= 'Z') {
    return CharStroke(static_cast<uint8_t>(key - 'A' + 'a'), mods, locks);
  }
  if ((mods & (mod::kAlt | mod::kCtrl)) && key >= '0' && key <= '9') {
    return CharStroke(static_cast<uint8_t>(key), mods, locks);
  }
  if (c == 0 || c == 0x7F) return std::nullopt;
  if (c < 0x20) {
    if (!(mods & mod::kCtrl)) return std::nullopt;
    return CharStroke(static_cast<uint8_t>(KeyOfControlChar(c)), mods, locks);
  }
  std::optional<uint8_t> ch = Cp852Of(c);
  if (!ch) return std::nullopt;
  return CharStroke(*ch, mods, locks);
}

}  // namespace

void TranslateConsoleKey(const ConsoleKeyEvent& event, std::vector<KeyStroke>* out) {
  if (!event.key_down) {
    // A character typed as Alt + keypad digits comes with the release of Alt.
    if (event.virtual_key == vk::kMenu && event.unicode_char >= 0x20) {
      if (std::optional<uint8_t> ch = Cp852Of(event.unicode_char)) {
        // The Alt release carries no modifiers, so mods is 0 and only the lock bits are kept.
        out->push_back(CharStroke(*ch, 0, LocksOf(event.control_keys)));
      }
    }
    return;
  }
  // A modifier pressed alone gives nothing; it reaches later strokes through their control_keys.
  if (IsModifierKey(event.virtual_key)) return;
  std::optional<KeyStroke> stroke = StrokeOf(event);
  if (!stroke) return;
  // A repeat of 0 still gives one stroke, and larger counts are cut: repeat 100 yields 64 strokes.
  const uint16_t n = std::clamp<uint16_t>(event.repeat, 1, kMaxRepeat);
  for (uint16_t i = 0; i < n; ++i) out->push_back(*stroke);
}

bool ConsoleMouseTranslator::Translate(const ConsoleMouseEvent& event, MouseRecord* out) {
  // Wheel events return before down_ is touched, so they never count as a press or a release.
  if (event.flags & (console_mouse::kWheeled | console_mouse::kHorizontalWheeled)) return false;
  const uint32_t now = event.buttons & (console_mouse::kLeftButton | console_mouse::kRightButton);
  // Both are set differences of the button bits: going from left (1) to both (3) presses bit 2,
  // and going from 3 to 0 releases.
  const bool pressed = (now & ~down_) != 0;
  const bool released = (down_ & ~now) != 0;
  // down_ is stored before the bounds check, so a press outside the screen is still remembered and
  // a later release is compared against it.
  down_ = now;
  if (!pressed && !released) return false;
  if (event.column < 0 || event.row < 0 || event.column >= cols_ || event.row >= rows_) return false;
  // The left and right buttons have the bits the program uses (1 and 2).
  out->buttons = pressed ? static_cast<uint8_t>(now) : 0;
  out->column = event.column;
  out->row = event.row;
  return true;
}

}  // namespace qz
