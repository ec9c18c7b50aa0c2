#include "transfer/ledger_convert.h"

#include "copy/checked_search.h"
#include "platform/clock.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "text/format.h"
#include "text/record_moves.h"
#include "transfer/ledger_amounts.h"
#include "transfer/staff_state.h"
#include "transfer/transfer_context.h"

namespace qz {

namespace {

constexpr std::size_t kOldEntrySize = 400;
constexpr std::size_t kNewEntrySize = 1024;
constexpr std::size_t kRepaymentSize = 48;

// Texts of the old layout; each may hold at most as many characters as fit
// before the next field.
constexpr FieldMove kFirstText = SameText(32, 22);
constexpr FieldMove kLogText = SameText(55, 18);
constexpr FieldMove kText148 = SameText(148, 36);
constexpr FieldMove kExtraText = SameText(185, 51);
// The three texts of the old layout that the new one holds in wider fields;
// each is stored over its field (the new part of the record is still zero).
constexpr FieldMove kWidenedTexts[] = {KeepTail(TextTo(74, 36, 449, 128)),
                                       KeepTail(TextTo(111, 36, 578, 128)),
                                       KeepTail(TextTo(148, 36, 707, 80))};
// The repayment's document number, passed in place.
constexpr FieldMove kRepaymentTexts[] = {Pass(17, 12)};

Text Get(ConstBytes rec, const FieldMove& f) { return GetText(rec, f.src, f.size); }

// `text` followed by blanks up to `len` characters; a longer text is kept whole.
Text PadNotCut(Text text, std::size_t len) {
  if (text.size() < len) text.append(len - text.size(), ' ');
  return text;
}

}  // namespace

bool StartLedgerFile(TransferContext& ctx, const Text& target, uint16_t rec_size,
                     bool append_to_target) {
  // Converted entries are numbered in the order they are written to their
  // target file. The number left by the last record copy would give every
  // entry of the run the same number, so each target file gets its own
  // sequence, continuing after the entries already there when appending.
  uint32_t existing = 0;
  if (append_to_target && !ctx.copy_env.copy.replace_targets && rec_size != 0) {
    if (!CheckedFileSize(ctx, target, &existing)) return false;
    existing /= rec_size;
  }
  ctx.staff.next_ledger_entry = existing + 1;
  return true;
}

bool ConvertLedgerEntry(TransferContext& ctx, ConstBytes in, Bytes out) {
  FillBytes(out, 0, kNewEntrySize, 0);
  CopyBytes(out, 0, in, 0, kOldEntrySize);

  ctx.log.Write("RUR=" + DateToText(GetDate(out, 18)) + " " + PadNotCut(Get(out, kLogText), 10) +
                " " + Get(out, kText148));
  if (FlagSet(GetU16(out, 30), 2)) {
    ctx.log.Line(" SKREŚLONY"_cp);
    if (ctx.run.options.slow_mode) {
      ctx.log.SlowPause();
    } else if (ctx.run.options.pause_per_firm) {
      ctx.log.WaitKey();
    }
    return false;
  }

  Text first = Get(out, kFirstText);
  Text extra = Get(out, kExtraText);
  if (!extra.empty() && extra.front() == '^') {
    first += extra.substr(1);
  } else if (!extra.empty()) {
    PutText(out, 788, 40, extra);
  }
  PutText(out, 400, 48, first);
  ApplyMoves(out, out, kWidenedTexts);

  if (Low7(GetU8(out, 242)) == 21) {
    PutU8(out, 242, 15);
    PutU16(out, 243, 2);
  }
  PutU8(out, 367, '[');
  PutU8(out, 861, 3);
  PutU32(out, 862, PackedNow(ctx.clock));
  if (ctx.firm.vat_by_proportion && InProportionColumns(Low7(GetU8(out, 242)))) {
    PutU16(out, 344, ctx.firm.vat_proportion);
  }
  PutU32(out, 0, ctx.staff.next_ledger_entry++);
  RecomputeLedgerAmounts(out);
  ctx.log.Line(".ok");
  return true;
}

bool ConvertRepayment(TransferContext& ctx, ConstBytes in, Bytes out) {
  CopyBytes(out, 0, in, 0, kRepaymentSize);
  PassTextsInPlace(out, kRepaymentTexts);
  ctx.log.Write("SP= dnia:" + DateToText(GetDate(out, 5)) + " dok:" + GetText(out, 17, 12));
  return true;
}

}  // namespace qz
