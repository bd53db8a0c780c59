/*
 * Swaps APPDATA for an empty folder during the object's lifetime, then restores the old value, or
 * unsets it if there was none.
 */
#include "bench/scratch_data.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace bench {

namespace fs = std::filesystem;

ScratchData::ScratchData(const std::string& name)
    : root_(fs::temp_directory_path() / ("blanko-bench-" + name + "-" + std::to_string(::getpid()))) {
  // An earlier process with the same id may have left its folder behind.
  fs::remove_all(root_);
  fs::create_directories(root_);
  if (const char* old = std::getenv("APPDATA")) saved_ = old;
  ::setenv("APPDATA", root_.c_str(), 1);
}

ScratchData::~ScratchData() {
  if (saved_) {
    ::setenv("APPDATA", saved_->c_str(), 1);
  } else {
    ::unsetenv("APPDATA");
  }
  // Removal errors are dropped because an exception leaving a destructor would end the program.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

}  // namespace bench
