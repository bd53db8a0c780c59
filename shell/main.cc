// Blanko's entry point: runs the start-up steps in order.
#include "shell/core/catalogue/connection.h"
#include "shell/core/paths.h"

namespace {

constexpr const char* kProductName = "Blanko";

}  // namespace

int main() {
  paths::log_line("app.log", std::string("Запуск ") + kProductName);
  // Create and migrate the catalogue once; a failure shows later, when a
  // command opens it.
  (void)catalogue::open_db_rw();
  return 0;
}
