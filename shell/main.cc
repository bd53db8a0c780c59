// Blanko's entry point: runs the start-up steps in order.
#include "shell/core/paths.h"

namespace {

constexpr const char* kProductName = "Blanko";

}  // namespace

int main() {
  paths::log_line("app.log", std::string("Запуск ") + kProductName);
  return 0;
}
