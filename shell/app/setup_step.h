// The setup step: runs once on the main thread after the main window has
// been created and before its event loop starts.
//
// In order: start the add-in server; refresh the installed add-in manifest,
// appending "Манифест надстройки обновлён" to addin.log when it was
// reinstalled, or "Не удалось обновить манифест надстройки: " and the error
// text when that failed (nothing when there was nothing to do); open the
// catalogue read-write once so that it exists and its schema is current,
// closing it at once and dropping any error (the page's initialize_db meets
// the same error and shows it). Never fails.
#ifndef BLANKO_SHELL_APP_SETUP_STEP_H_
#define BLANKO_SHELL_APP_SETUP_STEP_H_

#include "shell/app/addin_services.h"

namespace app {

void run_setup_step(const AddinServices& addin);

}  // namespace app

#endif  // BLANKO_SHELL_APP_SETUP_STEP_H_
