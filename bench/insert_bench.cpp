// Times the sorted insertion into a firm list at its worst: 2048 firms in
// descending key order into an empty list, so that every insertion moves
// every record already there.
//
// Every insertion ends by forcing the list to the disk (fsync), as other
// workstations and a power failure must not lose a firm already entered.
// On a disk that costs a few milliseconds per insertion, which is what the
// run pays once per converted firm; give a directory on tmpfs (such as
// /dev/shm) to time the insertion itself.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "firms/firm_list.h"
#include "platform/posix_file_system.h"
#include "platform/real_clock.h"
#include "run/context.h"
#include "support/headless_console.h"
#include "text/cp852.h"

namespace {

namespace fs = std::filesystem;

qz::FirmListRecord Firm(int i) {
  qz::FirmListRecord rec{};
  char name[32];
  std::snprintf(name, sizeof name, "Firma %05d", i);
  qz::PutText(rec, qz::firm_list::kNameOff, qz::firm_list::kNameMax, name);
  qz::PutText(rec, qz::firm_list::kDirOff, qz::firm_list::kDirMax, "F" + std::to_string(i));
  return rec;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "qz-insert-bench";
  fs::create_directories(dir);
  fs::path list = dir / "SPISFIRM.DAT";
  constexpr int kFirms = 2048;

  qz::PosixFileSystem file_system;
  qz::RealClock clock;
  qz::HeadlessConsole console;
  qz::ProcessInfo process;
  qz::Platform platform{file_system, console, clock, process};

  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    fs::remove(list);
    qz::Context ctx(platform);
    qz::FirmListFile file(ctx, qz::Utf8ToCp852(list.string()));
    if (!file.Open(qz::OpenKind::kOpenOrCreate, qz::RetryMode::kSilent)) {
      std::fprintf(stderr, "cannot open %s\n", list.c_str());
      return 1;
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = kFirms; i > 0; --i) {
      qz::FirmListRecord rec = Firm(i);
      if (!file.Insert(rec)) {
        std::fprintf(stderr, "insert %d failed\n", i);
        return 1;
      }
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    file.Done();
    if (took.count() < best) best = took.count();
  }
  std::printf("insert of %d firms in descending order: %.3f s (best of 3; target < 0.5 s)\n",
              kFirms, best);
  fs::remove_all(dir);
  return 0;
}
