#include "support/child_process.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/child_replay.h"

namespace qz {

namespace {

constexpr char kUpVar[] = "QZ_CHILD_UP";
constexpr char kDownVar[] = "QZ_CHILD_DOWN";
constexpr char kGoVar[] = "QZ_CHILD_GO";
// A child that does not end after `Finish` is ended.
constexpr DWORD kFinishTimeoutMs = 60000;

HANDLE HandleFromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? INVALID_HANDLE_VALUE
                      : reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(v, nullptr, 10)));
}

bool WriteByte(HANDLE h, char c) {
  DWORD n = 0;
  return ::WriteFile(h, &c, 1, &n, nullptr) && n == 1;
}

bool ReadByte(HANDLE h, char* c) {
  DWORD n = 0;
  return ::ReadFile(h, c, 1, &n, nullptr) && n == 1;
}

void SetVar(const char* name, const std::string& value) { ::SetEnvironmentVariableA(name, value.c_str()); }

std::string HandleText(HANDLE h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

// The role of this process: the number of the child it plays, 0 for the
// test program itself.
int OwnRole() {
  const char* v = std::getenv(child_replay::kRoleVar);
  return v == nullptr ? 0 : std::atoi(v);
}

// Plays the child: reports that it got here, runs the function when told
// and holds what it took until the parent lets it end. Never returns.
[[noreturn]] void BeTheChild(const std::function<int()>& body, bool go_now) {
  HANDLE up = HandleFromEnv(kUpVar);
  WriteByte(up, 'R');
  char c = 0;
  if (!go_now) ReadByte(HandleFromEnv(kGoVar), &c);
  WriteByte(up, static_cast<char>(body()));
  ReadByte(HandleFromEnv(kDownVar), &c);
  // Ends at once, as a forked child's _exit does: nothing of the test's
  // cleanup runs here (the temporary directories are the parent's).
  ::TerminateProcess(::GetCurrentProcess(), 0);
  for (;;) ::Sleep(1000);
}

}  // namespace

struct ChildProcess::Impl {
  bool inert = false;  // another child's replay, or a failed start
  HANDLE process = nullptr;
  HANDLE up = nullptr;    // read: "R", then the result
  HANDLE down = nullptr;  // write: end now
  HANDLE go = nullptr;    // write: run the function
  int result = -1;
  bool has_result = false;
};

ChildProcess::ChildProcess(std::function<int()> body, bool go_now) : impl_(std::make_unique<Impl>()) {
  Impl& p = *impl_;
  const int number = child_replay::NextChildNumber();
  if (const int role = OwnRole(); role != 0) {
    if (role == number) BeTheChild(body, go_now);
    p.inert = true;
    p.result = 0;
    p.has_result = true;
    return;
  }

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE up_child = nullptr, down_child = nullptr, go_child = nullptr;
  if (!::CreatePipe(&p.up, &up_child, &inherit, 0) || !::CreatePipe(&down_child, &p.down, &inherit, 0) ||
      !::CreatePipe(&go_child, &p.go, &inherit, 0)) {
    p.has_result = true;
    return;
  }
  for (HANDLE own : {p.up, p.down, p.go}) ::SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, OPEN_EXISTING, 0, nullptr);

  wchar_t exe[MAX_PATH * 4];
  DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH * 4);
  std::string filter = "--gtest_filter=" + child_replay::CurrentTestName();
  std::wstring command = L"\"" + std::wstring(exe, n) + L"\" " + std::wstring(filter.begin(), filter.end());

  SetVar(child_replay::kRoleVar, std::to_string(number));
  SetVar(child_replay::kDirsVar, child_replay::EncodeDirs(child_replay::TempDirsOfCurrentTest()));
  SetVar(kUpVar, HandleText(up_child));
  SetVar(kDownVar, HandleText(down_child));
  SetVar(kGoVar, HandleText(go_child));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = nul;
  si.hStdError = nul;
  PROCESS_INFORMATION pi{};
  const bool started = ::CreateProcessW(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &si, &pi) != 0;
  for (const char* var : {child_replay::kRoleVar, child_replay::kDirsVar, kUpVar, kDownVar, kGoVar}) {
    ::SetEnvironmentVariableA(var, nullptr);
  }
  for (HANDLE h : {up_child, down_child, go_child, nul}) ::CloseHandle(h);
  if (!started) {
    p.has_result = true;
    return;
  }
  ::CloseHandle(pi.hThread);
  p.process = pi.hProcess;
  // The child has replayed the test up to here once it says so.
  char ready = 0;
  if (!ReadByte(p.up, &ready) || ready != 'R') p.has_result = true;
}

ChildProcess::~ChildProcess() {
  Finish();
  for (HANDLE h : {impl_->up, impl_->down, impl_->go}) {
    if (h != nullptr) ::CloseHandle(h);
  }
}

void ChildProcess::Go() {
  if (!impl_->inert && impl_->go != nullptr) WriteByte(impl_->go, 'g');
}

int ChildProcess::Result() {
  Impl& p = *impl_;
  if (p.has_result) return p.result;
  char r = 0;
  p.result = ReadByte(p.up, &r) ? static_cast<unsigned char>(r) : -1;
  p.has_result = true;
  return p.result;
}

void ChildProcess::Finish() {
  Impl& p = *impl_;
  if (p.process == nullptr) return;
  WriteByte(p.down, 'x');
  if (::WaitForSingleObject(p.process, kFinishTimeoutMs) != WAIT_OBJECT_0) ::TerminateProcess(p.process, 1);
  ::CloseHandle(p.process);
  p.process = nullptr;
}

}  // namespace qz
