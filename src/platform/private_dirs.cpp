/*
 * Keeps a bounded list of directories, each with the names known in it, matched without regard to
 * case by folding each character with FoldNameChar. Each entry stores the folded name for
 * comparison and the name as it is on disk for the caller. Add registers a directory, replacing
 * any entry for it or below it. AddName and RemoveName edit a directory's names, and Find tells
 * whether a directory is tracked and, if it is, whether a name is in it. Directory paths are
 * compared exactly once trailing separators are stripped.
 */
#include "platform/private_dirs.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/name_match.h"

namespace qz {

namespace {

// Strips trailing separators but keeps at least one character, so "a//" becomes "a" and a lone
// separator stays as it is.
std::string_view WithoutSeparator(std::string_view dir) {
  while (dir.size() > 1 && dir.back() == kPathSep) dir.remove_suffix(1);
  return dir;
}

Text Folded(TextView name) {
  Text out(name);
  for (char& c : out) c = static_cast<char>(FoldNameChar(static_cast<uint8_t>(c)));
  return out;
}

// Only `name` is folded here; `folded` must already be folded, as Entry::folded is by AddName.
bool SameFolded(TextView folded, TextView name) {
  if (folded.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (static_cast<uint8_t>(folded[i]) != FoldNameChar(static_cast<uint8_t>(name[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int PrivateDirs::Index(std::string_view dir) const {
  dir = WithoutSeparator(dir);
  // The newest first: lookups go to the directory made last.
  for (std::size_t i = dirs_.size(); i-- > 0;) {
    if (dirs_[i].path == dir) return static_cast<int>(i);
  }
  return -1;
}

const PrivateDirs::Entry* PrivateDirs::FindEntry(const Dir& d, TextView name) const {
  for (const Entry& e : d.names) {
    if (SameFolded(e.folded, name)) return &e;
  }
  return nullptr;
}

void PrivateDirs::Add(std::string_view dir) {
  dir = WithoutSeparator(dir);
  // Forgetting first drops an older entry for the same path and any below it, so each path is
  // tracked once and a re-added directory starts with no names.
  Forget(dir);
  // When the list is full, the oldest directory is dropped to make room.
  if (dirs_.size() >= kMaxDirs) dirs_.erase(dirs_.begin());
  dirs_.push_back(Dir{std::string(dir), {}});
}

PrivateDirs::Lookup PrivateDirs::Find(std::string_view dir, TextView name,
                                      std::string* on_disk) const {
  int i = Index(dir);
  // An untracked directory gives kNotPrivate, which differs from a tracked one that lacks the name
  // (kAbsent).
  if (i < 0) return Lookup::kNotPrivate;
  const Entry* e = FindEntry(dirs_[static_cast<std::size_t>(i)], name);
  if (e == nullptr) return Lookup::kAbsent;
  *on_disk = e->on_disk;
  return Lookup::kPresent;
}

void PrivateDirs::AddName(std::string_view dir, TextView name, std::string_view on_disk) {
  int i = Index(dir);
  if (i < 0) return;
  Dir& d = dirs_[static_cast<std::size_t>(i)];
  // A name already present, in any case, keeps its first on-disk spelling.
  if (FindEntry(d, name) != nullptr) return;
  d.names.push_back(Entry{Folded(name), std::string(on_disk)});
}

void PrivateDirs::RemoveName(std::string_view dir, TextView name) {
  int i = Index(dir);
  if (i < 0) return;
  std::vector<Entry>& names = dirs_[static_cast<std::size_t>(i)].names;
  names.erase(std::remove_if(names.begin(), names.end(),
                             [name](const Entry& e) { return SameFolded(e.folded, name); }),
              names.end());
}

void PrivateDirs::Forget(std::string_view path) {
  path = WithoutSeparator(path);
  dirs_.erase(std::remove_if(dirs_.begin(), dirs_.end(),
                             [path](const Dir& d) {
                               std::string_view p = d.path;
                               // A directory matches when it is `path` or lies below it: for
                               // a<sep>b, a<sep>b<sep>c matches but a<sep>bc does not; when `path`
                               // ends with kPathSep, as a lone separator does, every longer path
                               // starting with it matches.
                               return p == path ||
                                      (p.size() > path.size() && p.substr(0, path.size()) == path &&
                                       (p[path.size()] == kPathSep || path.back() == kPathSep));
                             }),
              dirs_.end());
}

}  // namespace qz
