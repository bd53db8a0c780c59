// AddinServices: what the setup step asks of the Word add-in, in one place.
//
// start_server starts the add-in's local server and returns at once (it
// never fails from the caller's view). sync_manifest answers true when it
// reinstalled the add-in because the installed manifest differed from the
// built-in one or could not be read, false when there was nothing to do
// (among others: the add-in is not registered for Word), or an error text.
//
// unregistered_addin() is the stand-in used while the application carries no
// add-in: it starts nothing and answers false, as for an add-in that is not
// registered. The application's entry point hands the setup step the
// services it has; the add-in's own operations are wired in there.
//
// Thread safety: both are called on the main thread by the setup step.
#ifndef BLANKO_SHELL_APP_ADDIN_SERVICES_H_
#define BLANKO_SHELL_APP_ADDIN_SERVICES_H_

#include <functional>

#include "base/result.h"

namespace app {

struct AddinServices {
  std::function<void()> start_server;
  std::function<base::Result<bool>()> sync_manifest;
};

AddinServices unregistered_addin();

// The Word add-in's own operations: its server's start and the refresh of
// the installed manifest with the system's certificate tool and registry.
AddinServices word_addin_services();

}  // namespace app

#endif  // BLANKO_SHELL_APP_ADDIN_SERVICES_H_
