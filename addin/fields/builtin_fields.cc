/*
 * Builds the built-in rows from literals and derives the set of reserved keys from them. row makes
 * the plain rows and with_variants those with case forms; builtin_fields lists both kinds, and
 * builtin_keys flattens that list. Since the key set is computed from the rows, a new row or
 * variant becomes reserved without a second list to keep in step.
 */
#include "addin/fields/builtin_fields.h"

namespace addin_fields {
namespace {

// These labels are shown after the row's own label: label_map turns "fio" with this one into "ФИО
// — родительный падеж".
constexpr char kGenitive[] = "родительный падеж";
constexpr char kDative[] = "дательный падеж";
constexpr char kAccusative[] = "винительный падеж";

// The closing {} leaves the row without variants. computed defaults to false, so just the rows
// that pass true are marked as derived.
BuiltinField row(const char* key, const char* label, const char* category, bool computed = false) {
  return BuiltinField{key, label, category, computed, {}};
}

}  // namespace

// The strings are taken by value and moved into the row, while the variants are copied from the
// caller's list in its order.
BuiltinField with_variants(std::string key, std::string label, std::string category,
                           const std::vector<std::pair<std::string, std::string>>& variants) {
  BuiltinField field{std::move(key), std::move(label), std::move(category), false, {}};
  for (const auto& [variant_key, variant_label] : variants) {
    field.variants.push_back(Variant{variant_key, variant_label});
  }
  return field;
}

std::vector<BuiltinField> builtin_fields() {
  // Each category name is written once and shared by its rows. The catalogue tells categories
  // apart by their exact text, so a second spelling would show up as a separate category.
  const char* doc = "Документ";
  const char* sums = "Суммы";
  const char* org = "Организация";
  const char* people = "Люди";
  const char* personal = "Персональные данные";
  const char* transforms = "Преобразования";
  const char* service = "Служебные";
  // The order here carries through to the catalogue: entities follow it, and a category takes its
  // place from its first row. Moving a row to the front can therefore move its whole category.
  return {
      row("contract_number", "Номер договора", doc),
      row("contract_date", "Дата договора", doc),
      row("doc_number", "Номер документа", doc),
      row("doc_date", "Дата документа", doc),
      row("city", "Город", doc),
      row("subject", "Предмет договора", doc),
      row("sum", "Сумма", sums),
      row("nds", "НДС", sums),
      row("amount_with_nds", "Сумма с НДС", sums),
      row("sum_words", "Сумма прописью", sums, true),
      row("company", "Организация (полное имя)", org),
      row("short_name", "Организация (кратко)", org),
      row("inn", "ИНН", org),
      row("kpp", "КПП", org),
      row("ogrn", "ОГРН", org),
      row("address", "Адрес", org),
      row("legal_address", "Юридический адрес", org),
      row("phone", "Телефон", org),
      row("email", "E-mail", org),
      row("bank_name", "Банк", org),
      row("bank", "Банк (альтернативный ключ)", org),
      row("bik", "БИК", org),
      row("account", "Расчётный счёт", org),
      row("corr_account", "Корреспондентский счёт (К/с)", org),
      with_variants("fio", "ФИО", people,
                    {{"fio_genitive", kGenitive}, {"fio_dative", kDative}, {"fio_accusative", kAccusative}}),
      with_variants("director", "Руководитель (ФИО)", people,
                    {{"director_genitive", kGenitive}, {"director_dative", kDative}}),
      row("director_title", "Должность руководителя", people),
      with_variants("signer", "Подписант (ФИО)", people,
                    {{"signer_genitive", kGenitive}, {"signer_dative", kDative}}),
      row("signer_title", "Должность подписанта", people),
      with_variants("customer", "Заказчик (ФИО)", people,
                    {{"customer_genitive", kGenitive}, {"customer_dative", kDative}}),
      row("representative", "Представитель (ФИО)", people),
      row("passport", "Паспорт (серия и номер)", personal),
      row("snils", "СНИЛС", personal),
      row("birthdate", "Дата рождения", personal),
      row("card", "Номер карты", personal),
      row("date_russian", "Дата: «29» сентября 2026 г.", transforms, true),
      row("date_short", "Дата: 29.09.2026", transforms, true),
      row("_class", "Класс документа", service, true),
      row("_date", "Текущая дата", service, true),
      row("_time", "Текущее время", service, true),
      row("_token", "Уникальный токен", service, true),
  };
}

// The 41 row keys and 9 variant keys (3 for "fio", 2 each for "director", "signer" and "customer")
// give 50. A set would silently merge a repeated key, and the count would then fall below 50.
std::set<std::string> builtin_keys() {
  std::set<std::string> keys;
  for (const BuiltinField& field : builtin_fields()) {
    keys.insert(field.key);
    for (const Variant& variant : field.variants) keys.insert(variant.key);
  }
  return keys;
}

}  // namespace addin_fields
