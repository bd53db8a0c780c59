// FileRegistry: the current user's registry on Linux, one JSON file
//
//   {"keys": {KEY PATH: {VALUE NAME: {"type": "REG_SZ", "data": TEXT}, …}, …}}
//
// by default "$XDG_CONFIG_HOME/windows-registry/HKEY_CURRENT_USER.json"
// (XDG_CONFIG_HOME unset or empty: $HOME/.config). Every change reads the
// file, changes the one value or key it is about and writes the file back
// through a temporary file of a name of its own and a rename, so readers
// (Word's stand-in in tests, another process) see the old or the new store;
// every other member and value, including ones this class does not
// understand, is written back as it was read. A missing file is an empty
// store. A file that is not a store (damaged, cut short, nested deeper than
// base::kMaxJsonDepth, larger than 32 MiB, which is not read whole) reads as
// an empty store, but is never written over: the next change first moves it
// to "<name>.damaged-<date>-<time>" beside it and fails with an error that
// names the kept copy; the change after that starts a new store. A file that
// cannot be read fails every change with the system's message. A change
// whose store would be written larger than 32 MiB fails and writes nothing.
//
// A symbolic link is followed only to a store: a change is written to the
// file the link names when that file reads as a store. A link to anything
// else (another file, a folder, nothing) reads as an empty store and is
// itself moved aside by the next change, as a damaged store is; the file it
// names is never renamed or written.
//
// Reading and changing take time linear in the file's size.
//
// Thread safety: changes are serialised by one lock per object; the file
// itself is not locked between processes.
#ifndef BLANKO_PLATFORM_FILE_REGISTRY_H_
#define BLANKO_PLATFORM_FILE_REGISTRY_H_

#include <filesystem>
#include <mutex>

#include "platform/registry.h"

namespace platform {

class FileRegistry : public Registry {
 public:
  explicit FileRegistry(std::filesystem::path file = default_file()) : file_(std::move(file)) {}

  static std::filesystem::path default_file();
  const std::filesystem::path& file() const { return file_; }

  bool key_exists(const std::string& key) override;
  base::Status create_key(const std::string& key) override;
  std::optional<std::string> read_string(const std::string& key, const std::string& name) override;
  base::Status set_string(const std::string& key, const std::string& name,
                          const std::string& value) override;
  base::Status delete_value(const std::string& key, const std::string& name) override;

 private:
  std::filesystem::path file_;
  std::mutex lock_;
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_FILE_REGISTRY_H_
