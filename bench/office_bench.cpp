// The whole-run benchmark: generates a large office, then times in turns
// the floor (reading the old installation and writing a tree of the new
// one's shape and sizes, without and with a final sync), `cp -r` of the old
// installation, the program run headless on the key script, the real
// program inside tmux at 80 x 25 driven by the same keys, and optionally
// the same two of a reference build; reports the ratios, the peak memory of
// the program and the bytes it wrote to the terminal, and checks that the
// reference converts the office to the same bytes.
//
//   office_bench run [scale] [rounds] [directory] [program]
//                    [--reference bench program]     the benchmark
//   office_bench generate scale directory             only the office
//   office_bench headless old new bin [nosync]        one headless run
//   office_bench floor old new shape none|end|dir     one run of the floor
//   office_bench scaling rounds firms... [--reference bench]
//                                                     time per firm, small firms
//   office_bench shape new shape                      the shape of an office
//   office_bench compare new1 new2                    two converted offices
//   office_bench warm megabytes                       touch memory, then free it
//   office_bench measure result fifo -- program args  (used inside tmux)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/heap_tuning.h"
#include "support/office_generator.h"
#include "support/office_run.h"

#ifndef QZ_PROGRAM
#define QZ_PROGRAM "qz18-19"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

double CpuSeconds(const rusage& ru) {
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

/// One child process: wall and processor seconds, peak resident memory and
/// exit status.
struct ChildRun {
  double wall = 0;
  double cpu = 0;
  long max_rss_kb = 0;
  int status = -1;  ///< exit code, or -1 when killed by a signal
};

ChildRun RunChild(const std::vector<std::string>& args, const std::string& stdout_file = "") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Clock::time_point start = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (!stdout_file.empty()) {
      int fd = ::open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) ::dup2(fd, 1);
    }
    ::execvp(argv[0], argv.data());
    std::perror(argv[0]);
    ::_exit(127);
  }
  int st = 0;
  rusage ru{};
  ::wait4(pid, &st, 0, &ru);
  ChildRun r;
  r.wall = Seconds(start);
  r.cpu = CpuSeconds(ru);
  r.max_rss_kb = ru.ru_maxrss;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string SelfPath() {
  return fs::read_symlink("/proc/self/exe").string();
}

uint64_t TreeBytes(const fs::path& root) {
  uint64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) total += e.file_size();
  }
  return total;
}

void FreshDir(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

void Sync() { ::sync(); }

// ---- memory the host has backed -------------------------------------------

// On a virtual machine whose host takes back the guest's free memory (free
// page reporting hands back what stays free for about two seconds), the
// first write into such memory faults on the host: copying a file's data
// into the page cache then costs several times as much (measured here: 1 GB
// written in 0.2 s into memory freed just before, 1.1 to 1.9 s into memory
// freed five seconds before). How much of it a contender meets depends on
// what ran before it and on how long the sync took, so single runs swung by
// several times. Touching enough memory in a child just before each run,
// and so freeing it a moment before, gives every contender memory the host
// has already backed, as a machine without such a host always has.

/// What the kernel counts as available for new allocations, in bytes.
uint64_t AvailableBytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  std::string unit;
  while (in >> key >> kb >> unit) {
    if (key == "MemAvailable:") return kb * 1024;
  }
  return 0;
}

/// Touches every page of `mb` MiB, then exits (and so frees them).
int Warm(uint64_t mb) {
  std::size_t bytes = static_cast<std::size_t>(mb) << 20;
  char* p = static_cast<char*>(std::malloc(bytes));
  if (p == nullptr) return 1;
  for (std::size_t i = 0; i < bytes; i += 4096) p[i] = 1;
  int sum = 0;
  for (std::size_t i = 0; i < bytes; i += 1 << 20) sum += p[i];
  std::free(p);
  return sum > 0 ? 0 : 1;
}

// ---- the measuring wrapper run inside tmux --------------------------------

