#ifndef QZ_PLATFORM_PRIVATE_DIRS_H_
#define QZ_PLATFORM_PRIVATE_DIRS_H_

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace qz {

/// The directories that this process made and alone writes into for a
/// while (a firm's new directory while the firm is converted), with every
/// name it put in them. A file system backend keeps one, so that a name
/// looked up in such a directory needs neither a directory listing (to find
/// it in another letter case) nor even a look at the disk: a name the
/// record does not hold in any letter case is not there.
///
/// Directories are keys as the backend spells them on disk (a trailing
/// separator does not count); names are CP852 and compare without regard to
/// case, each kept with its spelling on disk. A directory the record does
/// not hold is simply not known: the backend then lists it as always, so
/// forgetting is always safe. Only the most recent few directories are
/// kept, so the memory does not grow with the number of firms.
class PrivateDirs {
 public:
  enum class Lookup {
    kNotPrivate,  ///< the directory is not held: list it
    kAbsent,      ///< no name of the directory equals it, in any case
    kPresent,     ///< it is there, spelled as `*on_disk` says
  };

  /// `dir` was just made by this process and is private: empty, and
  /// written by this process alone until `Forget`.
  void Add(std::string_view dir);
  bool Holds(std::string_view dir) const { return Index(dir) >= 0; }
  bool empty() const { return dirs_.empty(); }
  Lookup Find(std::string_view dir, TextView name, std::string* on_disk) const;
  /// `name` (spelled `on_disk` there) now exists in `dir`.
  void AddName(std::string_view dir, TextView name, std::string_view on_disk);
  /// `name` no longer exists in `dir`.
  void RemoveName(std::string_view dir, TextView name);
  /// Forgets `path` and every private directory below it.
  void Forget(std::string_view path);

  /// How many directories are kept at most (the oldest goes first).
  static constexpr std::size_t kMaxDirs = 8;

 private:
  struct Entry {
    Text folded;  ///< the name, each letter folded to its capital
    std::string on_disk;
  };
  struct Dir {
    std::string path;
    std::vector<Entry> names;
  };
  int Index(std::string_view dir) const;
  const Entry* FindEntry(const Dir& d, TextView name) const;

  std::vector<Dir> dirs_;  ///< oldest first
};

}  // namespace qz

#endif  // QZ_PLATFORM_PRIVATE_DIRS_H_
