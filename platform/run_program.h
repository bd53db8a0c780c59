// Running a program to its end and capturing what it writes.
//
// run_program starts `program` (looked up in PATH unless it holds a slash)
// with the given arguments through posix_spawnp, never a shell, with standard
// input from /dev/null and no descriptor of ours beyond the standard three;
// it collects standard output and standard error separately and waits for
// the program to end. The calling thread blocks meanwhile.
//
// Errors: the system's message when the program cannot be started.
// A program killed by a signal reports exit code 128 + the signal number.
// Thread-safe: no shared state.
#ifndef BLANKO_PLATFORM_RUN_PROGRAM_H_
#define BLANKO_PLATFORM_RUN_PROGRAM_H_

#include <string>
#include <vector>

#include "base/result.h"

namespace platform {

struct ProgramOutput {
  int exit_code = 0;
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error, bytes as written
};

base::Result<ProgramOutput> run_program(const std::string& program,
                                        const std::vector<std::string>& arguments);

}  // namespace platform

#endif  // BLANKO_PLATFORM_RUN_PROGRAM_H_
