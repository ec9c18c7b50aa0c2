/*
 * Interprets field layout tables: ApplyMoves carries each move from a source record into a target
 * record, shifted by base offsets for repeated blocks, and PassTextsInPlace reruns the text pass
 * over the kPass fields of one record.
 */
#include "text/record_moves.h"

#include "text/format.h"
#include "text/text_pass.h"

namespace qz {

void ApplyMoves(ConstBytes in, Bytes out, std::span<const FieldMove> moves, std::size_t in_base,
                std::size_t out_base) {
  for (const FieldMove& m : moves) {
    std::size_t src = in_base + m.src;
    std::size_t dst = out_base + m.dst;
    switch (m.kind) {
      case FieldMove::kBytes:
        CopyBytes(out, dst, in, src, m.size);
        break;
      case FieldMove::kText:
        PutText(out, dst, m.dst_max, GetText(in, src, m.size), m.tail);
        break;
      case FieldMove::kPass:
        PutText(out, dst, m.dst_max, PassText(GetText(in, src, m.size)), m.tail);
        break;
      case FieldMove::kByte:
        // For kByte and kWord, src holds the value itself, so in_base is not added and no source
        // bytes are read.
        PutU8(out, out_base + m.dst, static_cast<uint8_t>(m.src));
        break;
      case FieldMove::kWord:
        PutU16(out, out_base + m.dst, m.src);
        break;
      case FieldMove::kCents:
        PutReal(out, dst, CentsToAmount(GetI32(in, src)));
        break;
    }
  }
}

void PassTextsInPlace(Bytes rec, std::span<const FieldMove> moves, std::size_t base) {
  for (const FieldMove& m : moves) {
    if (m.kind != FieldMove::kPass) continue;
    std::size_t off = base + m.src;
    // GetText returns its own copy before PutText writes, so reading and rewriting the same field
    // cannot overlap.
    PutText(rec, off, m.dst_max, PassText(GetText(rec, off, m.size)), TextTail::Keep);
  }
}

}  // namespace qz
