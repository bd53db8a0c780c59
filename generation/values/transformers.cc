#include "generation/values/transformers.h"

#include <cstdio>

#include "base/trim.h"
#include "generation/values/date_parser.h"
#include "generation/values/name_declension.h"
#include "generation/values/sum_words.h"

namespace transformers {

namespace {

constexpr const char* kMonths[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                   "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

std::string date_russian(const Date& date) {
  return "«" + std::to_string(date.day) + "» " + kMonths[date.month - 1] + " " +
         std::to_string(date.year) + " г.";
}

std::string date_short(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
  return text;
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const TransformerInfo& info) {
  out = nlohmann::ordered_json{{"key", info.key}, {"label", info.label}};
}

std::vector<TransformerInfo> transformers() {
  return {
      {"none", "Без преобразования"},
      {"fio_genitive", "ФИО в родительный падеж"},
      {"fio_dative", "ФИО в дательный падеж"},
      {"fio_accusative", "ФИО в винительный падеж"},
      {"date_russian", "Дата: «29» сентября 2026 г."},
      {"date_short", "Дата: 29.09.2026"},
      {"sum_words", "Сумма прописью"},
  };
}

std::string apply_transform(std::string_view name, std::string_view value) {
  const std::string_view key = base::trim_view(name);
  if (key == "fio_genitive") return decline_fio(value, "gent");
  if (key == "fio_dative") return decline_fio(value, "datv");
  if (key == "fio_accusative") return decline_fio(value, "accs");
  if (key == "date_russian" || key == "date_short") {
    std::optional<Date> date = parse_date(value);
    if (!date) return std::string(value);
    return key == "date_russian" ? date_russian(*date) : date_short(*date);
  }
  if (key == "sum_words") return sum_in_words(value);
  return std::string(value);
}

}  // namespace transformers
