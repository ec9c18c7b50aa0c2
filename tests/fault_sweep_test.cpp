// The whole-run fault sweep: the fault office is converted once per file
// system call of a run without faults, with that one call failing. After
// every run the old installation is as it was, every firm the new firm list
// held is in it once and in order, every difference from the run without
// faults is explained by an error the user was shown, no firm directory is
// left without its firm in the list unless it is marked unfinished, and the
// program ended with exit code 0, 1 or 255.
//
// QZ_SWEEP_STRIDE=k injects only every k-th call of each kind (see Stride).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "firms/unfinished_firm.h"
#include "support/faulty_file_system.h"
#include "platform/name_match.h"
#include "platform/native_platform.h"
#include "support/fault_run.h"
#include "support/test_env.h"
#include "text/cp852.h"
#include "transfer/run_lock.h"

namespace qz {
namespace {

namespace stdfs = std::filesystem;
using fixture::FaultRun;
using fixture::Tree;

struct Kind {
  FsOp op;
  const char* name;
  int error;  // a failure the call could meet on a network share
};

const Kind kKinds[] = {
    {FsOp::kOpen, "open", dos::kAccessDenied},      {FsOp::kCreate, "create", dos::kAccessDenied},
    {FsOp::kRead, "read", dos::kReadFault},         {FsOp::kWrite, "write", dos::kWriteFault},
    {FsOp::kSeek, "seek", dos::kGeneralFailure},    {FsOp::kSize, "size", dos::kGeneralFailure},
    {FsOp::kTruncate, "truncate", dos::kWriteFault}, {FsOp::kFlush, "flush", dos::kWriteFault},
    {FsOp::kClose, "close", dos::kWriteFault},      {FsOp::kLock, "lock", dos::kLockViolation},
    {FsOp::kUnlock, "unlock", dos::kLockViolation}, {FsOp::kFind, "find", dos::kGeneralFailure},
    {FsOp::kRename, "rename", dos::kAccessDenied},  {FsOp::kRemove, "remove", dos::kAccessDenied},
    {FsOp::kMakeDir, "mkdir", dos::kAccessDenied},
};

const std::vector<std::string> kListedBefore = {"Abc/ABC", "Kappa/KAPPA", "Zeta/ZETA"};

struct Office {
  Office() { fixture::WriteFaultOffice(dir.native()); }
  std::string Native(const std::string& rel) const { return dir.native() + "/" + rel; }
  Tree Old() const { return fixture::ReadTree(Native("old"), dir.native()); }
  Tree New() const { return fixture::ReadTree(Native("new"), dir.native()); }

