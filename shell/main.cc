// Blanko's entry point: runs the start-up steps in order.
#include "shell/commands/app_identity.h"
#include "core/catalogue/connection.h"
#include "core/paths.h"

int main() {
  paths::log_line("app.log", std::string("Запуск ") + commands::kProductName);
  // Create and migrate the catalogue once; a failure shows later, when a
  // command opens it.
  (void)catalogue::open_db_rw();
  return 0;
}
