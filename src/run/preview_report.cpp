#include "run/preview_report.h"

#include <cstdio>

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
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out + " B";
}

class Shower {
 public:
  Shower(const Text& old_root, const Text& new_root) : old_(old_root), new_(new_root) {}
  Text operator()(const Text& path) const {
    if (Within(path, new_)) return path.substr(new_.size());
    if (Within(path, old_)) return "(2018) " + path.substr(old_.size());
    return path;
  }

 private:
  static bool Within(const Text& path, const Text& root) {
    return !root.empty() && path.size() > root.size() &&
           SameNameNoCase(TextView(path).substr(0, root.size()), root);
  }
  Text old_;
  Text new_;
};

}  // namespace

std::vector<Text> PreviewReport(const std::vector<PreviewChange>& changes,
                                const std::vector<PreviewSection>& sections, const Text& old_root,
                                const Text& new_root, const Text& list) {
  const Shower show(old_root, new_root);
  const Text list_key = PathKey(list);
  std::vector<Text> out;
  out.push_back("PODGLĄD - tak zmieniłby dane prawdziwy przebieg:"_cp);
  int made = 0, overwritten = 0, appended = 0, renamed = 0, removed = 0, dirs = 0, firms = 0;
  uint64_t made_bytes = 0;
  const std::size_t count = std::max<std::size_t>(sections.size(), 1);
  for (std::size_t s = 0; s < count; ++s) {
    const PreviewSection* section = s < sections.size() ? &sections[s] : nullptr;
    std::vector<Text> lines;
    for (const PreviewChange& c : changes) {
      if (static_cast<std::size_t>(c.section) != s) continue;
      if (PathKey(c.path) == list_key) continue;
      switch (c.kind) {
        case PreviewChange::kMadeDir:
          lines.push_back("  założy katalog  "_cp + show(c.path));
          ++dirs;
          break;
        case PreviewChange::kCreated:
          lines.push_back("  utworzy   "_cp + show(c.path) + "  (" + Bytes(c.new_size) + ")");
          ++made;
          made_bytes += c.new_size;
          break;
        case PreviewChange::kOverwritten:
          lines.push_back("  zastąpi   "_cp + show(c.path) + "  (" + Bytes(c.old_size) + " -> " +
                          Bytes(c.new_size) + ")");
          ++overwritten;
          break;
        case PreviewChange::kAppended:
          lines.push_back("  dopisze   "_cp + show(c.path) + "  (+" + Bytes(c.new_size - std::min(c.new_size, c.old_size)) +
                          ", " + Bytes(c.old_size) + " -> " + Bytes(c.new_size) + ")");
          ++appended;
          break;
        case PreviewChange::kRenamed:
          lines.push_back("  zmieni nazwę "_cp + show(c.from) + " na " + LastName(c.path) + "  (" +
                          Bytes(c.new_size) + ")");
          ++renamed;
          break;
        case PreviewChange::kRemoved:
          lines.push_back("  usunie    "_cp + show(c.path) + "  (" + Bytes(c.old_size) + ")");
          ++removed;
          break;
      }
    }
    if (section != nullptr && section->listed) {
      lines.push_back("  dopisze firmę do listy firm "_cp + show(list));
      ++firms;
    }
    if (section == nullptr || section->firm_name.empty()) {
      if (lines.empty()) continue;
      out.push_back("Dane globalne:");
    } else {
      out.push_back("Firma " + section->firm_name + " (katalog " + section->firm_dir + "):");
      if (lines.empty()) lines.push_back("  bez zmian");
    }
    out.insert(out.end(), lines.begin(), lines.end());
  }
  out.push_back("Razem: utworzy "_cp + std::to_string(made) + " plików ("_cp + Bytes(made_bytes) +
                "), zastąpi "_cp + std::to_string(overwritten) + ", dopisze do "_cp +
                std::to_string(appended) + ",");
  out.push_back("       zmieni nazwę "_cp + std::to_string(renamed) + ", usunie "_cp +
                std::to_string(removed) + ", założy katalogów "_cp + std::to_string(dirs) + ";");
  out.push_back("       firm dopisanych do listy firm: "_cp + std::to_string(firms) +
                ". W danych nic nie zostało zmienione."_cp);
  return out;
}

}  // namespace qz