  TempDir dir;
  NativeFileSystem real_fs;
  FaultyFileSystem fs{real_fs};
};

std::string BaseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FirstPart(const std::string& path) { return path.substr(0, path.find('/')); }

// Texts in the error colour that are questions, not errors.
bool IsQuestion(const std::string& text) {
  for (const char* q : {"Stwierdzono obecność pliku", "Występują dane ROCZNE",
                        "Wybierz z których", "B-2018 N-2019"}) {
    if (text.find(q) != std::string::npos) return true;
  }
  return false;
}

// True when an error tells of a failed search for a pattern that `name`
// matches: the files the search would have found were not carried.
bool SearchFailedFor(const std::vector<std::string>& errors, const std::string& name) {
  const std::string lead = "Błąd wyszukiwania pliku ";
  for (const std::string& e : errors) {
    if (e.rfind(lead, 0) != 0) continue;
    std::string path = e.substr(lead.size(), e.rfind(" (") - lead.size());
    std::string pattern = path.substr(path.rfind('/') + 1);
    if (pattern.find_first_of("*?") != std::string::npos &&
        MatchNamePattern(Utf8ToCp852(pattern), Utf8ToCp852(name))) {
      return true;
    }
  }
  return false;
}

// The files a file of the new installation is made from or depends on: an
// error naming one of them explains a difference in it.
std::vector<std::string> MadeFrom(const std::string& name) {
  static const std::map<std::string, std::vector<std::string>> from = {
      {"rur_2019.ini", {"rur_2018.ini"}},
      {"2019_BR.REK", {"2018_BR.REK"}},
      {"2019_lp2.cc", {"2018_lp.cc", "2019_lp.cc", "2019_ROK.REK", "2018_ROK.REK"}},
      {"2019_ROK.REK", {"2018_ROK.REK"}},
      {"2019WP5.REK", {"2019WP2.REK"}},
      {"2019K990.1", {"2019K880.1", "2019_ROK.REK"}},
      {"2019K990.2", {"2019K880.2", "2019_ROK.REK"}},
      {"baza_sp9.rek", {"baza_sp8.rek"}},
      {"baza_za9.rek", {"baza_za8.rek"}},
      {"2019D501.001", {"2019D401.001"}},
      {"B.DAT", {"A.DAT", "qz18-19.LST"}},
      {"EXTRA.DAT", {"qz18-19.LST"}},
      // The person list of the staff item decides which families,
      // contracts and tax-form persons are carried.
      {"DANE_PF8.REK", {"DANE_PR8.REK"}},
      {"2019UZ3.REK", {"DANE_PR8.REK"}},
      {"2019p5.13", {"DANE_PR8.REK", "2019_ROK.REK", "2018_ROK.REK"}},
      {"2019_p28.rek", {"DANE_PR8.REK", "2019_ROK.REK", "2018_ROK.REK"}},
      // The old 2019 settings decide whether these are carried at all.
      {"2019vJ17.REK", {"2019_ROK.REK", "2018_ROK.REK"}},
      {"2019kol2.rek", {"2019_ROK.REK", "2018_ROK.REK"}},
      {"2019ZAL.REK", {"2019_ROK.REK", "2018_ROK.REK"}},
      {"MASZYNY.REK", {"stbazy.rek"}},
      {"a.kst", {"_2019"}},
      {"b.wyj", {"_2019"}},
  };
  auto it = from.find(name);
  return it == from.end() ? std::vector<std::string>{} : it->second;
}

// Everything checked after one run; an empty result when all holds.
std::vector<std::string> Check(const Office& o, const FaultRun& run, const Tree& old_before,
                               const Tree& clean_new, const std::string& clean_list_path) {
  std::vector<std::string> problems;
  auto problem = [&problems](const std::string& p) { problems.push_back(p); };

  if (!run.failure.empty()) problem("the run did not end by itself: " + run.failure);
  if (run.exit_code != 0 && run.exit_code != 1 && run.exit_code != 255) {
    problem("exit code " + std::to_string(run.exit_code));
  }

  // The old installation: unchanged, apart from converted months renamed
  // to a name ending with "~".
  Tree old_after = o.Old();
  for (const auto& [name, bytes] : old_before) {
    auto it = old_after.find(name);
    if (it != old_after.end()) {
      if (it->second != bytes) problem("old installation changed: " + name);
      continue;
    }
    auto hidden = old_after.find(name + "~");
    if (hidden == old_after.end() || hidden->second != bytes) problem("old file lost: " + name);
  }
  for (const auto& [name, bytes] : old_after) {
    if (old_before.count(name) == 0 &&
        (name.empty() || name.back() != '~' || old_before.count(name.substr(0, name.size() - 1)) == 0)) {
      problem("old installation gained " + name);
    }
  }

  // The firms listed before: each once, in their order.
  std::vector<std::string> list = fixture::ReadFirmList(o.Native("new/SPISFIRM.DAT"));
  std::vector<std::string> kept;
  std::set<std::string> listed_dirs;
  for (const std::string& entry : list) {
    std::string dir = entry.substr(entry.rfind('/') + 1);
    if (!listed_dirs.insert(dir).second) problem("listed twice: " + entry);
    for (const std::string& before : kListedBefore) {
      if (entry == before) kept.push_back(entry);
    }
  }
  if (kept != kListedBefore) problem("the firms listed before are not all there once, in order");

  // Firm directories: listed, or marked unfinished.
  Tree new_after = o.New();
  std::set<std::string> unfinished;
  for (const auto& [name, bytes] : new_after) {
    if (BaseName(name) == kUnfinishedMarkName) unfinished.insert(FirstPart(name));
  }
  for (const auto& [name, bytes] : new_after) {
    if (bytes != "<dir>" || name.find('/') != std::string::npos) continue;
    if (name == "#BIN990" || name == kProgramFolder) continue;
    if (listed_dirs.count(name) == 0 && unfinished.count(name) == 0) {
      problem("firm directory without its firm listed or marked: " + name);
    }
  }

  // Differences from the run without faults, each explained by an error
  // shown: one naming the file or a file it is made from, or (for a firm
  // that did not get listed, or the program directory) one naming that
  // directory or the firm list. A run that ended early must have shown why.
  std::vector<std::string> errors;
  for (const std::string& e : run.errors) {
    if (!IsQuestion(e)) errors.push_back(e);
  }
  auto shown = [&errors](const std::string& fragment) {
    for (const std::string& e : errors) {
      if (e.find(fragment) != std::string::npos) return true;
    }
    return false;
  };
  // "/D" followed by a separator, a blank, a bracket or the end.
  auto area_named = [&errors](const std::string& dir) {
    const std::string key = "/" + dir;
    for (const std::string& e : errors) {
      for (std::size_t at = e.find(key); at != std::string::npos; at = e.find(key, at + 1)) {
        std::size_t after = at + key.size();
        if (after == e.size() || std::string("/ )").find(e[after]) != std::string::npos) return true;
      }
    }
    return false;
  };
  if (run.exit_code != 0 && errors.empty()) problem("the run ended early without an error shown");
  if (run.exit_code != 0) return problems;
  const bool list_named = shown("SPISFIRM.DAT");
  for (const std::string& diff : fixture::TreeDiff(clean_new, new_after)) {
    std::string path = diff.substr(1);
    std::string top = FirstPart(path);
    if (top == kProgramFolder) continue;
    if (path == "SPISFIRM.DAT") {
      // Checked firm by firm: each one missing must have been explained.
      for (const std::string& entry : fixture::ReadFirmList(clean_list_path)) {
        std::string dir = entry.substr(entry.rfind('/') + 1);
        if (listed_dirs.count(dir) == 0 && !list_named && !area_named(dir)) {
          problem("firm not listed without a word: " + entry);
        }
      }
      continue;
    }
    bool explained = shown(BaseName(path)) || SearchFailedFor(errors, BaseName(path));
    for (const std::string& from : MadeFrom(BaseName(path))) {
      explained = explained || shown(from) || SearchFailedFor(errors, from);
    }
    if (path.find('/') != std::string::npos) {
      if (top == "#BIN990") {
        explained = explained || area_named("#BIN980") || area_named("#BIN990");
      } else if (listed_dirs.count(top) == 0) {
        explained = explained || list_named || area_named(top);
      }
    } else {
      explained = explained || list_named || area_named(top);  // a firm directory itself
    }
    if (!explained) problem("changed without a word: " + diff);
  }
  return problems;
}

// Every call in a plain build (about half a minute on an idle machine);
// every third in a sanitizer build, which runs several times slower, so
// that the sweep stays near a minute there too. Fixed per build, so that a
// build always injects the same faults.
int Stride() {
  if (const char* s = std::getenv("QZ_SWEEP_STRIDE")) return std::max(1, std::atoi(s));
#if defined(__SANITIZE_ADDRESS__)
  return 3;
#else
  return 1;
#endif
}

TEST(FaultSweep, EveryFaultIsHarmlessOrShown) {
#ifdef _WIN32
  // The sweep is about the program's own handling of every failed call,
  // which is the same on every system; the Windows backend under it is
  // held to the interface by the file-system contract test. Under wine a
  // sweep takes five minutes, and its checks read paths with "/".
  GTEST_SKIP() << "the fault sweep runs in the POSIX build";
#endif
  Office clean;
  const Tree old_before = clean.Old();
  FaultRun reference = fixture::RunFaultOffice(clean.dir.native(), clean.fs);
  ASSERT_EQ(reference.exit_code, 0) << reference.failure << reference.last_screen;
  ASSERT_TRUE(reference.failure.empty());
  const Tree clean_new = clean.New();
  ASSERT_EQ(fixture::ReadFirmList(clean.Native("new/SPISFIRM.DAT")),
            (std::vector<std::string>{"Abc/ABC", "Alfa s.c./ALFA", "Beta/BETA", "Kappa/KAPPA",
                                      "Zeta/ZETA"}));

  int total_calls = 0;
  for (const Kind& k : kKinds) total_calls += clean.fs.calls(k.op);
  const int stride = Stride();

  int injected = 0;
  auto start = std::chrono::steady_clock::now();
  auto sweep_one = [&](const Kind& k, int nth, const Text& path, bool answer_no) {
    Office o;
    o.fs.FailNth(k.op, nth, k.error, path);
    fixture::FaultRunOptions options;
    options.answer_no = answer_no;
    FaultRun run = fixture::RunFaultOffice(o.dir.native(), o.fs, options);
    if (o.fs.injected() == 0) return false;
    ++injected;
    std::vector<std::string> problems =
        Check(o, run, old_before, clean_new, clean.Native("new/SPISFIRM.DAT"));
    if (problems.empty()) return true;
    std::string report;
    for (const std::string& p : problems) report += "  " + p + "\n";
    std::string errors;
    for (const std::string& e : run.errors) errors += "    " + e + "\n";
    ADD_FAILURE() << k.name << " call " << nth << " failing with " << k.error << " (at "
                  << Cp852ToUtf8(o.fs.last_injected_path()) << (answer_no ? ", answered Nie" : "")
                  << "), exit " << run.exit_code << ":\n"
                  << report << "  errors shown:\n"
                  << errors;
    return true;
  };
  for (const Kind& k : kKinds) {
    const int calls = clean.fs.calls(k.op);
    for (int nth = 1; nth <= calls; nth += stride) sweep_one(k, nth, Text(), false);
  }
  // The shared firm list once more, answering "Nie" to every question its
  // failures raise (go on waiting, go on after a serious error).
  for (const Kind& k : kKinds) {
    for (int nth = 1; sweep_one(k, nth, "new/SPISFIRM.DAT", true); ++nth) {
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fault sweep: %d faults injected (every %d. of %d calls, then the new firm list's "
              "calls answered \"Nie\"), %.1f s\n",
              injected, stride, total_calls, seconds);
}

}  // namespace
}  // namespace qz
