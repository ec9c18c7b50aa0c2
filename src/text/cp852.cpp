/*
 * Converts between CP852 bytes and UTF-8 or UTF-16 using the header's byte-to-code-point table. A
 * reverse table is built once on first use so the other direction can be looked up directly. Every
 * byte has a code point, so encoding never fails. Decoding turns anything without a byte into the
 * caller's replacement character.
 */
#include "text/cp852.h"

namespace qz {

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three bytes cover code points up to 0xFFFF; for example, 0x2591 gives E2 96 91.
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// Reverse lookup built once from the table above.
struct ReverseTable {
  // The table is indexed by code point. Every entry of kCp852ToUnicode is below 0x2600, so each of
  // the 256 bytes gets a slot. present is needed because byte 0 also maps to code point 0, so a
  // zero in bytes cannot mean "no entry".
  std::array<uint8_t, 0x2600> bytes{};
  std::array<bool, 0x2600> present{};
  ReverseTable() {
    for (int i = 0; i < 256; ++i) {
      char32_t c = kCp852ToUnicode[i];
      if (c < bytes.size()) {
        bytes[c] = static_cast<uint8_t>(i);
        present[c] = true;
      }
    }
  }
};

const ReverseTable& Reverse() {
  static const ReverseTable table;
  return table;
}

}  // namespace

Text Utf8ToCp852(std::string_view utf8, char replacement) {
  Text out;
  out.reserve(utf8.size());
  const ReverseTable& rev = Reverse();
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    // n is the length of the sequence. When it is 0 the input is malformed, and only one byte is
    // skipped so decoding picks up again at the next byte.
    int n = DecodeUtf8(utf8, i, &cp);
    if (n == 0) {
      out.push_back(replacement);
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(n);
    if (cp < rev.bytes.size() && rev.present[cp]) {
      out.push_back(static_cast<char>(rev.bytes[cp]));
    } else {
      // A code point missing from the reverse table can still be a control-range screen glyph,
      // such as U+263A, which UnicodeToCp852 maps to 0x01.
      uint8_t b = 0;
      out.push_back(UnicodeToCp852(cp, &b) ? static_cast<char>(b) : replacement);
    }
  }
  return out;
}

std::string Cp852ToUtf8(TextView text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (unsigned char b : text) AppendUtf8(kCp852ToUnicode[b], &out);
  return out;
}

std::string Cp852GlyphsToUtf8(TextView text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (unsigned char b : text) AppendUtf8(Cp852Glyph(b), &out);
  return out;
}

std::u16string Cp852ToUtf16(TextView text) {
  std::u16string out;
  out.reserve(text.size());
  // Every character of the code page lies in the Basic Multilingual Plane.
  for (unsigned char b : text) out.push_back(static_cast<char16_t>(kCp852ToUnicode[b]));
  return out;
}

Text Utf16ToCp852(std::u16string_view utf16, char replacement) {
  Text out;
  out.reserve(utf16.size());
  const ReverseTable& rev = Reverse();
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char16_t c = utf16[i];
    // Any surrogate gives one replacement. A valid high-low pair is consumed whole, so it yields a
    // single replacement rather than two.
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A pair stands for one character beyond the code page.
      if (c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) ++i;
      out.push_back(replacement);
    } else if (c < rev.bytes.size() && rev.present[c]) {
      out.push_back(static_cast<char>(rev.bytes[c]));
    } else {
      // Unlike Utf8ToCp852, there is no UnicodeToCp852 fallback here, so a control-range screen
      // glyph such as U+263A becomes the replacement.
      out.push_back(replacement);
    }
  }
  return out;
}

}  // namespace qz
