/*
 * Passes links and paths to the default handler after a first check, and puts a message of its own
 * before the handler's error text.
 */
#include "base/trim.h"
#include "core/paths.h"

namespace paths {

base::Status open_url(std::string_view link, platform::DefaultHandler& handler) {
  const bool allowed = link.rfind("http://", 0) == 0 || link.rfind("mailto:", 0) == 0 ||
                       link.rfind("https://", 0) == 0;
  if (!allowed) return base::Error("Недопустимая ссылка.");
  auto r = handler.open(std::string(link));
  if (!r.ok()) return base::Error("Не удалось открыть ссылку: " + r.error());
  return {};
}

base::Status open_path(std::string_view path, platform::DefaultHandler& handler) {
  if (base::is_blank(path)) return base::Error("Путь не задан.");
  auto r = handler.open(std::string(path));
  if (!r.ok()) {
    return base::Error("Не удалось открыть «" + std::string(path) + "»: " + r.error());
  }
  return {};
}

}  // namespace paths
