// The command channel's refusals in the words the page shows.
//
// The JSON readers word a value of the wrong kind in the reader's fixed
// grammar ("invalid type: string \"7\", expected i64", "missing field `id`",
// ...). The page is read by the user, so a refusal names the command and the
// argument and says in Russian what was wanted and what came:
//   unknown command   "Команда «{name}» не найдена."
//   missing argument  "Команда {command}: не передан обязательный аргумент «{key}»."
//   ill-typed         "Команда {command}: аргумент «{key}» — {reason}."
// where the reason is, for example, "ожидается целое число, получено: строка \"7\"".
// A reader text outside that grammar is kept as it is.
//
// Thread safety: pure functions.
#ifndef BLANKO_SHELL_COMMANDS_REFUSAL_TEXT_H_
#define BLANKO_SHELL_COMMANDS_REFUSAL_TEXT_H_

#include <string>
#include <string_view>

namespace commands {

std::string unknown_command_text(std::string_view name);
std::string missing_argument_text(std::string_view command, std::string_view key);
std::string ill_typed_argument_text(std::string_view command, std::string_view key,
                                    std::string_view reader_text);

// The reader's text in Russian: "ожидается …, получено: …" and the like.
std::string russian_reader_text(std::string_view reader_text);

}  // namespace commands

#endif  // BLANKO_SHELL_COMMANDS_REFUSAL_TEXT_H_
