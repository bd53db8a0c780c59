// TempDataFolder: for tests, points APPDATA at a fresh empty folder so that
// paths::app_data_dir() is "<folder>/Blanko", and puts everything back when
// destroyed (the folder is deleted, APPDATA restored).
//
// Thread safety: changes the process environment; use from one test thread.
#ifndef BLANKO_CORE_CATALOGUE_TEMP_DATA_FOLDER_H_
#define BLANKO_CORE_CATALOGUE_TEMP_DATA_FOLDER_H_

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace catalogue {

class TempDataFolder {
 public:
  TempDataFolder() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("blanko-data-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    if (const char* old = std::getenv("APPDATA")) saved_ = old;
    setenv("APPDATA", root_.c_str(), 1);
  }
  ~TempDataFolder() {
    if (saved_) {
      setenv("APPDATA", saved_->c_str(), 1);
    } else {
      unsetenv("APPDATA");
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  // The folder APPDATA names; the data folder is root() / "Blanko".
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data_dir() const { return root_ / "Blanko"; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> saved_;
};

}  // namespace catalogue

#endif  // BLANKO_CORE_CATALOGUE_TEMP_DATA_FOLDER_H_
