/*
 * Writes stamped lines to a log file in the data folder, opening and closing it on each call so
 * that no descriptor is kept between calls.
 */
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "core/paths.h"

namespace paths {

std::string format_local_time(const std::tm& local_time) {
  char stamp[64];
  // A zero from strftime gives an empty stamp.
  size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local_time);
  return std::string(stamp, n);
}

std::string format_log_line(const std::tm& local_time, std::string_view text) {
  std::string line = format_local_time(local_time);
  line += ' ';
  line += text;
  line += '\n';
  return line;
}

void log_line(std::string_view file_name, std::string_view text) {
  const std::filesystem::path dir = app_data_dir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return;
  const std::filesystem::path file = dir / std::string(file_name);
  // O_APPEND places each write at the file's current end, also when another process has added
  // lines; O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // One write per line, so lines of concurrent writers do not interleave.
  const std::string line = format_log_line(local, text);
  ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

}  // namespace paths
