#ifndef QZ_PLATFORM_EXIT_REQUEST_H_
#define QZ_PLATFORM_EXIT_REQUEST_H_

namespace qz {

/// Ends the process with `code`: thrown wherever the program must stop and
/// caught by `RunProgram`, which restores the console and returns the code.
struct ExitRequest {
  int code;
};

}  // namespace qz

#endif  // QZ_PLATFORM_EXIT_REQUEST_H_
