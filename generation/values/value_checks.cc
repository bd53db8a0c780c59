#include "generation/values/value_checks.h"

#include <string_view>
#include <unordered_set>

#include "base/trim.h"
#include "generation/values/date_parser.h"

namespace value_checks {
namespace {

// Code points of an entered value shown in a warning; a longer value is
// cut there and marked with "…".
constexpr size_t kShownLength = 40;

std::string title(const models::FieldInfo& field) {
  return base::is_blank(field.label) ? field.key : base::trim(field.label);
}

std::string shown(std::string_view value) {
  const std::string_view text = base::trim_view(value);
  size_t code_points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // a continuation byte
    if (code_points++ == kShownLength) return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

}  // namespace

std::vector<ValueProblem> check_values(const std::vector<models::FieldInfo>& fields,
                                       const std::unordered_map<std::string, std::string>& values) {
  std::unordered_set<std::string> keys;
  for (const models::FieldInfo& field : fields) keys.insert(field.key);

  std::vector<ValueProblem> problems;
  for (const models::FieldInfo& field : fields) {
    if (field.field_type == "date") {
      auto it = values.find(field.key);
      if (it == values.end() || base::is_blank(it->second)) continue;
      if (transformers::parse_date(it->second)) continue;
      problems.push_back({field.key, "Не распознано как дата. Введите дату как дд.мм.гггг.",
                          "Значение поля «" + title(field) + "» («" + shown(it->second) +
                              "») не распознано как дата и вставлено как есть."});
    } else if (field.is_computed() && field.field_type != "formula") {
      const std::string source = base::trim(field.source_key);
      if (source.empty()) {
        problems.push_back({field.key, "Не выбрано исходное поле: значение будет пустым.",
                            "У вычисляемого поля «" + title(field) +
                                "» не выбрано исходное поле, его значение пустое."});
      } else if (keys.count(source) == 0 && values.count(source) == 0) {
        problems.push_back({field.key, "Исходное поле «" + source + "» не найдено: значение будет пустым.",
                            "Исходное поле «" + source + "» вычисляемого поля «" + title(field) +
                                "» не найдено, его значение пустое."});
      }
    }
  }
  return problems;
}

}  // namespace value_checks
