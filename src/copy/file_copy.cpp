/*
 * Copies whole files: text files line by line with an optional filter, and binary files in buffer
 * loads with an optional conversion of each block. Each copy passes the gate first and skips a
 * missing or empty source. Before replacing a target that holds data, it asks through
 * AskOverwrite, unless replace_targets is set. A target counts as copied only when every read,
 * write and close of it succeeded.
 */
#include "copy/file_copy.h"

#include <memory>
#include <string>
#include <vector>

#include "copy/buffered_file.h"
#include "copy/checked_search.h"
#include "copy/copy_env.h"
#include "copy/copy_support.h"
#include "copy/text_file.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "text/text_pass.h"
#include "ui/log_answer.h"

namespace qz {

using copy_detail::BetweenFiles;
using copy_detail::HeldNote;
using copy_detail::LogFailure;

namespace {

// The unit that the block conversion sees inside each buffer load.
constexpr std::size_t kBlockSize = 2048;

}  // namespace

bool AskOverwrite(CopyEnv& ctx, const Text& target) {
  int32_t& answer = ctx.copy.overwrite_answer;
  // A sticky answer decides without asking: +1 keeps the target, -1 overwrites it.
  if (answer != 0) return answer == 1;
  ProgressLog& log = ctx.log;
  log.SetColour(log_colour::kError);
  log.Line("Stwierdzono obecność pliku "_cp + target);
  log.SetColour(log_colour::kWarning);
  log.Line(" W-wykonaj kopiownie (zastępując) [A-i wszystkie następne]  "_cp);
  log.Line(" Z-zostaw plik                    [N-i wszystkie następne] ?"_cp);
  log.SetColour(log_colour::kBright);
  log.Write("---->  Z(n)/W(a)"_cp);
  char key = AskLogKey(log, {{'W', "zastąp plik"_cp},
                             {'Z', "zostaw plik"},
                             {'A', "zastąp ten i wszystkie następne"_cp},
                             {'N', "zostaw ten i wszystkie następne"_cp}});
  log.SetColour(log_colour::kNormal);
  log.Line("");
  // Only W and A overwrite; Z, N and any other key keep the target. A and N also store their
  // answer for the rest of the run.
  switch (key) {
    case 'A':
      answer = -1;
      return false;
    case 'N':
      answer = 1;
      return true;
    case 'W':
      return false;
    default:
      return true;
  }
}

void CopyTextFile(CopyEnv& ctx, const Text& src, const Text& dst, const LineFilter& filter) {
  BetweenFiles(ctx);
  uint32_t size = 0;
  // A failed search, or a missing or empty source, skips the file with nothing counted.
  if (!CheckedFileSize(ctx, src, &size) || size == 0) return;
  // The size is counted before the open, so a source that then fails to open still adds to
  // source_bytes.
  ctx.copy.tally.source_bytes += size;
  std::unique_ptr<TextReader> in;
  if (TextReader::Open(ctx.fs, src, &in) != dos::kOk) {
    LogFailure(ctx, "Błąd otwarcia pliku "_cp + src, src, true);
    return;
  }
  uint32_t existing = 0;
  // A target that could not be searched is skipped rather than taken as missing, so nothing is
  // overwritten unasked.
  if (!CheckedFileSize(ctx, dst, &existing)) {
    in->Close();
    return;
  }
  const bool replaces = existing > 0;
  // With replace_targets set, a target that holds data is overwritten without the question but is
  // still counted as overwritten.
  if (replaces && !ctx.copy.replace_targets && AskOverwrite(ctx, dst)) {
    ++ctx.copy.tally.kept;
    in->Close();
    return;
  }
  std::unique_ptr<TextWriter> out;
  if (int err = TextWriter::Create(ctx.fs, dst, &out)) {
    LogFailure(ctx, "Błąd utworzenia pliku "_cp + dst + HeldNote(err), dst, true);
    in->Close();
    return;
  }
  // This is counted only once the target exists, so a failed create counts as neither kept nor
  // overwritten.
  if (replaces) ++ctx.copy.tally.overwritten;
  ctx.log.SetColour(log_colour::kCopying);
  ctx.log.Line("Kopiuję plik "_cp + src);
  ctx.log.SetColour(log_colour::kNormal);

  Text line;
  bool read_failed = false;
  bool write_failed = false;
  for (;;) {
    int err = in->ReadLine(&line);
    if (err == dos::kHandleEof) break;
    if (err != dos::kOk) {
      LogFailure(ctx, "Błąd odczytu z pliku "_cp + src, src, false);
      read_failed = true;
      break;
    }
    // The filter sees the line as PassText returns it.
    line = PassText(line);
    bool keep = filter ? filter(line) : true;
    if (!keep) continue;
    // A filter may lengthen the line; the file keeps lines of at most 255.
    if (line.size() > kMaxTextLine) line.resize(kMaxTextLine);
    if (out->WriteLine(line) != dos::kOk) {
      write_failed = true;
      break;
    }
  }
  // Lines still in the buffer are written here; their failure is a write
  // failure like any other.
  if (!write_failed && out->Flush() != dos::kOk) write_failed = true;
  if (write_failed) LogFailure(ctx, "Błąd zapisu do pliku "_cp + dst, dst, false);
  in->Close();
  // A target that did not close may not hold what was written.
  if (out->Close() != dos::kOk && !write_failed) {
    LogFailure(ctx, "Błąd zamknięcia zbioru "_cp + dst, dst, true);
    write_failed = true;
  }
  // After a read or write failure, the target stays with whatever was written, but it is not
  // counted.
  if (!read_failed && !write_failed) ++ctx.copy.tally.copied;
}

void CopyWholeText(CopyEnv& ctx, const Text& src, const Text& dst) {
  CopyTextFile(ctx, src, dst, nullptr);
}

bool CopyBinaryFile(CopyEnv& ctx, const Text& src, const Text& dst, bool convert) {
  BetweenFiles(ctx);
  uint32_t size = 0;
  if (!CheckedFileSize(ctx, src, &size)) return false;
  // An empty source counts as success, with nothing copied or counted; only failures return false.
  if (size == 0) return true;
  ctx.copy.tally.source_bytes += size;
  uint32_t existing = 0;
  if (!CheckedFileSize(ctx, dst, &existing)) return false;
  const bool replaces = existing > 0;
  if (replaces && !ctx.copy.replace_targets && AskOverwrite(ctx, dst)) {
    ++ctx.copy.tally.kept;
    return true;
  }
  std::unique_ptr<File> in_file;
  // The source is opened with kDenyNone sharing, so other programs may keep it open.
  if (ctx.fs.Open(src, Access::kRead, Sharing::kDenyNone, &in_file) != dos::kOk) {
    LogFailure(ctx, "Błąd otwarcia pliku "_cp + src, src, true);
    return false;
  }
  std::unique_ptr<File> out_file;
  if (int err = ctx.fs.Create(dst, &out_file)) {
    in_file->Close();
    LogFailure(ctx, "Błąd Utworzenia pliku "_cp + dst + HeldNote(err), dst, true);
    return false;
  }
  if (replaces) ++ctx.copy.tally.overwritten;
  ctx.log.SetColour(log_colour::kCopying);
  ctx.log.Line("Kopiuję "_cp + src + "  " + std::to_string(size) + " bytów..."_cp);
  ctx.log.SetColour(log_colour::kNormal);

  // Whole buffer loads are read and written at once; the block conversion
  // still sees one 2048-byte block at a time. A regular file gives less
  // than asked for only at its end, so the blocks are those of a copy that
  // reads 2048 bytes at a time.
  std::vector<uint8_t> chunk(kIoBufferSize);
  bool copied = true;
  for (;;) {
    std::size_t n = 0;
    if (in_file->Read(chunk.data(), chunk.size(), &n) != dos::kOk) {
      LogFailure(ctx, "Błąd odczytu danych z pliku "_cp + src, src, true);
      copied = false;
      break;
    }
    if (n == 0) break;
    if (convert) {
      // Example: a final load of 5000 bytes is converted as blocks of 2048, 2048 and 904 bytes.
      for (std::size_t off = 0; off < n; off += kBlockSize) {
        std::size_t len = n - off < kBlockSize ? n - off : kBlockSize;
        NoBlockConversion(len, Bytes(chunk.data() + off, len));
      }
    }
    if (out_file->Write(chunk.data(), n) != dos::kOk) {
      LogFailure(ctx, "Błąd zapisu danych do pliku "_cp + dst, dst, true);
      copied = false;
      break;
    }
  }

  bool result = copied;
  // A failed close of the source is logged but does not change the result, since its data was
  // already read.
  if (in_file->Close() != dos::kOk) {
    LogFailure(ctx, "Błąd zamknięcia zbioru "_cp + src, src, true);
  }
  if (out_file->Close() != dos::kOk) {
    LogFailure(ctx, "Błąd zamknięcia zbioru "_cp + dst, dst, true);
    result = false;
  }
  if (result) ++ctx.copy.tally.copied;
  ctx.log.SlowPause();
  return result;
}

// The whole-file binary form always runs the block conversion, while CopyWholeText copies every
// line with no filter.
void CopyWholeBinary(CopyEnv& ctx, const Text& src, const Text& dst) {
  CopyBinaryFile(ctx, src, dst, true);
}

}  // namespace qz