// Waits for the go signal on `fifo`, runs the program as a child on this
// terminal and writes "status wall cpu maxrss_kb" to `result`.
int Measure(const std::string& result, const std::string& fifo, std::vector<std::string> args) {
  {
    std::ifstream go(fifo);
    std::string word;
    go >> word;
  }
  ChildRun r = RunChild(args);
  std::ofstream out(result + ".tmp");
  out << r.status << ' ' << r.wall << ' ' << r.cpu << ' ' << r.max_rss_kb << '\n';
  out.close();
  fs::rename(result + ".tmp", result);
  return 0;
}

// ---- tmux -----------------------------------------------------------------

/// A tmux server of our own (its own socket), so that nobody else's
/// sessions are touched; it is ended when this object goes.
class Tmux {
 public:
  Tmux() : socket_("qzbench-" + std::to_string(::getpid())) {}
  ~Tmux() { Shell(Base() + " kill-server 2>/dev/null"); }
  std::string Base() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  void Run(const std::string& args) const {
    if (std::system((Base() + " " + args).c_str()) != 0) {
      throw std::runtime_error("tmux failed: " + args);
    }
  }
  std::string Screen() const { return Shell(Base() + " capture-pane -p -t qz 2>/dev/null"); }

 private:
  std::string socket_;
};

/// What the program writes to its terminal, as tmux copies it into a file
/// (`pipe-pane`), read as it grows: a text shows there the moment it is
/// drawn, without asking tmux for its screen (a process each time).
class TerminalStream {
 public:
  explicit TerminalStream(const fs::path& file) : file_(file) {}
  ~TerminalStream() {
    if (fd_ >= 0) ::close(fd_);
  }
  /// Reads what came since the last call; true when `text` came after the
  /// last text this found.
  bool Shows(const std::string& text) {
    if (fd_ < 0) fd_ = ::open(file_.c_str(), O_RDONLY);
    if (fd_ < 0) return false;
    char buf[64 * 1024];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      seen_.append(buf, static_cast<std::size_t>(n));
    }
    // Only what came since this text was last looked for is searched (with
    // room for a text cut between two reads).
    std::size_t& looked = looked_[text];
    std::size_t start = std::max(from_, looked >= text.size() ? looked - text.size() + 1 : 0);
    looked = seen_.size();
    std::size_t at = seen_.find(text, start);
    if (at == std::string::npos) return false;
    from_ = at + text.size();
    return true;
  }

 private:
  fs::path file_;
  int fd_ = -1;
  std::string seen_;
  std::size_t from_ = 0;
  std::map<std::string, std::size_t> looked_;  ///< how far each text was looked for
};

struct TmuxRun {
  ChildRun program;
  uint64_t terminal_bytes = 0;
  std::string error;
};

