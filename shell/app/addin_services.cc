/*
 * Builds the two sets of add-in operations the setup step can be given: one that does nothing, and
 * one that forwards to the add-in's server and installer.
 */
#include "shell/app/addin_services.h"

#include "addin/install/installation.h"
#include "addin/server/addin_server.h"

namespace app {

AddinServices unregistered_addin() {
  return AddinServices{
      [] {},
      []() -> base::Result<bool> { return false; },
  };
}

AddinServices word_addin_services() {
  return AddinServices{
      [] { addin_server::start(); },
      []() -> base::Result<bool> {
        return word_addin::sync_installed_manifest(word_addin::system_environment());
      },
  };
}

}  // namespace app
