#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace qz {

namespace {

void CloseEnd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

}  // namespace

struct ChildProcess::Impl {
  int up[2] = {-1, -1};
  int down[2] = {-1, -1};
  int go[2] = {-1, -1};
  pid_t pid = -1;
  int result = -1;
  bool has_result = false;
};

ChildProcess::ChildProcess(std::function<int()> body, bool go_now) : impl_(std::make_unique<Impl>()) {
  Impl& p = *impl_;
  if (::pipe(p.up) != 0 || ::pipe(p.down) != 0 || ::pipe(p.go) != 0) return;
  p.pid = ::fork();
  if (p.pid == 0) {
    CloseEnd(&p.up[0]);
    CloseEnd(&p.down[1]);
    CloseEnd(&p.go[1]);
    char c;
    if (!go_now) (void)!::read(p.go[0], &c, 1);
    char r = static_cast<char>(body());
    (void)!::write(p.up[1], &r, 1);
    (void)!::read(p.down[0], &c, 1);
    ::_exit(0);
  }
  // Only the child writes upwards: a child that dies gives end of file.
  CloseEnd(&p.up[1]);
  CloseEnd(&p.down[0]);
  CloseEnd(&p.go[0]);
}

ChildProcess::~ChildProcess() {
  Finish();
  for (int* fds : {impl_->up, impl_->down, impl_->go}) {
    CloseEnd(&fds[0]);
    CloseEnd(&fds[1]);
  }
}

void ChildProcess::Go() { (void)!::write(impl_->go[1], "g", 1); }

int ChildProcess::Result() {
  Impl& p = *impl_;
  if (p.has_result) return p.result;
  char r = 0;
  p.result = ::read(p.up[0], &r, 1) == 1 ? static_cast<unsigned char>(r) : -1;
  p.has_result = true;
  return p.result;
}

void ChildProcess::Finish() {
  Impl& p = *impl_;
  if (p.pid <= 0) return;
  // A child that died reads nothing more (and writing to it would end this
  // process with a broken pipe).
  if (p.down[1] >= 0 && !(p.has_result && p.result < 0)) (void)!::write(p.down[1], "x", 1);
  int st = 0;
  ::waitpid(p.pid, &st, 0);
  p.pid = -1;
}

}  // namespace qz
