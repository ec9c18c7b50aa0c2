#ifndef QZ_PLATFORM_BIOS_KEYS_H_
#define QZ_PLATFORM_BIOS_KEYS_H_

#include <cstdint>

#include "platform/keys.h"

namespace qz {

/// Modifier keys held with a key, as bits (xterm's numbering less one).
namespace mod {
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
/// Meta, where a terminal has it apart from Alt; it counts as Alt.
inline constexpr int kMeta = 8;
}  // namespace mod

/// Keys without a character (and the few with one that the BIOS codes by
/// key, not by character: Tab, Enter, Backspace, Esc, keypad + and -).
enum class SpecialKey : uint8_t {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kTab, kEnter, kBackspace, kEsc, kPadPlus, kPadMinus,
};

/// F1 for 1, F2 for 2, ... F12 for 12.
SpecialKey FunctionKey(int n);

/// The shift-state byte for modifier bits `mods` with the lock keys
/// `locks` (a sum of `shift::kScrollLock`, `kNumLock`, `kCapsLock`).
uint8_t ShiftByte(int mods, uint8_t locks);

/// A special key with modifiers as the BIOS codes it: with several held,
/// Alt takes precedence over Ctrl and Ctrl over Shift.
KeyStroke SpecialStroke(SpecialKey k, int mods, uint8_t locks = shift::kNumLock);

/// A character key (CP852) with modifiers as the BIOS codes it: a letter
/// with Alt is its scan code alone, with Ctrl its control character, a
/// capital carries the Shift bits; Alt with the top row has codes of its
/// own (Alt+1 = 0x7800).
KeyStroke CharStroke(uint8_t ch, int mods, uint8_t locks = shift::kNumLock);

}  // namespace qz

#endif  // QZ_PLATFORM_BIOS_KEYS_H_
