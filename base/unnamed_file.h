// A new file written without a name in the folder it is meant for, and
// given its name only once it is complete and flushed to disk.
//
// On Linux file systems that can make such files (O_TMPFILE: ext4, XFS,
// Btrfs, tmpfs) nothing shows in the folder while the file is written: a
// failure or a crash leaves nothing behind, and putting the finished file in
// place is one link. Elsewhere the file is written under `temp`, a name the
// caller chooses beside the target (a stale file there is removed first),
// and renamed into place, so a reader still sees either no file, or the old
// one, or the new one complete.
//
// commit flushes the content to disk, gives the file the target's name and
// closes it; commit_new does the same under a name that nothing has yet,
// never replacing anything. A file that replaces another takes that file's permissions
// (and goes in through `temp`, renamed over it); a new one has `mode` less
// the process's umask. An UnnamedFile destroyed without a commit, or whose
// commit failed, is gone: its data is dropped, `temp` removed.
//
// Movable, not copyable, not thread-safe. Errors: the system's error code of
// the step that failed.
#ifndef BLANKO_BASE_UNNAMED_FILE_H_
#define BLANKO_BASE_UNNAMED_FILE_H_

#include <sys/types.h>

#include <filesystem>
#include <system_error>

#include "base/result.h"

namespace base {

class UnnamedFile {
 public:
  // How the file is made: without a name where the file system can, or
  // always under `temp` (what happens where it cannot).
  enum class Naming { kUnnamedWhereSupported, kTemporaryName };

  // REQUIRES: `temp` lies in the folder of `target`.
  static Result<UnnamedFile, std::error_code> create(const std::filesystem::path& target,
                                                     const std::filesystem::path& temp, mode_t mode = 0666,
                                                     Naming naming = Naming::kUnnamedWhereSupported);

  UnnamedFile(UnnamedFile&& other) noexcept;
  UnnamedFile& operator=(UnnamedFile&& other) noexcept;
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;
  ~UnnamedFile();

  // The open file, for writing; it stays owned by the UnnamedFile.
  int fd() const { return fd_; }
  // Whether the file has no name until commit.
  bool unnamed() const { return unnamed_; }

  // REQUIRES: not yet committed.
  Result<void, std::error_code> commit();
  // As commit, but under `name` (in the target's folder) and only when
  // nothing has that name: false, with the file kept for another name,
  // when something has; an existing file is never replaced, also when it
  // appears between a check and the move. REQUIRES: not yet committed.
  Result<bool, std::error_code> commit_new(const std::filesystem::path& name);

 private:
  UnnamedFile(int fd, bool unnamed, std::filesystem::path target, std::filesystem::path temp)
      : fd_(fd), unnamed_(unnamed), target_(std::move(target)), temp_(std::move(temp)) {}
  void discard();
  // Discards the file and returns the error `err`.
  Err<std::error_code> drop(int err);
  // Flushes the content to disk, once.
  Result<void, std::error_code> flush();
  // Closes the file once it has its name.
  void placed();

  int fd_ = -1;
  bool unnamed_ = false;
  bool synced_ = false;
  std::filesystem::path target_;
  std::filesystem::path temp_;
};

}  // namespace base

#endif  // BLANKO_BASE_UNNAMED_FILE_H_
