/*
 * Diverts a run's changes away from the real disk. While a space is open, each write, create,
 * rename, removal or new directory is recorded as a node keyed by a path key taken against the
 * directory current at Begin. File contents go into numbered backing copies inside a locked
 * temporary directory. Reads of untouched files, and anything inside pass-through directories, go
 * straight to the inner file system. Lookups merge real entries with the nodes, so the run sees
 * its own changes. Changes lists what the run did in order of first change, Settle keeps chosen
 * nodes and drops the rest, and End removes the space.
 */
#include "platform/preview_file_system.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/name_match.h"
#include "platform/path_key.h"

namespace qz {

namespace {

constexpr char kSpacePrefix[] = "~qzpodglad";
constexpr char kLockName[] = "blokada";
constexpr std::size_t kCopyBlock = 64 * 1024;
// Every entry type but the volume label, so a probe finds files and directories alike.
constexpr uint8_t kEveryEntry = attr::kAnyFile & ~attr::kVolumeId;

bool ValidNewName(TextView name) {
  if (name.empty()) return false;
  for (char ch : name) {
    auto c = static_cast<uint8_t>(ch);
    // Control characters, DEL and wildcards cannot name a new entry; every other byte, CP852
    // letters included, passes.
    if (c < 0x20 || c == 0x7F || ch == '*' || ch == '?') return false;
  }
  return true;
}

bool IsMissing(int e) {
  return e == dos::kFileNotFound || e == dos::kPathNotFound || e == dos::kNoMoreFiles;
}

// The entry `path` names, found by an exact search: kFileNotFound when a
// search that worked did not find it, kPathNotFound when its directory is
// missing.
int Probe(FileSystem& fs, const Text& path, DirEntry* out) {
  std::vector<DirEntry> found;
  int e = fs.Find(path, kEveryEntry, &found);
  // An exact search that finds nothing gives kNoMoreFiles, which becomes kFileNotFound so callers
  // can treat it like a failed open.
  if (e == dos::kNoMoreFiles || (e == dos::kOk && found.empty())) return dos::kFileNotFound;
  if (e != dos::kOk) return e;
  *out = found.front();
  return dos::kOk;
}

// The key of `name` in the directory of key `dir_key`.
Text ChildKey(const Text& dir_key, const Text& name) {
  // A separator is added only when the directory key lacks one, so a root key ending in a
  // separator gets no second one.
  return PathKey(!dir_key.empty() && dir_key.back() == kPathSep ? dir_key + name
                                                                  : dir_key + kPathSep + name);
}

// `path` with its last component spelled `name` (as the disk holds it).
Text WithLastName(const Text& path, const Text& name) {
  // Trailing separators are skipped and not kept; e.g. "old/2019k880.1" with name "2019K880.1"
  // gives "old/2019K880.1".
  std::size_t end = path.size();
  while (end > 0 && IsPathSep(path[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !IsPathSep(path[start - 1])) --start;
  return path.substr(0, start) + name;
}

// Copies what is left of `src` from its start into `dst`.
int CopyAll(File& src, File& dst) {
  if (int e = src.Seek(0)) return e;
  std::vector<uint8_t> block(kCopyBlock);
  for (;;) {
    std::size_t got = 0;
    if (int e = src.Read(block.data(), block.size(), &got)) return e;
    // A read of zero bytes marks the end of the source.
    if (got == 0) return dos::kOk;
    if (int e = dst.Write(block.data(), got)) return e;
  }
}

}  // namespace

/// A file of the space, opened by the run. It tells its node when the run
/// changes it, and takes its byte-range locks on the real original (when
/// there is one), where other programs would see them.
class PreviewFileSystem::PreviewFile : public File {
 public:
  PreviewFile(PreviewFileSystem& owner, NodePtr node, std::unique_ptr<File> backing,
              std::unique_ptr<File> real)
      : owner_(owner), node_(std::move(node)), backing_(std::move(backing)), real_(std::move(real)) {}
  // A file dropped without Close still releases its backing and the real original.
  ~PreviewFile() override {
    if (backing_) Close();
  }

  int Read(void* buf, std::size_t n, std::size_t* got) override {
    if (!backing_) return dos::kInvalidHandle;
    int e = backing_->Read(buf, n, got);
    Locate(e, *got);
    return e;
  }
  int Write(const void* buf, std::size_t n) override {
    if (!backing_) return dos::kInvalidHandle;
    Changing();
    int e = backing_->Write(buf, n);
    Locate(e, n);
    return e;
  }
  int Seek(uint64_t pos) override {
    if (!backing_) return dos::kInvalidHandle;
    int e = backing_->Seek(pos);
    // After a failed seek the backing's own position is read back, since it may or may not have
    // moved.
    if (e == dos::kOk) pos_ = pos; else backing_->Tell(&pos_);
    return e;
  }
  int Tell(uint64_t* pos) override { return backing_ ? backing_->Tell(pos) : dos::kInvalidHandle; }
  int Size(uint64_t* size) override { return backing_ ? backing_->Size(size) : dos::kInvalidHandle; }
  int Truncate() override {
    if (!backing_) return dos::kInvalidHandle;
    Changing();
    return backing_->Truncate();
  }
  int Flush() override { return backing_ ? backing_->Flush() : dos::kInvalidHandle; }
  int Publish() override { return backing_ ? backing_->Publish() : dos::kInvalidHandle; }
  int Lock(uint32_t off, uint32_t len) override {
    if (!backing_) return dos::kInvalidHandle;
    // Locks go to the real original when there is one, so other programs locking the real file are
    // held off; files made in the run lock their backing.
    return real_ ? real_->Lock(off, len) : backing_->Lock(off, len);
  }
  int Unlock(uint32_t off, uint32_t len) override {
    if (!backing_) return dos::kInvalidHandle;
    return real_ ? real_->Unlock(off, len) : backing_->Unlock(off, len);
  }
  int Close() override {
    if (!backing_) return dos::kInvalidHandle;
    // The real original is closed first; only the backing's close error is returned.
    if (real_) real_->Close();
    real_.reset();
    int e = backing_->Close();
    backing_.reset();
    return e;
  }

 private:
  void Changing() {
    node_->changed = true;
    // A write or truncate starting before the original end replaces old bytes; e.g. with old_size
    // 100 a write at 100 only appends, while one at 50 sets replaced and Changes reports an
    // overwrite.
    if (node_->was_real && pos_ < node_->old_size) node_->replaced = true;
    owner_.Touch(*node_);
  }
  void Locate(int e, std::size_t moved) {
    if (e == dos::kOk) {
      pos_ += moved;
    } else {
      backing_->Tell(&pos_);
    }
  }

  PreviewFileSystem& owner_;
  NodePtr node_;
  std::unique_ptr<File> backing_;
  std::unique_ptr<File> real_;
  // Kept alongside the backing's own position so Changing can tell an overwrite from an append.
  uint64_t pos_ = 0;
};

PreviewFileSystem::PreviewFileSystem(FileSystem& inner) : inner_(inner) {}

PreviewFileSystem::~PreviewFileSystem() { End(); }

int PreviewFileSystem::Begin(const Text& temp_dir) {
  // A second Begin while a space is open is refused.
  if (diverting()) return dos::kAccessDenied;
  // Every key is computed against this directory, taken once here.
  if (int e = inner_.CurrentDir(&cwd_)) return e;
  Text base = temp_dir;
  if (!base.empty() && !IsPathSep(base.back())) base += kPathSep;
  // Spaces left by runs that ended without End are removed before a new number is chosen.
  SweepDeadSpaces(base);
  Text dir;
  // Numbers are tried from 1 up; kFileExists or kAccessDenied moves on to the next, any other
  // error ends Begin, and past 9999 it gives up with kFileExists.
  for (int n = 1;; ++n) {
    if (n > 9999) return dos::kFileExists;
    dir = base + kSpacePrefix + std::to_string(n);
    int e = inner_.MakeDir(dir);
    if (e == dos::kOk) break;
    if (e != dos::kFileExists && e != dos::kAccessDenied) return e;
  }
  std::unique_ptr<File> lock;
  int e = inner_.Create(dir + kPathSep + kLockName, &lock);
  // The lock on byte 0 is held for the whole run; SweepDeadSpaces in another process treats a
  // space whose lock it can take as abandoned.
  if (e == dos::kOk) e = lock->Lock(0, 1);
  if (e != dos::kOk) {
    if (lock) lock->Close();
    // RemoveSpace expects the trailing separator.
    RemoveSpace(dir + kPathSep);
    return e;
  }
  space_lock_ = std::move(lock);
  space_ = dir + kPathSep;
  return dos::kOk;
}

int PreviewFileSystem::End() {
  if (space_.empty()) return dos::kOk;
  // Dropping the nodes first leaves none pointing at a backing that is about to be removed.
  nodes_.clear();
  if (space_lock_) space_lock_->Close();
  space_lock_.reset();
  int e = RemoveSpace(space_);
  space_.clear();
  return e;
}

// Removes each entry of `dir`, which ends with a separator, then the directory itself, carrying on
// after failures and returning the first error; a missing or empty listing is not an error.
int PreviewFileSystem::RemoveSpace(const Text& dir) {
  std::vector<DirEntry> found;
  int first = dos::kOk;
  int e = inner_.Find(dir + "*", kEveryEntry, &found);
  if (e != dos::kOk && !IsMissing(e)) first = e;
  for (const DirEntry& entry : found) {
    e = inner_.Remove(dir + entry.name);
    if (e != dos::kOk && first == dos::kOk) first = e;
  }
  // The trailing separator is cut off for RemoveDir.
  e = inner_.RemoveDir(dir.substr(0, dir.size() - 1));
  if (e != dos::kOk && first == dos::kOk) first = e;
  return first;
}

void PreviewFileSystem::SweepDeadSpaces(const Text& temp_dir) {
  std::vector<DirEntry> found;
  // No match or a failed search leaves nothing to sweep.
  if (inner_.Find(temp_dir + kSpacePrefix + "*", attr::kDirectory, &found) != dos::kOk) return;
  for (const DirEntry& entry : found) {
    if ((entry.attributes & attr::kDirectory) == 0) continue;
    const Text dir = temp_dir + entry.name + kPathSep;
    // A space whose lock can be had has no owner any more.
    std::unique_ptr<File> lock;
    // A lock file that cannot be opened leaves its space alone.
    if (inner_.Open(dir + kLockName, Access::kReadWrite, Sharing::kDenyNone, &lock) != dos::kOk) continue;
    bool dead = lock->Lock(0, 1) == dos::kOk;
    lock->Close();
    if (dead) RemoveSpace(dir);
  }
}

// Any operation whose key lies within a pass-through directory goes straight to the inner file
// system.
void PreviewFileSystem::PassThrough(const Text& dir) { pass_through_.push_back(Key(dir)); }

Text PreviewFileSystem::Key(const Text& path) const { return PathKeyFrom(cwd_, path); }

bool PreviewFileSystem::IsPassThrough(const Text& key) const { return KeyWithinAny(key, pass_through_); }

PreviewFileSystem::NodePtr PreviewFileSystem::NodeAt(const Text& key) const {
  auto it = nodes_.find(key);
  return it == nodes_.end() ? nullptr : it->second;
}

void PreviewFileSystem::Put(const Text& key, NodePtr node) {
  nodes_[key] = std::move(node);
}

void PreviewFileSystem::Drop(const Text& key) {
  nodes_.erase(key);
}

// Only the first change sets the order; later changes keep it, so Changes lists nodes by first
// change.
void PreviewFileSystem::Touch(Node& node) {
  if (node.order != 0) return;
  node.order = ++order_;
}

bool PreviewFileSystem::DirExists(const Text& key) {
  if (NodePtr n = NodeAt(key)) return n->kind == Node::kDir;
  if (ParentKey(key) == key) return true;  // a root
  DirEntry found;
  // Otherwise the disk answers; a file at that path is not a directory.
  return Probe(inner_, key, &found) == dos::kOk && (found.attributes & attr::kDirectory) != 0;
}

// Backings are named by number inside the space; number 0 means a node has no backing.
Text PreviewFileSystem::BackingPath(int backing) const { return space_ + std::to_string(backing); }

int PreviewFileSystem::NewBacking(int* backing, std::unique_ptr<File>* out) {
  *backing = ++backings_;
  return inner_.Create(BackingPath(*backing), out);
}

uint64_t PreviewFileSystem::SizeOf(const Node& node) {
  DirEntry found;
  // A node without a backing still has its content at `alias`, the real file a rename moved; a
  // file not found counts as size 0.
  const Text file = node.backing == 0 ? node.alias : BackingPath(node.backing);
  return Probe(inner_, file, &found) == dos::kOk ? found.size : 0;
}

int PreviewFileSystem::HoldReal(const Text& path, Sharing sharing, std::unique_ptr<File>* out) {
  out->reset();
  // Opened with the run's sharing mode, so another program's deny mode refuses the run as it would
  // on disk.
  int e = inner_.Open(path, Access::kRead, sharing, out);
  // Only another program's share mode matters here; a real original that
  // is gone or unreadable changes nothing for the space.
  if (e == dos::kSharingViolation) return e;
  if (e != dos::kOk) out->reset();
  return dos::kOk;
}

int PreviewFileSystem::Open(const Text& path, Access access, Sharing sharing,
                            std::unique_ptr<File>* out) {
  out->reset();
  // Outside a space, and in pass-through directories, every call goes to the inner file system
  // unchanged.
  if (!diverting()) return inner_.Open(path, access, sharing, out);
  const Text key = Key(path);
  if (IsPassThrough(key)) return inner_.Open(path, access, sharing, out);
  NodePtr node = NodeAt(key);
  std::unique_ptr<File> real;
  if (node == nullptr) {
    // Reading an untouched file needs no node and no copy.
    if (access == Access::kRead) return inner_.Open(path, access, sharing, out);
    // A real file about to change: its copy in the space takes its place.
    if (int e = inner_.Open(path, Access::kRead, sharing, &real)) return e;
    auto fresh = std::make_shared<Node>();
    DirEntry found;
    // The last component keeps the disk's own spelling, so Changes reports the name as stored.
    fresh->name = Probe(inner_, path, &found) == dos::kOk ? WithLastName(path, found.name) : path;
    fresh->was_real = true;
    std::unique_ptr<File> copy;
    int e = real->Size(&fresh->old_size);
    // Each step runs only if the one before worked, the copy's close error counts too, and a
    // failed copy removes its backing and stores no node.
    if (e == dos::kOk) e = NewBacking(&fresh->backing, &copy);
    if (e == dos::kOk) e = CopyAll(*real, *copy);
    if (copy) {
      int c = copy->Close();
      if (e == dos::kOk) e = c;
    }
    if (e != dos::kOk) {
      if (fresh->backing != 0) inner_.Remove(BackingPath(fresh->backing));
      return e;
    }
    // The node gets no order here: opening for writing is not yet a change, and the first Write or
    // Truncate touches it.
    Put(key, fresh);
    node = fresh;
  } else if (node->kind == Node::kGone) {
    return dos::kFileNotFound;
  } else if (node->kind == Node::kDir) {
    return dos::kAccessDenied;
  } else {
    // A real file renamed in the run but not yet written is still read at its old path; the first
    // write copies it into a backing and drops the alias.
    if (node->backing == 0) {
      if (access == Access::kRead) return inner_.Open(node->alias, access, sharing, out);
      std::unique_ptr<File> src;
      std::unique_ptr<File> copy;
      int backing = 0;
      int e = inner_.Open(node->alias, Access::kRead, sharing, &src);
      if (e == dos::kOk) e = NewBacking(&backing, &copy);
      if (e == dos::kOk) e = CopyAll(*src, *copy);
      if (copy) {
        int c = copy->Close();
        if (e == dos::kOk) e = c;
      }
      if (e != dos::kOk) {
        if (backing != 0) inner_.Remove(BackingPath(backing));
        return e;
      }
      node->backing = backing;
      node->alias.clear();
    }
    // For an original, the real file is reopened to honour other programs' deny modes and to carry
    // locks; HoldReal ignores a gone or unreadable original.
    if (node->was_real) {
      if (int e = HoldReal(path, sharing, &real)) return e;
    }
  }
  std::unique_ptr<File> backing;
  // The backing is opened with the run's own access and sharing, so handles of the run exclude
  // each other there.
  if (int e = inner_.Open(BackingPath(node->backing), access, sharing, &backing)) return e;
  *out = std::make_unique<PreviewFile>(*this, node, std::move(backing), std::move(real));
  return dos::kOk;
}

int PreviewFileSystem::Create(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  if (!diverting()) return inner_.Create(path, out);
  const Text key = Key(path);
  if (IsPassThrough(key)) return inner_.Create(path, out);
  NodePtr node = NodeAt(key);
  std::unique_ptr<File> real;
  // A directory, whether made in the run or on disk, cannot be created over.
  if (node != nullptr && node->kind == Node::kDir) return dos::kAccessDenied;
  if (node == nullptr) {
    DirEntry found;
    int e = Probe(inner_, path, &found);
    node = std::make_shared<Node>();
    if (e == dos::kOk) {
      if (found.attributes & attr::kDirectory) return dos::kAccessDenied;
      node->was_real = true;
      node->old_size = found.size;
      node->name = WithLastName(path, found.name);
    } else if (!IsMissing(e)) {
      return e;
    }
  }
  // Only new names, or names the run removed, are checked; an existing original keeps its name.
  if (!node->was_real || node->kind == Node::kGone) {
    if (!ValidNewName(LastName(path))) return dos::kInvalidName;
    if (!DirExists(ParentKey(key))) return dos::kPathNotFound;
  }
  if (node->was_real) {
    if (int e = HoldReal(path, Sharing::kDenyNone, &real)) return e;
  }
  std::unique_ptr<File> backing;
  // A node that already has a backing truncates it by creating it again rather than taking a new
  // number.
  int e = node->backing == 0 ? NewBacking(&node->backing, &backing)
                             : inner_.Create(BackingPath(node->backing), &backing);
  if (e != dos::kOk) return e;
  // A fresh node enters the map only after its backing exists, so a failure leaves no trace.
  if (NodeAt(key) == nullptr) Put(key, node);
  node->kind = Node::kFile;
  node->alias.clear();
  node->changed = true;
  // Creating over an original replaces all its bytes, so Changes reports an overwrite, even when
  // the run had removed it first.
  if (node->was_real) node->replaced = true;
  if (node->name.empty()) node->name = path;
  Touch(*node);
  *out = std::make_unique<PreviewFile>(*this, node, std::move(backing), std::move(real));
  return dos::kOk;
}

int PreviewFileSystem::CreateNew(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  if (!diverting()) return inner_.CreateNew(path, out);
  const Text key = Key(path);
  if (IsPassThrough(key)) return inner_.CreateNew(path, out);
  // A name the run removed counts as free; one it made, or one on disk, does not.
  if (NodePtr node = NodeAt(key); node != nullptr) {
    if (node->kind != Node::kGone) return dos::kFileExists;
  } else {
    DirEntry found;
    int e = Probe(inner_, path, &found);
    if (e == dos::kOk) return dos::kFileExists;
    if (!IsMissing(e)) return e;
  }
  return Create(path, out);
}

int PreviewFileSystem::Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) {
  out->clear();
  if (!diverting()) return inner_.Find(pattern, attributes, out);
  // The directory part ends at the last separator; with none, the pattern names an entry of the
  // directory current at Begin.
  std::size_t sep = pattern.size();
  while (sep > 0 && !IsPathSep(pattern[sep - 1])) --sep;
  const Text name = pattern.substr(sep);
  const Text dir_key = sep == 0 ? PathKey(cwd_) : Key(pattern.substr(0, sep));
  if (IsPassThrough(dir_key)) return inner_.Find(pattern, attributes, out);
  const uint8_t optional = attr::kHidden | attr::kSystem | attr::kDirectory;
  auto entry_of = [&](const Node& n, DirEntry* e) {
    e->name = LastName(n.name);
    e->attributes = n.kind == Node::kDir ? attr::kDirectory : attr::kArchive;
    // Sizes beyond 32 bits are reported as 0xFFFFFFFF.
    e->size = n.kind == Node::kDir ? 0 : static_cast<uint32_t>(std::min<uint64_t>(SizeOf(n), 0xFFFFFFFFu));
    // Entries with a hidden, system or directory bit the caller did not ask for are left out; e.g.
    // a directory node is skipped unless `attributes` has kDirectory.
    return (e->attributes & optional & ~attributes) == 0;
  };
  NodePtr dir = NodeAt(dir_key);
  if (dir != nullptr && dir->kind != Node::kDir) return dos::kPathNotFound;
  // A directory made in the run has nothing on disk to search.
  const bool real_dir = dir == nullptr || dir->was_real;
  const bool wild = name.find_first_of("*?") != Text::npos;
  // A plain name is answered by its node alone when one exists, otherwise by the disk.
  if (!wild && !name.empty()) {
    if (NodePtr n = NodeAt(ChildKey(dir_key, name))) {
      DirEntry e;
      if (n->kind == Node::kGone || !entry_of(*n, &e)) return dos::kNoMoreFiles;
      out->push_back(std::move(e));
      return dos::kOk;
    }
    if (!real_dir) return dos::kNoMoreFiles;
    return inner_.Find(pattern, attributes, out);
  }
  std::vector<DirEntry> real;
  if (real_dir) {
    int e = inner_.Find(pattern, attributes, &real);
    if (e != dos::kOk && e != dos::kNoMoreFiles) return e;
  }
  // Real entries that any node stands for, removed ones included, are left to that node.
  for (DirEntry& e : real) {
    if (NodeAt(ChildKey(dir_key, e.name)) == nullptr) out->push_back(std::move(e));
  }
  if (!name.empty()) {
    // The nodes below the directory sort together, right after it.
    const Text below = dir_key.back() == kPathSep ? dir_key : dir_key + kPathSep;
    for (auto it = nodes_.lower_bound(below); it != nodes_.end() && it->first.starts_with(below); ++it) {
      // Deeper nodes share the prefix too; only direct children of the directory are listed.
      if (ParentKey(it->first) != dir_key) continue;
      const Node& n = *it->second;
      DirEntry e;
      if (n.kind == Node::kGone || !MatchNamePattern(name, LastName(n.name)) || !entry_of(n, &e)) continue;
      out->push_back(std::move(e));
    }
  }
  // Real and diverted entries are merged in byte order of their names.
  std::sort(out->begin(), out->end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out->empty() ? dos::kNoMoreFiles : dos::kOk;
}

int PreviewFileSystem::Rename(const Text& from, const Text& to) {
  if (!diverting()) return inner_.Rename(from, to);
  const Text from_key = Key(from);
  const Text to_key = Key(to);
  const bool pass_from = IsPassThrough(from_key);
  // A rename crossing the border of a pass-through directory is refused.
  if (pass_from != IsPassThrough(to_key)) return dos::kAccessDenied;
  if (pass_from) return inner_.Rename(from, to);
  NodePtr source = NodeAt(from_key);
  uint64_t size = 0;
  if (source != nullptr) {
    if (source->kind == Node::kGone) return dos::kFileNotFound;
    // Directories cannot be renamed while diverting, whether made in the run or real.
    if (source->kind == Node::kDir) return dos::kAccessDenied;
  } else {
    DirEntry found;
    if (int e = Probe(inner_, from, &found)) return e;
    if (found.attributes & attr::kDirectory) return dos::kAccessDenied;
    size = found.size;
  }
  // With equal keys the target is the source itself, so no target checks are made and the rename
  // at most changes spelling.
  if (from_key != to_key) {
    NodePtr target = NodeAt(to_key);
    if (target != nullptr) {
      if (target->kind != Node::kGone) return dos::kFileExists;
    } else {
      DirEntry found;
      int e = Probe(inner_, to, &found);
      if (e == dos::kOk) return dos::kFileExists;
      if (!IsMissing(e)) return e;
    }
    if (!ValidNewName(LastName(to))) return dos::kInvalidName;
    if (!DirExists(ParentKey(to_key))) return dos::kPathNotFound;
  }
  NodePtr moved = source;
  if (moved == nullptr) {
    moved = std::make_shared<Node>();
    // An untouched real file keeps its content at the old path through `alias`; nothing is copied
    // until it is written.
    moved->alias = from;
    moved->old_size = size;
    moved->renamed_from = from;
  } else if (moved->renamed_from.empty() && moved->was_real) {
    moved->renamed_from = moved->name;
  }
  const bool left_real = source == nullptr || source->was_real;
  moved->name = to;
  // At a new key the node no longer stands for a real file there.
  moved->was_real = from_key == to_key && left_real;
  Touch(*moved);
  if (from_key == to_key) {
    Put(to_key, moved);
    return dos::kOk;
  }
  Drop(from_key);
  Put(to_key, moved);
  // The old name of a real file is marked gone and moved, so Changes reports the rename instead of
  // a removal; a file made in the run leaves nothing behind.
  if (left_real) {
    auto gone = std::make_shared<Node>();
    gone->kind = Node::kGone;
    gone->name = from;
    gone->was_real = true;
    gone->moved = true;
    gone->old_size = source != nullptr ? source->old_size : size;
    Touch(*gone);
    Put(from_key, gone);
  }
  return dos::kOk;
}

int PreviewFileSystem::Remove(const Text& path) {
  if (!diverting()) return inner_.Remove(path);
  const Text key = Key(path);
  if (IsPassThrough(key)) return inner_.Remove(path);
  NodePtr node = NodeAt(key);
  if (node != nullptr) {
    if (node->kind == Node::kGone) return dos::kFileNotFound;
    if (node->kind == Node::kDir) return dos::kAccessDenied;
    // The backing is deleted at once; the node itself stays only if it stands for a real file.
    if (node->backing != 0) inner_.Remove(BackingPath(node->backing));
    node->backing = 0;
    node->alias.clear();
    if (!node->renamed_from.empty()) {
      // The file it was renamed from is now simply gone.
      if (NodePtr first = NodeAt(Key(node->renamed_from))) first->moved = false;
    }
    if (node->was_real) {
      node->kind = Node::kGone;
      Touch(*node);
    } else {
      // A file made in the run and removed again leaves no change to report.
      Drop(key);
    }
    return dos::kOk;
  }
  DirEntry found;
  if (int e = Probe(inner_, path, &found)) return e;
  // Real directories and read-only files cannot be removed.
  if (found.attributes & (attr::kDirectory | attr::kReadOnly)) return dos::kAccessDenied;
  auto gone = std::make_shared<Node>();
  gone->kind = Node::kGone;
  gone->name = path;
  gone->was_real = true;
  gone->old_size = found.size;
  Touch(*gone);
  Put(key, gone);
  return dos::kOk;
}

int PreviewFileSystem::MakeDir(const Text& path) {
  if (!diverting()) return inner_.MakeDir(path);
  const Text key = Key(path);
  if (IsPassThrough(key)) return inner_.MakeDir(path);
  NodePtr node = NodeAt(key);
  if (node != nullptr && node->kind != Node::kGone) return dos::kFileExists;
  if (node == nullptr) {
    DirEntry found;
    int e = Probe(inner_, path, &found);
    if (e == dos::kOk) return dos::kFileExists;
    if (!IsMissing(e)) return e;
  }
  if (!ValidNewName(LastName(path))) return dos::kInvalidName;
  if (!DirExists(ParentKey(key))) return dos::kPathNotFound;
  // A node left by a removal is reused, so the key keeps its first change order.
  if (node == nullptr) {
    node = std::make_shared<Node>();
    Put(key, node);
  }
  node->kind = Node::kDir;
  node->name = path;
  Touch(*node);
  return dos::kOk;
}

int PreviewFileSystem::RemoveDir(const Text& path) {
  if (!diverting()) return inner_.RemoveDir(path);
  const Text key = Key(path);
  if (IsPassThrough(key)) return inner_.RemoveDir(path);
  NodePtr node = NodeAt(key);
  if (node != nullptr && node->kind == Node::kGone) return dos::kPathNotFound;
  if (node != nullptr && node->kind == Node::kFile) return dos::kAccessDenied;
  if (node == nullptr) {
    DirEntry found;
    // A missing directory is reported as kPathNotFound.
    if (int e = Probe(inner_, path, &found)) return e == dos::kFileNotFound ? dos::kPathNotFound : e;
    if ((found.attributes & attr::kDirectory) == 0) return dos::kAccessDenied;
  }
  std::vector<DirEntry> inside;
  // Emptiness is judged through this object's own Find, so files made in the run count and files
  // it removed do not.
  int e = Find(key + kPathSep + "*", kEveryEntry, &inside);
  if (e == dos::kOk) return dos::kDirNotEmpty;
  if (e != dos::kNoMoreFiles) return e;
  // A directory made in the run is simply forgotten.
  if (node != nullptr && !node->was_real) {
    Drop(key);
    return dos::kOk;
  }
  if (node == nullptr) {
    node = std::make_shared<Node>();
    node->was_real = true;
    Put(key, node);
  }
  node->kind = Node::kGone;
  node->name = path;
  Touch(*node);
  return dos::kOk;
}

int PreviewFileSystem::CurrentDir(Text* out) { return inner_.CurrentDir(out); }

// Lists each node the run touched, in order of first change, and what became of it.
std::vector<PreviewChange> PreviewFileSystem::Changes() {
  std::vector<NodePtr> touched;
  for (const auto& [key, node] : nodes_) {
    if (node->order != 0) touched.push_back(node);
  }
  std::sort(touched.begin(), touched.end(),
            [](const NodePtr& a, const NodePtr& b) { return a->order < b->order; });
  std::vector<PreviewChange> out;
  for (const NodePtr& n : touched) {
    PreviewChange c;
    c.path = n->name;
    c.old_size = n->old_size;
    switch (n->kind) {
      case Node::kDir:
        // Only directories the run made are reported.
        if (n->was_real) continue;
        c.kind = PreviewChange::kMadeDir;
        break;
      case Node::kGone:
        // A removed original is reported unless a rename moved it away; its new node reports that
        // rename.
        if (!n->was_real || n->moved) continue;
        c.kind = PreviewChange::kRemoved;
        break;
      case Node::kFile:
        c.new_size = SizeOf(*n);
        // A rename comes first; otherwise creation, then overwrite, then append is chosen, and an
        // original that was opened but never changed is left out.
        if (!n->renamed_from.empty()) {
          c.kind = PreviewChange::kRenamed;
          c.from = n->renamed_from;
        } else if (!n->was_real) {
          c.kind = PreviewChange::kCreated;
        } else if (n->replaced) {
          c.kind = PreviewChange::kOverwritten;
        } else if (n->changed) {
          c.kind = PreviewChange::kAppended;
        } else {
          continue;
        }
        break;
    }
    out.push_back(std::move(c));
  }
  return out;
}

// Keeps the nodes of the paths in `keep`, drops every other node together with its backing, and
// returns the changes of the dropped ones.
std::vector<PreviewChange> PreviewFileSystem::Settle(const std::vector<Text>& keep) {
  std::vector<Text> kept;
  for (const Text& path : keep) kept.push_back(Key(path));
  std::vector<PreviewChange> all = Changes();
  std::vector<PreviewChange> out;
  for (PreviewChange& c : all) {
    if (std::find(kept.begin(), kept.end(), Key(c.path)) == kept.end()) out.push_back(std::move(c));
  }
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (std::find(kept.begin(), kept.end(), it->first) != kept.end()) {
      ++it;
      continue;
    }
    // Backings go with their nodes; errors from removing them are ignored.
    if (it->second->backing != 0) inner_.Remove(BackingPath(it->second->backing));
    it = nodes_.erase(it);
  }
  return out;
}

}  // namespace qz
