/*
 * Builds the Russian refusal texts shown to the page from the English ones of the JSON readers.
 * russian_reader_text recognises a text by its opening words, cuts out the varying parts and puts
 * them into a Russian sentence. A text or part it does not recognise passes through unchanged, so
 * no information is lost. The matching is literal: rewording a reader's error without changing the
 * phrases here leaves it in English.
 */
#include "shell/commands/refusal_text.h"

#include <utility>

namespace commands {
namespace {

bool starts_with(std::string_view text, std::string_view lead) {
  return text.substr(0, lead.size()) == lead;
}

// Text between the first pair of backticks.
std::string_view quoted(std::string_view text) {
  // Without a complete pair the whole text is returned, so a caller always has something to show.
  // "integer `7`" gives "7".
  const size_t open = text.find('`');
  const size_t close = open == std::string_view::npos ? open : text.find('`', open + 1);
  if (close == std::string_view::npos) return text;
  return text.substr(open + 1, close - open - 1);
}

// The reader's description of the value found.
std::string found_text(std::string_view found) {
  if (found == "null") return "null";
  if (found == "sequence") return "список";
  if (found == "map") return "объект";
  if (starts_with(found, "boolean ")) return "логическое значение " + std::string(quoted(found));
  if (starts_with(found, "integer ")) return "целое число " + std::string(quoted(found));
  if (starts_with(found, "floating point ")) return "дробное число " + std::string(quoted(found));
  // Drops the 7 characters of "string " and keeps the double quotes. quoted() would not do here,
  // because the string itself may contain backticks.
  if (starts_with(found, "string ")) return "строка " + std::string(found.substr(7));
  return std::string(found);
}

// The reader's description of the type wanted.
std::string wanted_text(std::string_view wanted) {
  // The keys must equal the readers' wording letter for letter.
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {"i64", "целое число"},
      {"a boolean", "логическое значение (true или false)"},
      {"a string", "строка"},
      {"a sequence", "список"},
      {"a map", "объект с текстовыми значениями"},
      {"struct FieldInfo", "запись поля"},
  };
  for (const auto& [english, russian] : kTypes) {
    if (wanted == english) return std::string(russian);
  }
  return std::string(wanted);
}

}  // namespace

std::string russian_reader_text(std::string_view text) {
  constexpr std::string_view kType = "invalid type: ";
  constexpr std::string_view kValue = "invalid value: ";
  constexpr std::string_view kExpected = ", expected ";
  constexpr std::string_view kMissing = "missing field ";
  constexpr std::string_view kLength = "invalid length ";
  if (starts_with(text, kType) || starts_with(text, kValue)) {
    const size_t lead = starts_with(text, kType) ? kType.size() : kValue.size();
    // Searched from the end, because the value found may be a string that itself contains ",
    // expected ", while the wanted types do not.
    const size_t split = text.rfind(kExpected);
    // Without a separator after the lead the subtraction below would have no valid length, so the
    // text is returned as it is.
    if (split == std::string_view::npos || split < lead) return std::string(text);
    const std::string_view found = text.substr(lead, split - lead);
    const std::string_view wanted = text.substr(split + kExpected.size());
    if (starts_with(text, kValue)) {
      return "значение " + found_text(found) + " вне допустимых пределов (ожидается " +
             wanted_text(wanted) + ")";
    }
    // "invalid type: integer `5`, expected a string" is split into "integer `5`" and "a string",
    // and becomes "ожидается строка, получено: целое число 5".
    return "ожидается " + wanted_text(wanted) + ", получено: " + found_text(found);
  }
  if (starts_with(text, kMissing)) {
    return "в записи поля нет члена «" + std::string(quoted(text)) + "»";
  }
  if (starts_with(text, kLength)) {
    const std::string_view rest = text.substr(kLength.size());
    // The count runs up to the first comma; with no comma the rest of the text is taken.
    const std::string count(rest.substr(0, rest.find(',')));
    return "в записи поля неверное число значений: " + count + " вместо 10";
  }
  return std::string(text);
}

std::string unknown_command_text(std::string_view name) {
  return "Команда «" + std::string(name) + "» не найдена.";
}

std::string missing_argument_text(std::string_view command, std::string_view key) {
  return "Команда " + std::string(command) + ": не передан обязательный аргумент «" +
         std::string(key) + "».";
}

std::string ill_typed_argument_text(std::string_view command, std::string_view key,
                                    std::string_view reader_text) {
  // The final full stop is added here, so the reader's text must come without one.
  return "Команда " + std::string(command) + ": аргумент «" + std::string(key) + "» — " +
         russian_reader_text(reader_text) + ".";
}

}  // namespace commands
