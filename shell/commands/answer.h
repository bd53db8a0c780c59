// to_answer: turns what the core's operations return into a command's answer.
//
// A value becomes its JSON form; a success without value becomes JSON null;
// an error text stays the error text, unchanged, for the channel to reject
// the call with.
//
// Thread safety: pure functions.
#ifndef BLANKO_SHELL_COMMANDS_ANSWER_H_
#define BLANKO_SHELL_COMMANDS_ANSWER_H_

#include <utility>

#include "base/result.h"
#include "shell/commands/json_reader.h"

namespace commands {

template <typename T>
base::Result<Json> to_answer(base::Result<T> r) {
  if (!r) return base::Error(r.error());
  return Json(std::move(r).value());
}

inline base::Result<Json> to_answer(const base::Status& s) {
  if (!s) return base::Error(s.error());
  return Json(nullptr);
}

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_ANSWER_H_
