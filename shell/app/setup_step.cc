/*
 * Calls the add-in's start and manifest callbacks, skipping one that is empty, then opens the
 * catalogue whether or not the manifest refresh succeeded.
 */
#include "shell/app/setup_step.h"

#include "core/catalogue/connection.h"
#include "core/paths.h"

namespace app {

void run_setup_step(const AddinServices& addin) {
  if (addin.start_server) addin.start_server();
  if (addin.sync_manifest) {
    base::Result<bool> synced = addin.sync_manifest();
    if (!synced) {
      paths::log_line("addin.log", "Не удалось обновить манифест надстройки: " + synced.error());
    } else if (*synced) {
      paths::log_line("addin.log", "Манифест надстройки обновлён");
    }
  }
  (void)catalogue::open_db_rw();
}

}  // namespace app
