/*
 * Turns a key and its modifiers into a `KeyStroke` made of a BIOS code and a shift-state byte.
 * `SpecialStroke` picks one of four codes per key from a table, while `CharStroke` builds codes
 * for letters itself. Other characters come from `CharKey`, with Alt and Ctrl replacing the code
 * for printable ASCII. Both paths merge lock and modifier bits through `ShiftByte`.
 */
#include "platform/bios_keys.h"

#include <array>

namespace qz {

namespace {

// BIOS codes of each key alone and with Shift, Ctrl and Alt.
struct SpecialCodes {
  uint16_t plain, with_shift, with_ctrl, with_alt;
};

// Rows are indexed by the `SpecialKey` value, so their order must follow that enum.
constexpr std::array<SpecialCodes, 28> kSpecialCodes = {{
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // keypad +
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // keypad -
}};

bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

SpecialKey FunctionKey(int n) {
  // Relies on the function keys being consecutive in `SpecialKey`: `n` 1 gives `kF1` and `n` 10
  // gives the tenth.
  return static_cast<SpecialKey>(static_cast<int>(SpecialKey::kF1) + n - 1);
}

uint8_t ShiftByte(int mods, uint8_t locks) {
  uint8_t s = locks;
  if (mods & mod::kShift) s |= shift::kShift;
  if (mods & mod::kCtrl) s |= shift::kCtrl;
  // Meta sets the same bit as Alt.
  if (mods & (mod::kAlt | mod::kMeta)) s |= shift::kAlt;
  return s;
}

KeyStroke SpecialStroke(SpecialKey k, int mods, uint8_t locks) {
  const SpecialCodes& c = kSpecialCodes[static_cast<std::size_t>(k)];
  uint16_t code = c.plain;
  // Alt (or Meta) takes precedence over Ctrl, and Ctrl over Shift: Ctrl+Alt+Up, for example,
  // yields `with_alt`.
  if (mods & (mod::kAlt | mod::kMeta)) code = c.with_alt;
  else if (mods & mod::kCtrl) code = c.with_ctrl;
  else if (mods & mod::kShift) code = c.with_shift;
  return KeyStroke{code, ShiftByte(mods, locks)};
}

KeyStroke CharStroke(uint8_t ch, int mods, uint8_t locks) {
  const bool alt = mods & (mod::kAlt | mod::kMeta);
  const bool ctrl = mods & mod::kCtrl;
  if (IsLower(ch) || IsUpper(ch)) {
    // Adding 32 maps an upper-case letter to lower case, for example 'A' (65) to 'a' (97).
    const uint8_t lower = IsUpper(ch) ? static_cast<uint8_t>(ch + 32) : ch;
    const uint16_t scan = ScanCodeOf(static_cast<char>(lower));
    // An upper-case letter counts as Shift held, even when `mods` lacks it.
    const int m = mods | (IsUpper(ch) ? mod::kShift : 0);
    // With Alt, only the scan code is sent, with a zero low byte.
    if (alt) return KeyStroke{static_cast<uint16_t>(scan << 8), ShiftByte(m, locks)};
    if (ctrl) {
      // With Ctrl, the low byte is the letter's place in the alphabet: Ctrl+C gives 3.
      return KeyStroke{static_cast<uint16_t>(scan << 8 | (lower - 'a' + 1)), ShiftByte(m, locks)};
    }
    // Shift, whether given or implied by an upper-case letter, selects the upper-case character.
    KeyStroke k = CharKey(m & mod::kShift ? static_cast<uint8_t>(lower - 32) : lower);
    k.shift = ShiftByte(m, locks);
    return k;
  }
  KeyStroke k = CharKey(ch);
  // CharKey takes Num Lock as on; the locks given replace it.
  k.shift = static_cast<uint8_t>((k.shift & ~shift::kNumLock) | ShiftByte(mods, locks));
  // Only printable ASCII gets the Alt and Ctrl codes below; other bytes keep `CharKey`'s stroke.
  if (ch >= 0x20 && ch < 0x7F) {
    const uint16_t scan = ScanCodeOf(static_cast<char>(ch));
    // A space, or a character without a scan code, falls through to the plain stroke even with
    // Alt.
    if (alt && scan != 0 && ch != ' ') {
      uint16_t code = static_cast<uint16_t>(scan << 8);
      if (scan >= 0x02 && scan <= 0x0D) code = static_cast<uint16_t>((scan + 0x76) << 8);
      return KeyStroke{code, k.shift};
    }
    // Printable characters not listed below keep `CharKey`'s code under Ctrl, with the Ctrl bit
    // set in the shift byte.
    if (ctrl && !alt) {
      switch (ch) {
        case '@': case '2': return KeyStroke{0x0300, ShiftByte(mods, locks)};
        case '\\': return KeyStroke{0x2B1C, ShiftByte(mods, locks)};
        case ']': return KeyStroke{0x1B1D, ShiftByte(mods, locks)};
        case '^': case '6': return KeyStroke{0x071E, ShiftByte(mods, locks)};
        case '_': case '-': return KeyStroke{0x0C1F, ShiftByte(mods, locks)};
        default: break;
      }
    }
  }
  // Reached by non-letters without an Alt or Ctrl override.
  return k;
}

}  // namespace qz
