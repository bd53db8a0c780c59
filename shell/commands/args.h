// Args: the arguments of one command call, read by camel-case key in the
// order the command reads them.
//
// The first argument that is missing or ill-typed decides the refusal, in
// the words of refusal_text.h:
//   "Команда {command}: не передан обязательный аргумент «{key}»."
//   "Команда {command}: аргумент «{key}» — {the reader's text in Russian}."
// After a refusal every further read answers a default value and records
// nothing, so a command reads all its arguments and then checks ok() once
// before doing anything:
//
//   int64_t id = args.i64("id");
//   std::string name = args.text("name");
//   if (!args.ok()) return base::Error(args.refusal());
//
// Keys are matched exactly; when the arguments are not a JSON object no key
// is found. An optional argument that is missing or null is absent; a
// required argument that is null is ill-typed. Members no command reads are
// ignored.
//
// Thread safety: one Args belongs to one call; it keeps a reference to the
// arguments, which must outlive it.
#ifndef BLANKO_SHELL_COMMANDS_ARGS_H_
#define BLANKO_SHELL_COMMANDS_ARGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/commands/json_reader.h"

namespace commands {

class Args {
 public:
  Args(std::string command, const Json& args) : command_(std::move(command)), args_(args) {}

  int64_t i64(std::string_view key) { return required(key, read_i64); }
  bool boolean(std::string_view key) { return required(key, read_bool); }
  std::string text(std::string_view key) { return required(key, read_text); }
  std::vector<std::string> texts(std::string_view key) { return required(key, read_texts); }
  std::vector<int64_t> i64s(std::string_view key) { return required(key, read_i64s); }
  ValueMap value_map(std::string_view key) { return required(key, read_value_map); }
  std::vector<models::FieldInfo> fields(std::string_view key) { return required(key, read_fields); }

  std::optional<bool> optional_boolean(std::string_view key) { return optional(key, read_bool); }
  std::optional<std::string> optional_text(std::string_view key) {
    return optional(key, read_text);
  }
  std::optional<std::vector<std::string>> optional_texts(std::string_view key) {
    return optional(key, read_texts);
  }

  // Reads a required argument with any reader: (const Json&) -> Result<T>.
  template <typename Reader>
  auto required(std::string_view key, Reader read) -> std::decay_t<decltype(*read(Json()))>;
  // Reads an optional argument with any reader.
  template <typename Reader>
  auto optional(std::string_view key, Reader read)
      -> std::optional<std::decay_t<decltype(*read(Json()))>>;

  bool ok() const { return refusal_.empty(); }
  // The refusal text. REQUIRES: !ok().
  const std::string& refusal() const { return refusal_; }

 private:
  // The member named `key`, or nullptr.
  const Json* find(std::string_view key) const;
  void refuse_missing(std::string_view key);
  void refuse(std::string_view key, const std::string& reason);

  std::string command_;
  const Json& args_;
  std::string refusal_;
};

template <typename Reader>
auto Args::required(std::string_view key, Reader read)
    -> std::decay_t<decltype(*read(Json()))> {
  using T = std::decay_t<decltype(*read(Json()))>;
  if (!ok()) return T{};
  const Json* v = find(key);
  if (v == nullptr) {
    refuse_missing(key);
    return T{};
  }
  auto r = read(*v);
  if (!r) {
    refuse(key, r.error());
    return T{};
  }
  return std::move(r).value();
}

template <typename Reader>
auto Args::optional(std::string_view key, Reader read)
    -> std::optional<std::decay_t<decltype(*read(Json()))>> {
  if (!ok()) return std::nullopt;
  const Json* v = find(key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  auto r = read(*v);
  if (!r) {
    refuse(key, r.error());
    return std::nullopt;
  }
  return std::move(r).value();
}

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_ARGS_H_
