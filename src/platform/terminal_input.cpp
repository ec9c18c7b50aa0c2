/*
 * Turns the bytes a terminal sends into key, mouse, paste and terminal-reply events. Feed appends
 * bytes to buf_, and Process asks DecodeOne for one item at a time from the front; Esc-led input
 * goes on to DecodeEscape, DecodeCsi, DecodeSs3 and DecodeReply. An unfinished sequence stays in
 * buf_ until more bytes come, or until CheckTimeout forces a decision after kEscTimeoutMs. CSI
 * 200~ switches to paste mode, where ProcessPaste collects text up to CSI 201~ or until
 * kPasteTimeoutMs of silence, and EndPaste queues it as one event. Next hands out queued events in
 * arrival order; buttons_down_ carries mouse button state from one report to the next.
 */
#include "platform/terminal_input.h"

#include <array>
#include <optional>

#include "platform/bios_keys.h"
#include "text/cp852.h"

namespace qz {

namespace {

// Modifier bits as xterm reports them in "CSI 1;m": m - 1.
constexpr int kModShift = mod::kShift;
constexpr int kModAlt = mod::kAlt;
constexpr int kModCtrl = mod::kCtrl;
constexpr int kModMeta = mod::kMeta;

using Special = SpecialKey;

// The final bytes that CSI and SS3 sequences share: the arrows, Home, End
// and F1 to F4.
std::optional<Special> CursorOrFunctionKey(char final_byte) {
  // P to S give F1 to F4: 'P' - 'P' + 1 = 1 and 'S' gives 4.
  switch (final_byte) {
    case 'A': return Special::kUp;
    case 'B': return Special::kDown;
    case 'C': return Special::kRight;
    case 'D': return Special::kLeft;
    case 'H': return Special::kHome;
    case 'F': return Special::kEnd;
    case 'P': case 'Q': case 'R': case 'S': return FunctionKey(final_byte - 'P' + 1);
    default: return std::nullopt;
  }
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Reads the numeric parameters of a CSI sequence ("1;5", "27;2;13", kitty's
// "97:65;5"). False for anything else, such as the private markers of
// terminal replies.
bool ParseParams(std::string_view s, std::array<int, 4>* p, int* count) {
  // Each slot starts at -1, so a parameter that is absent reads as -1.
  p->fill(-1);
  *count = 0;
  // An empty list is valid: count 0, all four slots -1.
  if (s.empty()) return true;
  int n = 0;
  bool sub = false;
  int value = -1;
  for (char c : s) {
    if (IsDigit(static_cast<uint8_t>(c))) {
      // Digits after a colon are skipped, so "97:65;5" gives p = {97, 5} and count 2.
      if (!sub) value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // Stops the int from overflowing; a value over 100000 rejects the whole sequence.
      if (value > 100000) return false;
    } else if (c == ';') {
      // Only four values are stored, but n goes on counting: "1;2;3;4;5" gives count 5.
      if (n < 4) (*p)[n] = value;
      ++n;
      value = -1;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else {
      return false;
    }
  }
  // An empty field stays -1: ";5" gives {-1, 5} and count 2.
  if (n < 4) (*p)[n] = value;
  *count = n + 1;
  return true;
}

// The modifier bits of an xterm modifier parameter (absent or 1 = none).
int ModsOf(int param) { return param > 1 ? (param - 1) & 0x0F : 0; }

}  // namespace

// The result of decoding one item; what says which of the other fields hold it. kNothing is input
// that was used up with nothing to deliver, such as the start of a paste.
struct TerminalInputDecoder::Decoded {
  enum class What : uint8_t { kNothing, kSpecial, kChar, kMouse, kReply };
  What what = What::kNothing;
  Special special = Special::kEsc;
  uint8_t ch = 0;  // CP852
  int mods = 0;
  MouseRecord mouse;
  TerminalReply reply;

  void SetSpecial(Special k, int m = 0) { what = What::kSpecial, special = k, mods = m; }
  void SetChar(uint8_t c, int m = 0) { what = What::kChar, ch = c, mods = m; }
};

// pending_since_ is set only when nothing was waiting, so the Esc timeout runs from the first byte
// of an unfinished sequence and not from the latest arrival. During a paste, paste_last_ms_ tracks
// the latest arrival instead.
void TerminalInputDecoder::Feed(std::string_view bytes, uint64_t now_ms) {
  if (bytes.empty()) return;
  if (buf_.empty() && !in_paste_) pending_since_ = now_ms;
  buf_.append(bytes);
  if (in_paste_) paste_last_ms_ = now_ms;
  Process(now_ms, false);
}

// In a paste, silence ends it: everything buffered, a partial end marker included, joins the text.
// Otherwise, once the oldest pending byte has waited kEscTimeoutMs, decoding runs with timed_out
// set, so an unfinished sequence is settled.
void TerminalInputDecoder::CheckTimeout(uint64_t now_ms) {
  if (in_paste_) {
    if (now_ms - paste_last_ms_ >= kPasteTimeoutMs) {
      paste_.append(buf_);
      buf_.clear();
      EndPaste();
      Process(now_ms, false);
    }
    return;
  }
  if (!buf_.empty() && now_ms - pending_since_ >= kEscTimeoutMs) Process(now_ms, true);
}

// -1 means no timer is running, and 0 means it is already due; otherwise the milliseconds left
// until CheckTimeout will act.
int TerminalInputDecoder::MsUntilTimeout(uint64_t now_ms) const {
  uint64_t due;
  if (in_paste_) due = paste_last_ms_ + kPasteTimeoutMs;
  else if (!buf_.empty()) due = pending_since_ + kEscTimeoutMs;
  else return -1;
  return due > now_ms ? static_cast<int>(due - now_ms) : 0;
}

bool TerminalInputDecoder::Next(TerminalEvent* out) {
  if (events_.empty()) return false;
  *out = std::move(events_.front());
  events_.pop_front();
  return true;
}

// kPartial stops the loop and leaves the bytes for later. kNotMine drops its bytes without an
// event, and kComplete drops them and queues the decoded item.
void TerminalInputDecoder::Process(uint64_t now_ms, bool timed_out) {
  bool consumed = false;
  while (!buf_.empty()) {
    if (in_paste_) {
      ProcessPaste(now_ms);
      if (in_paste_) return;
      consumed = true;
      continue;
    }
    Decoded d;
    std::size_t used = 0;
    DecodeStatus st = DecodeOne(buf_, timed_out, &d, &used);
    if (st == DecodeStatus::kPartial) break;
    // Only the sequence that waited is forced; what follows it gets its own time.
    timed_out = false;
    consumed = true;
    buf_.erase(0, used);
    // Only kComplete items become events.
    if (st != DecodeStatus::kComplete) continue;
    TerminalEvent ev;
    switch (d.what) {
      case Decoded::What::kNothing: continue;
      case Decoded::What::kSpecial: ev.key = SpecialStroke(d.special, d.mods); break;
      case Decoded::What::kChar: ev.key = CharStroke(d.ch, d.mods); break;
      case Decoded::What::kMouse:
        ev.kind = TerminalEvent::Kind::kMouse;
        ev.mouse = d.mouse;
        break;
      case Decoded::What::kReply:
        ev.kind = TerminalEvent::Kind::kReply;
        ev.reply = d.reply;
        break;
    }
    events_.push_back(std::move(ev));
  }
  // When some bytes were used and a remainder is still waiting, that remainder's timeout starts
  // now.
  if (consumed && !buf_.empty()) pending_since_ = now_ms;
}

void TerminalInputDecoder::ProcessPaste(uint64_t now_ms) {
  static constexpr std::string_view kEnd = "\x1b[201~";
  paste_last_ms_ = now_ms;
  std::size_t end = buf_.find(kEnd);
  if (end == std::string::npos) {
    // Keep a tail that may be the start of the end marker.
    std::size_t keep = std::min(buf_.size(), kEnd.size() - 1);
    std::size_t take = buf_.size() - keep;
    // Text beyond kMaxPasteBytes is dropped but still consumed, so the end marker is still found.
    if (paste_.size() < kMaxPasteBytes) paste_.append(buf_, 0, std::min(take, kMaxPasteBytes - paste_.size()));
    buf_.erase(0, take);
    return;
  }
  if (paste_.size() < kMaxPasteBytes) paste_.append(buf_, 0, std::min(end, kMaxPasteBytes - paste_.size()));
  // Bytes after the marker stay in buf_, and Process's loop decodes them as ordinary input.
  buf_.erase(0, end + kEnd.size());
  EndPaste();
}

void TerminalInputDecoder::EndPaste() {
  in_paste_ = false;
  // The text goes on with its line breaks and tabs, so that an input line
  // takes it up to the first of them (a paste of several lines gives the
  // first); other control characters are no text and go.
  std::string clean;
  clean.reserve(paste_.size());
  for (char c : paste_) {
    const auto u = static_cast<unsigned char>(c);
    // CR, LF and tab are kept; other C0 bytes and DEL are removed.
    if ((u < 0x20 && u != '\r' && u != '\n' && u != '\t') || u == 0x7F) continue;
    clean.push_back(c);
  }
  paste_.clear();
  // A paste that held only control characters gives no event.
  if (clean.empty()) return;
  TerminalEvent ev;
  ev.kind = TerminalEvent::Kind::kPaste;
  // The paste arrives as UTF-8 and is delivered in CP852.
  ev.paste = Utf8ToCp852(clean);
  events_.push_back(std::move(ev));
}

// *used starts at 1, so a single byte that is rejected is dropped on its own.
DecodeStatus TerminalInputDecoder::DecodeOne(std::string_view buf, bool timed_out, Decoded* out,
                                             std::size_t* used) {
  const auto b = static_cast<uint8_t>(buf[0]);
  *used = 1;
  if (b == 0x1B) return DecodeEscape(buf, timed_out, out, used);
  switch (b) {
    case 0x0D: out->SetSpecial(Special::kEnter); return DecodeStatus::kComplete;
    // A terminal sends a line feed for Ctrl+Enter (or Ctrl+J).
    case 0x0A: out->SetSpecial(Special::kEnter, kModCtrl); return DecodeStatus::kComplete;
    case 0x09: out->SetSpecial(Special::kTab); return DecodeStatus::kComplete;
    case 0x08:
    // Both BS and DEL are Backspace.
    case 0x7F: out->SetSpecial(Special::kBackspace); return DecodeStatus::kComplete;
    // NUL and 0x1C to 0x1F are Ctrl with the punctuation key that produces them.
    case 0x00: out->SetChar('@', kModCtrl); return DecodeStatus::kComplete;
    case 0x1C: out->SetChar('\\', kModCtrl); return DecodeStatus::kComplete;
    case 0x1D: out->SetChar(']', kModCtrl); return DecodeStatus::kComplete;
    case 0x1E: out->SetChar('^', kModCtrl); return DecodeStatus::kComplete;
    case 0x1F: out->SetChar('_', kModCtrl); return DecodeStatus::kComplete;
    default: break;
  }
  // The remaining C0 bytes 0x01 to 0x1A are Ctrl+a to z, e.g. 0x03 gives 'a' + 2 = 'c'; BS, tab,
  // LF, CR and Esc were taken above.
  if (b < 0x20) {
    out->SetChar(static_cast<uint8_t>('a' + b - 1), kModCtrl);
    return DecodeStatus::kComplete;
  }
  if (b < 0x80) {
    out->SetChar(b);
    return DecodeStatus::kComplete;
  }
  // UTF-8.
  int extra;
  char32_t cp;
  // The lead byte gives the number of continuation bytes and the top bits of the code point. A
  // stray continuation byte, or one from 0xF8 up, is dropped by itself.
  if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F;
  else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F;
  else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07;
  else return DecodeStatus::kNotMine;
  for (int k = 1; k <= extra; ++k) {
    // Cut short: wait for the rest, or after the timeout drop everything buffered.
    if (static_cast<std::size_t>(k) >= buf.size()) {
      if (!timed_out) return DecodeStatus::kPartial;
      *used = buf.size();
      return DecodeStatus::kNotMine;
    }
    const auto c = static_cast<uint8_t>(buf[k]);
    if ((c & 0xC0) != 0x80) {
      *used = static_cast<std::size_t>(k);
      return DecodeStatus::kNotMine;
    }
    // E.g. C4 85 gives (0x04 << 6) | 0x05 = 0x105.
    cp = (cp << 6) | (c & 0x3F);
  }
  *used = static_cast<std::size_t>(extra) + 1;
  uint8_t ch = 0;
  // Characters the code page lacks cannot be typed; the PC glyphs of the
  // control bytes are not characters either.
  if (cp < 0xA0 || !UnicodeToCp852(cp, &ch) || ch < 0x20 || ch == 0x7F) {
    return DecodeStatus::kNotMine;
  }
  out->SetChar(ch);
  return DecodeStatus::kComplete;
}

DecodeStatus TerminalInputDecoder::DecodeEscape(std::string_view buf, bool timed_out,
                                                Decoded* out, std::size_t* used) {
  // A lone Esc may start a sequence, so it becomes the Esc key only after the timeout.
  if (buf.size() == 1) {
    if (!timed_out) return DecodeStatus::kPartial;
    out->SetSpecial(Special::kEsc);
    return DecodeStatus::kComplete;
  }
  const auto c = static_cast<uint8_t>(buf[1]);
  if (c == '[') return DecodeCsi(buf, timed_out, out, used);
  if (c == 'O') return DecodeSs3(buf, timed_out, out, used);
  // OSC, DCS, APC and PM strings carry terminal replies, not keys.
  if (c == ']' || c == 'P' || c == '_' || c == '^') {
    // A control string (a terminal's reply), ended by BEL or Esc \.
    static constexpr std::size_t kMaxString = 4096;
    for (std::size_t i = 2; i < buf.size(); ++i) {
      if (buf[i] == '\x07') {
        *used = i + 1;
        // A finished control string is dropped whole.
        return DecodeStatus::kNotMine;
      }
      if (buf[i] == '\x1b' && i + 1 < buf.size() && buf[i + 1] == '\\') {
        *used = i + 2;
        return DecodeStatus::kNotMine;
      }
    }
    // An unfinished string longer than 4096 bytes is dropped without waiting.
    if (buf.size() > kMaxString) {
      *used = buf.size();
      return DecodeStatus::kNotMine;
    }
    if (!timed_out) return DecodeStatus::kPartial;
    // Never ended: it was Alt with that key, and what follows are keys.
    *used = 2;
    out->SetChar(c, kModAlt);
    return DecodeStatus::kComplete;
  }
  if (c == 0x1B) {
    // Esc Esc [ A and the like: a special key with Alt, as older terminals
    // send it. Otherwise the first Esc is a key of its own.
    if (buf.size() == 2 && !timed_out) return DecodeStatus::kPartial;
    if (buf.size() >= 3 && (buf[2] == '[' || buf[2] == 'O')) {
      DecodeStatus st = DecodeEscape(buf.substr(1), timed_out, out, used);
      if (st == DecodeStatus::kPartial) return st;
      ++*used;
      // The extra Esc adds one byte and adds Alt; a mouse report takes no modifier.
      if (st == DecodeStatus::kComplete && out->what != Decoded::What::kMouse) out->mods |= kModAlt;
      return st;
    }
    *used = 1;
    out->SetSpecial(Special::kEsc);
    return DecodeStatus::kComplete;
  }
  // Esc before a key: the key with Alt.
  DecodeStatus st = DecodeOne(buf.substr(1), timed_out, out, used);
  if (st == DecodeStatus::kPartial) return st;
  ++*used;
  if (st == DecodeStatus::kComplete) out->mods |= kModAlt;
  return st;
}

DecodeStatus TerminalInputDecoder::DecodeCsi(std::string_view buf, bool timed_out, Decoded* out,
                                             std::size_t* used) {
  static constexpr std::size_t kMaxLength = 64;
  // Esc [ with nothing after it is read as Alt+[ once the timeout has passed.
  if (buf.size() == 2) {
    if (!timed_out) return DecodeStatus::kPartial;
    *used = 2;
    out->SetChar('[', kModAlt);
    return DecodeStatus::kComplete;
  }
  // Shared handling for an unfinished sequence: wait, or after the timeout drop all that is
  // buffered.
  auto cut = [&]() {
    if (!timed_out) return DecodeStatus::kPartial;
    *used = buf.size();
    return DecodeStatus::kNotMine;
  };
  // The Linux console's F1-F5: Esc [ [ A .. Esc [ [ E.
  if (buf[2] == '[') {
    if (buf.size() < 4) return cut();
    *used = 4;
    if (buf[3] < 'A' || buf[3] > 'E') return DecodeStatus::kNotMine;
    out->SetSpecial(FunctionKey(buf[3] - 'A' + 1));
    return DecodeStatus::kComplete;
  }
  // Old-style mouse report: Esc [ M and three bytes.
  if (buf[2] == 'M') {
    if (buf.size() < 6) return cut();
    *used = 6;
    const int code = static_cast<uint8_t>(buf[3]) - 32;
    const bool release = (code & 3) == 3 && !(code & 64);
    if (!Mouse(code, static_cast<uint8_t>(buf[4]) - 32, static_cast<uint8_t>(buf[5]) - 32,
               !release, out)) {
      return DecodeStatus::kNotMine;
    }
    return DecodeStatus::kComplete;
  }
  // Parameter bytes 0x30 to 0x3F, then intermediates 0x20 to 0x2F, then one final byte 0x40 to
  // 0x7E.
  std::size_t i = 2;
  while (i < buf.size() && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
  const std::size_t params_end = i;
  while (i < buf.size() && buf[i] >= 0x20 && buf[i] <= 0x2F) ++i;
  if (i >= buf.size()) {
    // A sequence still unfinished after 64 bytes is dropped without waiting for the timeout.
    if (buf.size() > kMaxLength) {
      *used = buf.size();
      return DecodeStatus::kNotMine;
    }
    return cut();
  }
  const auto final_byte = static_cast<uint8_t>(buf[i]);
  if (final_byte < 0x40 || final_byte > 0x7E) {
    // Broken off by a byte that no sequence holds: drop what came before it.
    *used = i;
    return DecodeStatus::kNotMine;
  }
  *used = i + 1;
  if (i != params_end) return DecodeStatus::kNotMine;  // intermediates: not a key
  std::string_view params = buf.substr(2, params_end - 2);
  // A '?' prefix marks a reply from the terminal to one of its queries.
  if (!params.empty() && params[0] == '?') return DecodeReply(params.substr(1), final_byte, out);
  // SGR mouse, "CSI < code;x;y M" for a press and m for a release, with exactly three parameters.
  if (!params.empty() && params[0] == '<') {
    if (final_byte != 'M' && final_byte != 'm') return DecodeStatus::kNotMine;
    std::array<int, 4> p;
    int n = 0;
    if (!ParseParams(params.substr(1), &p, &n) || n != 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) {
      return DecodeStatus::kNotMine;
    }
    return Mouse(p[0], p[1], p[2], final_byte == 'M', out) ? DecodeStatus::kComplete
                                                           : DecodeStatus::kNotMine;
  }
  std::array<int, 4> p;
  int n = 0;
  if (!ParseParams(params, &p, &n)) return DecodeStatus::kNotMine;
  // The modifier is the second parameter: "CSI 1;5D" is Left with ModsOf(5) = 4.
  const int mods = ModsOf(p[1]);
  if (auto key = CursorOrFunctionKey(final_byte)) {
    out->SetSpecial(*key, mods);
    return DecodeStatus::kComplete;
  }
  switch (final_byte) {
    // Back-tab always carries Shift.
    case 'Z': out->SetSpecial(Special::kTab, mods | kModShift); return DecodeStatus::kComplete;
    // rxvt's Shift+arrows.
    case 'a': out->SetSpecial(Special::kUp, kModShift); return DecodeStatus::kComplete;
    case 'b': out->SetSpecial(Special::kDown, kModShift); return DecodeStatus::kComplete;
    case 'c': out->SetSpecial(Special::kRight, kModShift); return DecodeStatus::kComplete;
    case 'd': out->SetSpecial(Special::kLeft, kModShift); return DecodeStatus::kComplete;
    case 'u': {
      // A key reported by code point (kitty, fixterms): "CSI code;mods u".
      if (p[0] < 0) return DecodeStatus::kNotMine;
      const int m = ModsOf(p[1]);
      switch (p[0]) {
        case 9: out->SetSpecial(Special::kTab, m); return DecodeStatus::kComplete;
        case 13: out->SetSpecial(Special::kEnter, m); return DecodeStatus::kComplete;
        case 27: out->SetSpecial(Special::kEsc, m); return DecodeStatus::kComplete;
        case 8: case 127: out->SetSpecial(Special::kBackspace, m); return DecodeStatus::kComplete;
        default: break;
      }
      // The keypad's own codes come first, and only then plain characters.
      if (KittyKey(p[0], m, out)) return DecodeStatus::kComplete;
      uint8_t ch = 0;
      // The character must exist in CP852 and not be a control character.
      if (p[0] < 0x20 || p[0] == 0x7F || !UnicodeToCp852(static_cast<char32_t>(p[0]), &ch) ||
          ch < 0x20) {
        return DecodeStatus::kNotMine;
      }
      out->SetChar(ch, m);
      return DecodeStatus::kComplete;
    }
    case '~':
    case '^': {
      // The '^' form carries Ctrl in its final byte.
      const int m = mods | (final_byte == '^' ? kModCtrl : 0);
      switch (p[0]) {
        case 1: case 7: out->SetSpecial(Special::kHome, m); return DecodeStatus::kComplete;
        case 2: out->SetSpecial(Special::kIns, m); return DecodeStatus::kComplete;
        case 3: out->SetSpecial(Special::kDel, m); return DecodeStatus::kComplete;
        case 4: case 8: out->SetSpecial(Special::kEnd, m); return DecodeStatus::kComplete;
        case 5: out->SetSpecial(Special::kPgUp, m); return DecodeStatus::kComplete;
        case 6: out->SetSpecial(Special::kPgDn, m); return DecodeStatus::kComplete;
        // 11 to 15 give F1 to F5 and 17 to 21 give F6 to F10; 16 and 22 are skipped.
        case 11: case 12: case 13: case 14: case 15:
          out->SetSpecial(FunctionKey(p[0] - 10), m);
          return DecodeStatus::kComplete;
        case 17: case 18: case 19: case 20: case 21:
          out->SetSpecial(FunctionKey(p[0] - 11), m);
          return DecodeStatus::kComplete;
        case 23: out->SetSpecial(Special::kF11, m); return DecodeStatus::kComplete;
        case 24: out->SetSpecial(Special::kF12, m); return DecodeStatus::kComplete;
        case 27: {
          // xterm's modifyOtherKeys: "CSI 27;mods;code~".
          if (final_byte != '~' || p[2] < 0) return DecodeStatus::kNotMine;
          // Rebuilt as "CSI code;mods u": "CSI 27;5;13~" becomes "CSI 13;5u", which is Enter with
          // ModsOf(5). The rebuilt string is complete, so timed_out is passed as true and its
          // length is not needed.
          std::string seq = "\x1b[" + std::to_string(p[2]) + ";" + std::to_string(p[1]) + "u";
          std::size_t ignored = 0;
          return DecodeCsi(seq, true, out, &ignored);
        }
        case 200:
          if (final_byte != '~') return DecodeStatus::kNotMine;
          // From here Process passes all input to ProcessPaste until the end marker.
          in_paste_ = true;
          paste_.clear();
          return DecodeStatus::kComplete;  // nothing to deliver until the end
        default: return DecodeStatus::kNotMine;
      }
    }
    default: return DecodeStatus::kNotMine;
  }
}

// Receives the parameters with the '?' removed. The 'u' flags default to 0 when absent; for 'c'
// the first parameter is passed on as it is, -1 if absent.
DecodeStatus TerminalInputDecoder::DecodeReply(std::string_view params, uint8_t final_byte,
                                               Decoded* out) {
  std::array<int, 4> p;
  int n = 0;
  if (!ParseParams(params, &p, &n)) return DecodeStatus::kNotMine;
  if (final_byte == 'u') {
    out->what = Decoded::What::kReply;
    out->reply = TerminalReply{TerminalReply::Kind::kKeyboardFlags, p[0] < 0 ? 0 : p[0]};
    return DecodeStatus::kComplete;
  }
  if (final_byte == 'c') {
    out->what = Decoded::What::kReply;
    out->reply = TerminalReply{TerminalReply::Kind::kDeviceAttributes, p[0]};
    return DecodeStatus::kComplete;
  }
  return DecodeStatus::kNotMine;
}

bool TerminalInputDecoder::KittyKey(int code, int mods, Decoded* out) {
  // The keypad's own codes, from 57399 for its "0" to 57426 for the Del it
  // gives with Num Lock off; "5" without Num Lock (57427) gives nothing.
  static constexpr int kKeypadZero = 57399;
  static constexpr char kChars[] = "0123456789./*";
  // k = code - 57399: 0 to 12 index kChars, e.g. 57413 gives k = 14, which is keypad plus.
  const int k = code - kKeypadZero;
  if (k >= 0 && k < 13) {
    out->SetChar(static_cast<uint8_t>(kChars[k]), mods);
    return true;
  }
  switch (k) {
    case 13: out->SetSpecial(Special::kPadMinus, mods); return true;
    case 14: out->SetSpecial(Special::kPadPlus, mods); return true;
    case 15: out->SetSpecial(Special::kEnter, mods); return true;
    case 16: out->SetChar('=', mods); return true;
    case 17: out->SetChar(',', mods); return true;
    case 18: out->SetSpecial(Special::kLeft, mods); return true;
    case 19: out->SetSpecial(Special::kRight, mods); return true;
    case 20: out->SetSpecial(Special::kUp, mods); return true;
    case 21: out->SetSpecial(Special::kDown, mods); return true;
    case 22: out->SetSpecial(Special::kPgUp, mods); return true;
    case 23: out->SetSpecial(Special::kPgDn, mods); return true;
    case 24: out->SetSpecial(Special::kHome, mods); return true;
    case 25: out->SetSpecial(Special::kEnd, mods); return true;
    case 26: out->SetSpecial(Special::kIns, mods); return true;
    case 27: out->SetSpecial(Special::kDel, mods); return true;
    default: return false;
  }
}

DecodeStatus TerminalInputDecoder::DecodeSs3(std::string_view buf, bool timed_out, Decoded* out,
                                             std::size_t* used) {
  if (buf.size() == 2) {
    if (!timed_out) return DecodeStatus::kPartial;
    *used = 2;
    out->SetChar('O', kModAlt);
    return DecodeStatus::kComplete;
  }
  std::size_t i = 2;
  while (i < buf.size() && (IsDigit(static_cast<uint8_t>(buf[i])) || buf[i] == ';')) ++i;
  if (i >= buf.size()) {
    // Waits for up to 16 bytes unless the timeout has passed; after that, or past that length,
    // everything buffered is dropped.
    if (!timed_out && buf.size() < 16) return DecodeStatus::kPartial;
    *used = buf.size();
    return DecodeStatus::kNotMine;
  }
  const auto final_byte = static_cast<uint8_t>(buf[i]);
  if (final_byte < 0x40 || final_byte > 0x7E) {
    if (i == 2) {
      // Not a sequence after all: Alt+Shift+O followed by another key.
      *used = 2;
      out->SetChar('O', kModAlt);
      return DecodeStatus::kComplete;
    }
    *used = i;
    return DecodeStatus::kNotMine;
  }
  *used = i + 1;
  // Some terminals put the modifier right after "O" ("Esc O 5 A"), others as
  // a second parameter.
  std::array<int, 4> p;
  int n = 0;
  ParseParams(buf.substr(2, i - 2), &p, &n);
  // "Esc O 5 A" gives n = 1 and uses p[0] = 5; "Esc O 1;5 A" gives n = 2 and uses p[1] = 5. Either
  // way the result is Up with ModsOf(5).
  const int mods = ModsOf(n >= 2 ? p[1] : p[0]);
  if (auto key = CursorOrFunctionKey(final_byte)) {
    out->SetSpecial(*key, mods);
    return DecodeStatus::kComplete;
  }
  switch (final_byte) {
    case 'M': out->SetSpecial(Special::kEnter, mods); return DecodeStatus::kComplete;
    case 'k': out->SetSpecial(Special::kPadPlus, mods); return DecodeStatus::kComplete;
    case 'm': out->SetSpecial(Special::kPadMinus, mods); return DecodeStatus::kComplete;
    case 'j': out->SetChar('*', mods); return DecodeStatus::kComplete;
    case 'o': out->SetChar('/', mods); return DecodeStatus::kComplete;
    case 'l': out->SetChar(',', mods); return DecodeStatus::kComplete;
    case 'n': out->SetChar('.', mods); return DecodeStatus::kComplete;
    case 'X': out->SetChar('=', mods); return DecodeStatus::kComplete;
    // rxvt's Ctrl+arrows.
    case 'a': out->SetSpecial(Special::kUp, kModCtrl); return DecodeStatus::kComplete;
    case 'b': out->SetSpecial(Special::kDown, kModCtrl); return DecodeStatus::kComplete;
    case 'c': out->SetSpecial(Special::kRight, kModCtrl); return DecodeStatus::kComplete;
    case 'd': out->SetSpecial(Special::kLeft, kModCtrl); return DecodeStatus::kComplete;
    default: break;
  }
  // Application keypad digits: 'p' to 'y' give '0' to '9', e.g. 'r' gives '2'.
  if (final_byte >= 'p' && final_byte <= 'y') {
    out->SetChar(static_cast<uint8_t>('0' + final_byte - 'p'), mods);
    return DecodeStatus::kComplete;
  }
  return DecodeStatus::kNotMine;
}

bool TerminalInputDecoder::Mouse(int code, int x, int y, bool press, Decoded* out) {
  // Reports with bit 64 or 128 set are ignored entirely.
  if (code & (64 | 128)) return false;  // wheel and extra buttons
  const int button = code & 3;
  const bool motion = code & 32;
  if (!motion) {
    // Button 0 maps to bit 1 and button 2 to bit 2; the middle button (1) gets no bit.
    const uint8_t bit = button == 0 ? 1 : button == 2 ? 2 : 0;
    if (press) {
      if (bit == 0) return false;  // middle button
      buttons_down_ |= bit;
    } else {
      // An old-style release (button 3) names no button, so it clears them all; an SGR release
      // clears only its own bit.
      buttons_down_ = button == 3 ? 0 : static_cast<uint8_t>(buttons_down_ & ~bit);
    }
  }
  const int col = x - 1, row = y - 1;
  // A report outside the mouse_cols_ by mouse_rows_ area is dropped, though any button state
  // change above has already been kept.
  if (col < 0 || row < 0 || col >= mouse_cols_ || row >= mouse_rows_) return false;
  out->what = Decoded::What::kMouse;
  // Only a press carries buttons; releases and motion report 0. E.g. "CSI < 0;5;3M" gives buttons
  // 1, column 4, row 2.
  out->mouse.buttons = press && !motion ? buttons_down_ : 0;
  out->mouse.column = col;
  out->mouse.row = row;
  return true;
}

}  // namespace qz
