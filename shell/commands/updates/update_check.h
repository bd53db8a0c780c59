// The update check: does the maker's download location offer a version newer
// than the running one?
//
// At most one check a day goes to the network unless it is forced; the last
// answer is kept in `update-state.json` in the data folder, so a check within
// the day is answered from it. The check never fails: every network, file or
// format problem ends in no update information.
//
// The state file holds `last_check` (local "%Y-%m-%dT%H:%M:%S") and `latest`
// (the last version information fetched). Other members are kept in their
// place when it is rewritten, through "update-state.json.tmp" and a rename;
// overlapping checks of one process never write it at the same time.
//
// A `last_check` less than 24 hours old answers from the state; one that lies
// in the future counts as stale, so a clock once set ahead does not silence
// the check until that date.
//
// Thread safety: check_for_update may run on several threads at once.
#ifndef BLANKO_SHELL_COMMANDS_UPDATES_UPDATE_CHECK_H_
#define BLANKO_SHELL_COMMANDS_UPDATES_UPDATE_CHECK_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/commands/updates/local_time.h"
#include "core/models.h"

namespace updates {

// Where the check looks and keeps its state, and what time it is.
struct Settings {
  // Scheme and host of the update service, without a trailing slash.
  std::string service;
  std::function<std::filesystem::path()> data_dir;
  std::function<Clock::time_point()> now;

  // The maker's update service, the data folder and the system clock.
  static Settings standard();

  std::string document_url() const { return service + "/blanko/downloads/version.json"; }
  std::string text_url() const { return service + "/blanko/downloads/version.txt"; }
  // Used whenever a link is missing or unusable.
  std::string installer_url() const { return service + "/blanko/downloads/BlankoSetup.7z"; }
};

// The whole check; blocking. `force` skips the once-a-day rule.
std::optional<models::UpdateInfo> check_for_update(bool force, const Settings& settings);
std::optional<models::UpdateInfo> check_for_update(bool force);

}  // namespace updates

#endif  // BLANKO_SHELL_COMMANDS_UPDATES_UPDATE_CHECK_H_
