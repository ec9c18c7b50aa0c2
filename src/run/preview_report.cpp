/*
 * Turns the changes a dry run would make into report lines: one line per change with its sizes, a
 * summary per section and totals. PreviewSectionLines adds each change to a PreviewTally that
 * callers can sum with Add and pass to the summary and total lines. Paths are shown relative to
 * the new or old data root.
 */
#include "run/preview_report.h"

#include <algorithm>

#include "platform/name_match.h"
#include "platform/path_key.h"
#include "text/cp852.h"

namespace qz {

namespace {

Text Bytes(uint64_t n) {
  // Groups of three digits, as the office reads amounts.
  Text digits = std::to_string(n);
  Text out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes before each digit that has a multiple of three digits after it: 1234567 gives
    // "1 234 567 B".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out + " B";
}

bool Within(const Text& path, const Text& root) {
  // A path is within a root only when the root is non-empty, the path is strictly longer and it
  // starts with the root in any letter case.
  return !root.empty() && path.size() > root.size() &&
         SameNameNoCase(TextView(path).substr(0, root.size()), root);
}

Text Heading(const PreviewSection& s) {
  // An empty firm name marks the section of global data.
  if (s.firm_name.empty()) return "Dane globalne:";
  return "Firma " + s.firm_name + " (katalog " + s.firm_dir + "):";
}

}  // namespace

void PreviewTally::Add(const PreviewTally& t) {
  made += t.made;
  overwritten += t.overwritten;
  appended += t.appended;
  renamed += t.renamed;
  removed += t.removed;
  dirs += t.dirs;
  listed += t.listed;
  made_bytes += t.made_bytes;
  written_bytes += t.written_bytes;
}

Text PreviewPaths::operator()(const Text& path) const {
  // The new root is tried first; old paths get "(2018) ", others stay whole.
  if (Within(path, new_)) return path.substr(new_.size());
  if (Within(path, old_)) return "(2018) " + path.substr(old_.size());
  return path;
}

std::vector<Text> PreviewSectionLines(const PreviewSection& section,
                                      const std::vector<PreviewChange>& changes,
                                      const PreviewPaths& show, const Text& list,
                                      PreviewTally* tally) {
  // The firm list itself is not reported as a change; its line comes at the end when the section
  // adds the firm.
  const Text list_key = PathKey(list);
  std::vector<Text> lines;
  lines.push_back(Heading(section));
  // Counts are added to what *tally already holds, never reset here.
  for (const PreviewChange& c : changes) {
    if (PathKey(c.path) == list_key) continue;
    switch (c.kind) {
      case PreviewChange::kMadeDir:
        lines.push_back("  założy katalog  "_cp + show(c.path));
        ++tally->dirs;
        break;
      case PreviewChange::kCreated:
        lines.push_back("  utworzy   "_cp + show(c.path) + "  (" + Bytes(c.new_size) + ")");
        ++tally->made;
        tally->made_bytes += c.new_size;
        break;
      case PreviewChange::kOverwritten:
        lines.push_back("  zastąpi   "_cp + show(c.path) + "  (" + Bytes(c.old_size) + " -> " +
                        Bytes(c.new_size) + ")");
        ++tally->overwritten;
        // An overwrite counts the full new size as written.
        tally->written_bytes += c.new_size;
        break;
      case PreviewChange::kAppended: {
        // Only growth counts: 100 to 150 bytes adds 50, and min keeps a shrunken file at 0 instead
        // of wrapping.
        const uint64_t added = c.new_size - std::min(c.new_size, c.old_size);
        lines.push_back("  dopisze   "_cp + show(c.path) + "  (+" + Bytes(added) + ", " +
                        Bytes(c.old_size) + " -> " + Bytes(c.new_size) + ")");
        ++tally->appended;
        tally->written_bytes += added;
        break;
      }
      case PreviewChange::kRenamed:
        // A rename shows only the new name and counts no bytes.
        lines.push_back("  zmieni nazwę "_cp + show(c.from) + " na " + LastName(c.path) + "  (" +
                        Bytes(c.new_size) + ")");
        ++tally->renamed;
        break;
      case PreviewChange::kRemoved:
        lines.push_back("  usunie    "_cp + show(c.path) + "  (" + Bytes(c.old_size) + ")");
        ++tally->removed;
        break;
    }
  }
  if (section.listed) {
    lines.push_back("  dopisze firmę do listy firm "_cp + show(list));
    ++tally->listed;
  }
  // Only the heading means the section changes nothing.
  if (lines.size() == 1) lines.push_back("  bez zmian");
  return lines;
}

std::vector<Text> PreviewSummaryLines(const PreviewSection& section, const PreviewTally& t) {
  Text head = Heading(section);
  if (section.listed) head += " dopisze ją do listy firm"_cp;
  // The section summary leaves out directories; the totals include them.
  return {head, "  utworzy "_cp + std::to_string(t.made) + " (" + Bytes(t.made_bytes) + "), zastąpi "_cp +
                    std::to_string(t.overwritten) + ", dopisze do "_cp + std::to_string(t.appended) +
                    ", zmieni nazwę "_cp + std::to_string(t.renamed) + ", usunie "_cp +
                    std::to_string(t.removed)};
}

Text PreviewReportHeading() { return "PODGLĄD - tak zmieniłby dane prawdziwy przebieg:"_cp; }

std::vector<Text> PreviewTotalLines(const PreviewTally& t) {
  return {"Razem: utworzy "_cp + std::to_string(t.made) + " plików ("_cp + Bytes(t.made_bytes) +
              "), zastąpi "_cp + std::to_string(t.overwritten) + ", dopisze do "_cp +
              std::to_string(t.appended) + ",",
          "       zmieni nazwę "_cp + std::to_string(t.renamed) + ", usunie "_cp +
              std::to_string(t.removed) + ", założy katalogów "_cp + std::to_string(t.dirs) + ";",
          "       firm dopisanych do listy firm: "_cp + std::to_string(t.listed) +
              ". W danych nic nie zostało zmienione."_cp};
}

}  // namespace qz