TmuxRun RunInTmux(const std::string& program, const fs::path& work, const fs::path& old_root,
                  const fs::path& new_root) {
  TmuxRun out;
  fs::path fifo = work / "go.fifo";
  fs::path result = work / "tmux.result";
  fs::path bytes = work / "terminal.bytes";
  fs::path stream_file = work / "terminal.stream";
  fs::remove(fifo);
  fs::remove(result);
  fs::remove(bytes);
  fs::remove(stream_file);
  if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");

  Tmux tmux;
  std::string command = Quote(SelfPath()) + " measure " + Quote(result) + " " + Quote(fifo) +
                        " -- " + Quote(program) + " " + Quote(new_root.string() + "/");
  tmux.Run("new-session -d -s qz -x 80 -y 25 " + Quote(command));
  tmux.Run("pipe-pane -t qz -o " +
           Quote("tee " + Quote(stream_file) + " | wc -c > " + Quote(bytes)));
  TerminalStream stream(stream_file);
  { std::ofstream(fifo) << "go\n"; }

  const std::string keys = tmux.Base() + " send-keys -t qz ";
  auto send = [&](const std::string& what) {
    if (std::system((keys + what).c_str()) != 0) out.error = "send-keys failed";
  };
  // Each text is watched for in what the program writes, so that its key
  // follows at once as a user's would, and on the screen every 50 ms in
  // case it came drawn in pieces.
  Clock::time_point looked = Clock::now();
  std::string screen;
  auto shows = [&](const std::string& text) {
    if (stream.Shows(text)) return true;
    if (Seconds(looked) < 0.05) return false;
    screen = tmux.Screen();
    looked = Clock::now();
    return screen.find(text) != std::string::npos;
  };
  // The wizard and the firm list take keys typed ahead: they go all at once
  // as soon as the first page is up. "Nacisnij Enter" drops keys typed
  // ahead, so its key waits for the text.
  Clock::time_point begun = Clock::now();
  bool first_page = false;
  while (!(first_page = shows("Lokalizacja")) && Seconds(begun) < 60.0 && !fs::exists(result)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!first_page) {
    out.error = "the screen never showed the first page:\n" + tmux.Screen();
  } else {
    const std::string target = " \\; send-keys -t qz ";
    send("C-y" + target + "-l " + Quote(old_root.string() + "/") + target +
         "NPage NPage NPage F5 F5");
    Clock::time_point nudged = Clock::now();
    bool nudged_once = false;
    Clock::time_point changed = Clock::now();
    std::string last;
    for (;;) {
      if (shows("Nacisnij Enter")) {
        send("Enter");
        break;
      }
      if (screen != last) {
        last = screen;
        changed = Clock::now();
      } else if (Seconds(changed) > 300.0) {
        out.error = "the screen stood still for five minutes:\n" + screen;
        break;
      }
      if (fs::exists(result)) {
        out.error = "the program ended before \"Nacisnij Enter\":\n" + screen;
        break;
      }
      // Keys typed while the run works are taken by its stop question's
      // watch, so the list's F5 typed ahead may be gone: the list gets one
      // as soon as it shows, and again should it stand.
      const bool list_up =
          stream.Shows("BAZA FIRM") || screen.find("BAZA FIRM") != std::string::npos;
      if (list_up && (!nudged_once || Seconds(nudged) > 2.0)) {
        send("F5");
        nudged = Clock::now();
        nudged_once = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  Clock::time_point start = Clock::now();
  while (!fs::exists(result) && Seconds(start) < (out.error.empty() ? 60.0 : 5.0)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream in(result);
  if (!(in >> out.program.status >> out.program.wall >> out.program.cpu >>
        out.program.max_rss_kb)) {
    if (out.error.empty()) out.error = "the program did not end";
  }
  tmux.Run("pipe-pane -t qz 2>/dev/null || true");
  Shell(tmux.Base() + " kill-session -t qz 2>/dev/null");
  // The pipe's counter writes its figure when the pane has closed.
  std::error_code ec;
  for (int i = 0; i < 300 && fs::file_size(bytes, ec) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream b(bytes);
  b >> out.terminal_bytes;
  fs::remove(fifo);
  return out;
}

// ---- the floor --------------------------------------------------------------

// The shape of a converted office: its directories and files with their
// sizes, in the order a walk of the tree meets them ("D path" or
// "F size path", paths relative to the installation).
void WriteShape(const fs::path& root, const fs::path& shape) {
  std::ofstream out(shape);
  std::vector<fs::path> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) entries.push_back(e.path());
  for (const fs::path& p : entries) {
    std::string rel = fs::relative(p, root).string();
    if (fs::is_directory(p)) {
      out << "D " << rel << '\n';
    } else if (fs::is_regular_file(p)) {
      out << "F " << fs::file_size(p) << ' ' << rel << '\n';
    }
  }
  if (!out) throw std::runtime_error("cannot write " + shape.string());
}

constexpr std::size_t kFloorBlock = 64 * 1024;

// One file read whole in blocks; false when it could not be read.
bool ReadWhole(const std::string& path, char* buf) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n;
  while ((n = ::read(fd, buf, kFloorBlock)) > 0) {
  }
  ::close(fd);
  return n == 0;
}

bool WriteSized(const std::string& path, uint64_t size, const char* buf) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  while (size > 0 && ok) {
    std::size_t n = size < kFloorBlock ? static_cast<std::size_t>(size) : kFloorBlock;
    ok = ::write(fd, buf, n) == static_cast<ssize_t>(n);
    size -= n;
  }
  return ::close(fd) == 0 && ok;
}

// The least any conversion must do: read every file of the old
// installation, then make the directories and write the files of the new
// one's shape (create, 64 KiB writes, close). `sync`: "none", "end" (one
// file-system sync at the end: the new installation on stable storage) or
// "dir" (a sync after each top-level directory, i.e. per firm).
int Floor(const std::string& old_root, const std::string& new_root, const std::string& shape,
          const std::string& sync) {
  std::vector<char> buf(kFloorBlock, 'x');
  for (const auto& e : fs::recursive_directory_iterator(old_root)) {
    if (e.is_regular_file() && !ReadWhole(e.path().string(), buf.data())) {
      std::fprintf(stderr, "floor: cannot read %s\n", e.path().c_str());
      return 1;
    }
  }
  int root_fd = ::open(new_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_fd < 0) return 1;
  std::ifstream in(shape);
  std::string kind;
  std::string top;
  while (in >> kind) {
    uint64_t size = 0;
    if (kind == "F") in >> size;
    in.get();
    std::string rel;
    std::getline(in, rel);
    std::string path = new_root + "/" + rel;
    if (sync == "dir") {
      std::string first = rel.substr(0, rel.find('/'));
      if (!top.empty() && first != top) ::syncfs(root_fd);
      top = first;
    }
    bool ok = kind == "D" ? ::mkdir(path.c_str(), 0777) == 0 : WriteSized(path, size, buf.data());
    if (!ok) {
      std::fprintf(stderr, "floor: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (sync != "none") ::syncfs(root_fd);
  ::close(root_fd);
  return 0;
}

// ---- comparing two converted offices ---------------------------------------

// Compares two converted offices file by file. Converted ledger entries
// ("2019K990.*", 1024-byte records) carry the time of the conversion in
// bytes 862-865; those bytes may differ, nothing else may. The run's own
// records (the folder "qz18-19": journal and transcript, named by the
// run's start) are left out. Prints what differs; true when nothing does.
bool SameOffice(const fs::path& a, const fs::path& b) {
  auto listing = [](const fs::path& root) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
      std::string rel = fs::relative(it->path(), root).string();
      if (it.depth() == 0 && rel == "qz18-19") {
        it.disable_recursion_pending();
        continue;
      }
      out.push_back((it->is_directory() ? "D " : "F ") + rel);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> la = listing(a), lb = listing(b);
  if (la != lb) {
    std::printf("the two offices hold different names (%zu against %zu)\n", la.size(),
                lb.size());
    return false;
  }
  int files = 0, stamped = 0, differing = 0;
  for (const std::string& entry : la) {
    if (entry[0] != 'F') continue;
    ++files;
    std::string rel = entry.substr(2);
    std::ifstream fa(a / rel, std::ios::binary), fb(b / rel, std::ios::binary);
    std::string da((std::istreambuf_iterator<char>(fa)), {});
    std::string db((std::istreambuf_iterator<char>(fb)), {});
    bool ledger = fs::path(rel).filename().string().rfind("2019K990.", 0) == 0;
    bool same = da.size() == db.size();
    for (std::size_t i = 0; same && i < da.size(); ++i) {
      if (da[i] != db[i] && !(ledger && i % 1024 >= 862 && i % 1024 < 866)) same = false;
    }
    if (!same) {
      if (++differing <= 10) std::printf("differs: %s\n", rel.c_str());
    } else if (da != db) {
      ++stamped;
    }
  }
  std::printf("compared %d files: %d identical, %d differ only in conversion time stamps, "
              "%d differ\n",
              files, files - stamped - differing, stamped, differing);
  return differing == 0;
}

// ---- the benchmark ----------------------------------------------------------

bool FirmsArrived(const fs::path& new_root, int firms) {
  std::error_code ec;
  return fs::file_size(new_root / "SPISFIRM.DAT", ec) == static_cast<uintmax_t>(firms) * 103;
}

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// One contender of the benchmark and what its rounds gave.
struct Contender {
  std::string name;
  std::function<TmuxRun()> run;  ///< one timed run into a fresh new installation
  bool writes_office = true;     ///< must leave every firm in the new firm list
  std::vector<double> walls;
  ChildRun best;                 ///< least wall and processor time, most memory
  uint64_t terminal_bytes = 0;
  bool ok = true;
  std::string error;

  void Add(const TmuxRun& r) {
    if (walls.empty()) {
      best = r.program;
    } else {
      best.wall = std::min(best.wall, r.program.wall);
      best.cpu = std::min(best.cpu, r.program.cpu);
      best.max_rss_kb = std::max(best.max_rss_kb, r.program.max_rss_kb);
    }
    walls.push_back(r.program.wall);
    terminal_bytes = std::max(terminal_bytes, r.terminal_bytes);
  }
  double median() const { return Median(walls); }
};

TmuxRun Child(const std::vector<std::string>& args, const std::string& stdout_file = "") {
  TmuxRun r;
  r.program = RunChild(args, stdout_file);
  return r;
}

/// The program of the reference: a build of another revision, for the same
/// measurements side by side (its `office_bench` for the headless run).
struct Reference {
  std::string bench;
  std::string program;
  bool given() const { return !bench.empty(); }
};

int Benchmark(double scale, int rounds, const fs::path& work, const std::string& program,
              const Reference& ref) {
  fs::create_directories(work);
  fs::path old_root = work / "RUR_2018";
  fs::path new_root = work / "RUR_2019";
  fs::path bin = work / "BIN";
  fs::path copy = work / "copy";
  fs::path shape = work / "office.shape";
  fs::remove_all(old_root);
  fs::create_directories(bin);

  qz::fixture::OfficeSize size = qz::fixture::OfficeSize::Scaled(scale);
  Clock::time_point gen = Clock::now();
  qz::fixture::OfficeTotals totals = qz::fixture::WriteOffice(old_root.string(), size);
  std::printf("office (scale %g): %d firms (%d big), %lld ledger entries, %lld files, %.1f MB; "
              "generated in %.1f s\n",
              scale, totals.firms, size.big_firms, static_cast<long long>(totals.ledger_entries),
              static_cast<long long>(totals.files), Mb(static_cast<double>(totals.bytes)),
              Seconds(gen));
  std::fflush(stdout);

  fs::path headless_log = work / "headless.out";
  auto headless = [&](const std::string& bench, const fs::path& into) {
    return Child({bench, "headless", old_root.string(), into.string(), bin.string()},
                 headless_log.string());
  };

  // One run first gives the shape of the new installation for the floor
  // and, with a reference, the proof that both convert the office alike.
  FreshDir(new_root);
  TmuxRun shaping = headless(SelfPath(), new_root);
  if (shaping.program.status != 0 || !FirmsArrived(new_root, totals.firms)) {
    std::printf("the headless run failed:\n");
    std::ifstream in(headless_log);
    std::printf("%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
    return 1;
  }
  // Shape and comparison in child processes: a child's peak memory counts
  // what this process holds when it starts the child, so this one stays small.
  RunChild({SelfPath(), "shape", new_root.string(), shape.string()});
  uint64_t new_bytes = TreeBytes(new_root);
  int64_t new_files = 0;
  for (const auto& e : fs::recursive_directory_iterator(new_root)) new_files += e.is_regular_file();
  bool same_output = true;
  if (ref.given()) {
    // Short: the wizard keeps at most 50 characters of a directory.
    fs::path ref_root = work / "REF_2019";
    FreshDir(ref_root);
    TmuxRun r = headless(ref.bench, ref_root);
    same_output = r.program.status == 0 &&
                  RunChild({SelfPath(), "compare", ref_root.string(), new_root.string()}).status == 0;
    if (r.program.status != 0) {
      std::printf("the reference's headless run failed (exit %d):\n", r.program.status);
      std::ifstream in(headless_log);
      std::printf("%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
    } else if (!same_output) {
      std::printf("the reference converts the office differently\n");
    }
    fs::remove_all(ref_root);
  }
  fs::remove_all(new_root);

  std::vector<Contender> all;
  auto add = [&all](std::string name, std::function<TmuxRun()> run, bool writes_office) {
    Contender c;
    c.name = std::move(name);
    c.run = std::move(run);
    c.writes_office = writes_office;
    all.push_back(std::move(c));
  };
  add("floor", [&] { return Child({SelfPath(), "floor", old_root.string(), new_root.string(),
                                   shape.string(), "none"}); }, false);
  add("floor + sync", [&] { return Child({SelfPath(), "floor", old_root.string(),
                                          new_root.string(), shape.string(), "end"}); }, false);
  add("cp -r", [&] {
    fs::remove_all(new_root);
    return Child({"cp", "-r", old_root.string(), new_root.string()});
  }, false);
  add("headless", [&] { return headless(SelfPath(), new_root); }, true);
  // The same without forcing anything to the disk: what durability costs.
  add("headless, no sync", [&] {
    return Child({SelfPath(), "headless", old_root.string(), new_root.string(), bin.string(),
                  "nosync"},
                 headless_log.string());
  }, true);
  add("tmux 80x25", [&] { return RunInTmux(program, work, old_root, new_root); }, true);
  if (ref.given()) {
    add("reference headless", [&] { return headless(ref.bench, new_root); }, true);
    add("reference tmux", [&] { return RunInTmux(ref.program, work, old_root, new_root); }, true);
  }

  // What a run puts into the page cache: the new installation and its
  // record, with room to spare; at most half of what is available.
  uint64_t warm_mb =
      std::min<uint64_t>((new_bytes + new_bytes / 4) >> 20, (AvailableBytes() / 2) >> 20);
  // The contenders take turns, so that a busy moment of the machine does
  // not fall on one of them only.
  bool all_ok = true;
  for (int round = 0; round < rounds && all_ok; ++round) {
    std::printf("round %d:", round + 1);
    for (Contender& c : all) {
      FreshDir(new_root);
      Sync();
      RunChild({SelfPath(), "warm", std::to_string(warm_mb)});
      TmuxRun r = c.run();
      bool ok = r.error.empty() && r.program.status == 0 &&
                (!c.writes_office || FirmsArrived(new_root, totals.firms));
      if (!ok) {
        c.ok = false;
        c.error = r.error;
        all_ok = false;
      }
      c.Add(r);
      fs::remove_all(new_root);
      std::printf(" %s %.2f s%s", c.name.c_str(), r.program.wall, ok ? "," : " FAILED,");
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  Sync();

  double old_mb = Mb(static_cast<double>(totals.bytes));
  double new_mb = Mb(static_cast<double>(new_bytes));
  std::printf("new installation: %.1f MB in %lld files (%.2f x the old one); %d round(s)\n\n",
              new_mb, static_cast<long long>(new_files), new_mb / old_mb, rounds);
  std::printf("%-20s %8s %8s %8s %8s %12s\n", "", "best s", "median s", "cpu s", "peak MB",
              "MB written/s");
  for (const Contender& c : all) {
    std::printf("%-20s %8.2f %8.2f %8.2f %8.1f %12.0f %s\n", c.name.c_str(), c.best.wall,
                c.median(), c.best.cpu, c.best.max_rss_kb / 1024.0,
                (c.name == "cp -r" ? old_mb : new_mb) / c.best.wall, c.ok ? "" : "FAILED");
  }
  auto find = [&all](const std::string& name) -> const Contender& {
    for (const Contender& c : all) {
      if (c.name == name) return c;
    }
    throw std::logic_error(name);
  };
  auto ratio = [&](const char* label, const std::string& a, const std::string& b,
                   const char* target) {
    const Contender& x = find(a);
    const Contender& y = find(b);
    std::printf("%-34s %5.2f x best, %5.2f x median, %5.2f x cpu  %s\n", label,
                x.best.wall / y.best.wall, x.median() / y.median(), x.best.cpu / y.best.cpu,
                target);
  };
  std::printf("\n");
  ratio("headless / floor", "headless", "floor", "(target <= 1.5)");
  ratio("headless / floor + sync", "headless", "floor + sync", "");
  ratio("headless / cp -r", "headless", "cp -r", "");
  ratio("headless, no sync / floor", "headless, no sync", "floor", "");
  ratio("tmux / headless", "tmux 80x25", "headless", "(target <= 1.1)");
  if (ref.given()) {
    ratio("reference headless / floor", "reference headless", "floor", "");
    ratio("reference tmux / reference headless", "reference tmux", "reference headless", "");
    ratio("headless / reference headless", "headless", "reference headless", "");
    ratio("tmux / reference tmux", "tmux 80x25", "reference tmux", "");
  }
  const Contender& h = find("headless");
  const Contender& t = find("tmux 80x25");
  std::printf("peak memory: %.1f MB headless, %.1f MB in tmux   (target < 8 MB)\n",
              h.best.max_rss_kb / 1024.0, t.best.max_rss_kb / 1024.0);
  std::printf("bytes to the terminal: %.2f MB\n", Mb(static_cast<double>(t.terminal_bytes)));
  if (ref.given()) {
    std::printf("output: %s\n", same_output ? "the same as the reference's (time stamps aside)"
                                            : "DIFFERS from the reference's");
  }
  for (const Contender& c : all) {
    if (!c.ok) std::printf("\n%s failed: %s\n", c.name.c_str(), c.error.c_str());
  }
  if (!h.ok) {
    std::ifstream in(headless_log);
    std::printf("%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
  }
  return all_ok && same_output ? 0 : 1;
}

// How the run grows with the number of firms: offices of small firms (a
// few records each) of the sizes given, each converted headless in turns
// (best of `rounds`), printed as time per firm. A run that grows faster
// than the firms shows a rising time per firm.
int Scaling(const std::vector<int>& counts, int rounds, const fs::path& work,
            const std::string& reference) {
  fs::create_directories(work / "BIN");
  std::vector<fs::path> offices;
  for (int n : counts) {
    qz::fixture::OfficeSize size;
    size.firms = n;
    size.big_firms = 0;
    size.entries_per_month = 2;
    size.staff = 2;
    size.family_per_person = 1;
    size.wage_records = 1;
    size.repayments_per_month = 1;
    size.dra_files = 1;
    fs::path old_root = work / ("OLD" + std::to_string(n));
    qz::fixture::OfficeTotals t = qz::fixture::WriteOffice(old_root.string(), size);
    std::printf("office of %d firms: %lld files, %.1f MB\n", n, static_cast<long long>(t.files),
                Mb(static_cast<double>(t.bytes)));
    offices.push_back(old_root);
  }
  std::fflush(stdout);
  fs::path new_root = work / "NEW";
  fs::path log = work / "headless.out";
  std::vector<std::string> benches = {SelfPath()};
  if (!reference.empty()) benches.push_back(reference);
  std::vector<std::vector<double>> best(benches.size(), std::vector<double>(counts.size(), 1e9));
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
      for (std::size_t b = 0; b < benches.size(); ++b) {
        FreshDir(new_root);
        Sync();
        ChildRun r = RunChild({benches[b], "headless", offices[i].string(), new_root.string(),
                               (work / "BIN").string()},
                              log.string());
        if (r.status != 0 || !FirmsArrived(new_root, counts[i])) {
          std::printf("the run of %d firms failed (%s)\n", counts[i], benches[b].c_str());
          return 1;
        }
        best[b][i] = std::min(best[b][i], r.wall);
      }
    }
  }
  fs::remove_all(new_root);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    std::printf("%6d firms: %7.2f s, %6.2f ms a firm", counts[i], best[0][i],
                1000.0 * best[0][i] / counts[i]);
    if (benches.size() > 1) {
      std::printf("; reference %7.2f s, %6.2f ms a firm", best[1][i],
                  1000.0 * best[1][i] / counts[i]);
    }
    std::printf("\n");
  }
  return 0;
}

int Headless(const std::string& old_root, const std::string& new_root, const std::string& bin,
             bool sync_to_disk) {
  qz::KeepFreedHeapMemory();  // as the program's `main` does
  qz::fixture::OfficeRun run =
      qz::fixture::RunOfficeHeadless(old_root, new_root, bin, sync_to_disk);
  if (!run.finished) {
    std::printf("%s\n%s", run.error.c_str(), run.screen.c_str());
    return 2;
  }
  return run.exit_code;
}

int Usage() {
  std::fprintf(stderr,
               "usage: office_bench run [scale] [rounds] [directory] [program]"
               " [--reference bench program]\n"
               "       office_bench generate scale directory\n"
               "       office_bench headless old new bin [nosync]\n"
               "       office_bench floor old new shape none|end|dir\n"
               "       office_bench scaling rounds firms... [--reference bench]\n"
               "       office_bench shape new shape\n"
               "       office_bench compare new1 new2\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.empty() || args[0] == "run") {
      Reference ref;
      for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--reference") continue;
        if (i + 2 >= args.size()) return Usage();
        ref.bench = args[i + 1];
        ref.program = args[i + 2];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 3));
        break;
      }
      double scale = args.size() > 1 ? std::atof(args[1].c_str()) : 1.0;
      int rounds = args.size() > 2 ? std::max(1, std::atoi(args[2].c_str())) : 3;
      // A directory of its own inside the one given: only that is removed.
      fs::path parent = args.size() > 3 ? fs::path(args[3]) : fs::temp_directory_path();
      fs::path work = parent / ("qz-office-bench-" + std::to_string(::getpid()));
      std::string program = args.size() > 4 ? args[4] : QZ_PROGRAM;
      if (scale <= 0) return Usage();
      int rc = 1;
      try {
        rc = Benchmark(scale, rounds, work, program, ref);
      } catch (...) {
        fs::remove_all(work);
        throw;
      }
      fs::remove_all(work);
      return rc;
    }
    if (args[0] == "generate" && args.size() == 3) {
      qz::fixture::OfficeTotals t =
          qz::fixture::WriteOffice(args[2], qz::fixture::OfficeSize::Scaled(std::atof(args[1].c_str())));
      std::printf("%d firms, %lld entries, %lld bytes\n", t.firms,
                  static_cast<long long>(t.ledger_entries), static_cast<long long>(t.bytes));
      return 0;
    }
    if (args[0] == "headless" && args.size() == 4) return Headless(args[1], args[2], args[3], true);
    if (args[0] == "headless" && args.size() == 5 && args[4] == "nosync") {
      return Headless(args[1], args[2], args[3], false);
    }
    if (args[0] == "scaling" && args.size() >= 3) {
      // office_bench scaling rounds n1 n2 ... [--reference bench]: offices
      // of small firms (at most 2048, the most a firm table holds).
      std::vector<int> counts;
      std::string reference;
      for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--reference" && i + 1 < args.size()) {
          reference = args[++i];
        } else {
          counts.push_back(std::atoi(args[i].c_str()));
        }
      }
      fs::path work = fs::temp_directory_path() / ("qz-scaling-" + std::to_string(::getpid()));
      int rc = 1;
      try {
        rc = Scaling(counts, std::max(1, std::atoi(args[1].c_str())), work, reference);
      } catch (...) {
        fs::remove_all(work);
        throw;
      }
      fs::remove_all(work);
      return rc;
    }
    if (args[0] == "floor" && args.size() == 5) return Floor(args[1], args[2], args[3], args[4]);
    if (args[0] == "shape" && args.size() == 3) {
      WriteShape(args[1], args[2]);
      return 0;
    }
    if (args[0] == "warm" && args.size() == 2) {
      return Warm(std::strtoull(args[1].c_str(), nullptr, 10));
    }
    if (args[0] == "compare" && args.size() == 3) return SameOffice(args[1], args[2]) ? 0 : 1;
    if (args[0] == "measure" && args.size() >= 5 && args[3] == "--") {
      return Measure(args[1], args[2], std::vector<std::string>(args.begin() + 4, args.end()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "office_bench: %s\n", e.what());
    return 1;
  }
  return Usage();
}
