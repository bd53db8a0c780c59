/*
 * Finds the per-user folders from environment variables and tidies paths typed by the user. The
 * folder functions try their variables in a fixed order and answer with the first that counts. The
 * environment is read afresh on each call, and no folder is created or checked for existence.
 * normalize_user_path trims first, then resolves the profile folder, and leaves the rest to
 * rejoin.
 */
#include "core/paths.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "base/trim.h"

namespace paths {
namespace fs = std::filesystem;
namespace {

// Keeps a set but empty variable apart from an unset one. The value is copied, since a later
// change of the environment may invalidate getenv's pointer.
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// A variable that is set and not empty.
std::optional<std::string> env_nonempty(const char* name) {
  auto v = env(name);
  if (!v || v->empty()) return std::nullopt;
  return v;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..."
// or an absolute path. Absent, malformed or pointing at home itself: none.
std::optional<fs::path> xdg_documents_dir(const std::string& home) {
  fs::path config = env_nonempty("XDG_CONFIG_HOME")
                        ? fs::path(*env_nonempty("XDG_CONFIG_HOME"))
                        : fs::path(home) / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  const std::string lead = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    // A commented-out line begins with '#' and so does not match. The first line that matches
    // decides, even when its value is unusable.
    if (line.rfind(lead, 0) != 0) continue;
    size_t end = line.find('"', lead.size());
    if (end == std::string::npos) return std::nullopt;
    std::string value = line.substr(lead.size(), end - lead.size());
    if (value.rfind("$HOME/", 0) == 0) {
      std::string rest = value.substr(6);
      // "$HOME/" by itself leaves nothing after its six characters and means home, so the caller
      // falls back to ~/Documents.
      if (base::is_blank(rest)) return std::nullopt;
      return fs::path(home) / rest;
    }
    if (!value.empty() && value[0] == '/') return fs::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

std::string_view trim_chars(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// Joins the parts of a path again with "/": a leading root stays, empty and
// "." parts go (a leading "." of a relative path stays), ".." stays.
std::string rejoin(std::string_view s) {
  const bool rooted = !s.empty() && s.front() == '/';
  std::vector<std::string_view> parts;
  for (size_t i = 0; i <= s.size();) {
    size_t j = s.find('/', i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view part = s.substr(i, j - i);
    // "./a//b/./" gives the parts ".", "a" and "b": a "." is kept at offset 0 alone, and the empty
    // parts come from doubled or outer slashes.
    if (!part.empty() && (part != "." || i == 0)) parts.push_back(part);
    i = j + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out;
}

}  // namespace

fs::path app_data_dir() {
  if (auto v = env("APPDATA")) return fs::path(*v) / "Blanko";
  if (auto v = env("USERPROFILE")) return fs::path(*v) / "Blanko";
  if (auto v = env_nonempty("XDG_DATA_HOME")) return fs::path(*v) / "Blanko";
  if (auto v = env_nonempty("HOME")) return fs::path(*v) / ".local" / "share" / "Blanko";
  return fs::path(".") / "Blanko";
}

fs::path documents_dir() {
  if (auto v = env("USERPROFILE")) return fs::path(*v) / "Documents";
  if (auto home = env_nonempty("HOME")) {
    if (auto xdg = xdg_documents_dir(*home)) return *xdg;
    return fs::path(*home) / "Documents";
  }
  return fs::path(".");
}

std::string normalize_user_path(std::string_view text) {
  std::string_view s = base::trim_view(text);
  // Double quotes go before apostrophes, so "'/a'" loses both layers while '"/a"' keeps its double
  // quotes.
  s = trim_chars(s, '"');
  s = trim_chars(s, '\'');
  s = base::trim_view(s);
  if (s.empty()) return "";

  std::optional<std::string> profile = env("USERPROFILE");
  if (!profile) profile = env("HOME");
  if (profile) {
    // The two answers below skip rejoin. "~x/a" matches neither test and is treated as a plain
    // relative path.
    if (s == "~") return *profile;
    if (s.rfind("~/", 0) == 0) return (fs::path(*profile) / std::string(s.substr(2))).string();
  }
  return rejoin(s);
}

}  // namespace paths
