/*
 * Tests the built-in table, the catalogue document, its counts and the label map, and after them
 * the labels and type hints derived from keys. The catalogue tests write a custom-fields file into
 * a temporary data folder and then call the real functions, so loading and merging are checked
 * together. The key tests need no folder and run over plain tables of cases.
 */
#include "addin/fields/addin_fields.h"

#include <gtest/gtest.h>

#include "base/replace_file.h"
#include "core/catalogue/temp_data_folder.h"

namespace addin_fields {
namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> kBuiltinCategories = {
    "Документ", "Суммы", "Организация", "Люди", "Персональные данные", "Преобразования",
    "Служебные"};

// The test framework builds a new fixture object for each test, so each one has its own data_ and
// writes what custom fields it needs.
class Catalog : public testing::Test {
 protected:
  // The text goes in as given, without the checks of add_custom, so a test can store blank
  // categories or a built-in key. A failed ASSERT here leaves this helper but does not stop the
  // calling test.
  void write(const std::string& text) {
    ASSERT_TRUE(base::replace_file(custom_fields_path(), data_.data_dir() / "t", text).ok());
  }
  catalogue::TempDataFolder data_;
};

TEST_F(Catalog, BuiltinTableAndReservedKeys) {
  auto rows = builtin_fields();
  ASSERT_EQ(rows.size(), 41u);
  EXPECT_EQ(rows.front().key, "contract_number");
  EXPECT_EQ(rows.back().key, "_token");
  size_t variants = 0;
  for (const auto& row : rows) {
    variants += row.variants.size();
    // with_variants sets computed to false, so a computed row with case forms would have to be
    // built some other way.
    if (!row.variants.empty()) {
      EXPECT_FALSE(row.computed) << row.key;
    }
  }
  EXPECT_EQ(variants, 9u);
  auto keys = builtin_keys();
  // 41 rows and 9 variants make 50 only when no key occurs twice, so this also proves the keys
  // distinct.
  EXPECT_EQ(keys.size(), 50u);
  EXPECT_TRUE(keys.count("fio_accusative"));
  EXPECT_FALSE(keys.count("director_accusative"));
}

// The entity of the catalogue document named `key`; null when none is.
Json entity(const Json& doc, const std::string& key) {
  for (const Json& e : doc["entities"]) {
    if (e["key"] == key) return e;
  }
  // Converts to a JSON null, which dumps as "null" and so cannot match the text of an expected
  // entity.
  return nullptr;
}

TEST_F(Catalog, WithoutCustomFieldsTheDocumentHoldsTheBuiltinTable) {
  const Json doc = catalog();
  // Collected by iterating, because the order of the members is part of what is checked.
  std::vector<std::string> members;
  for (auto it = doc.begin(); it != doc.end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{"version", "custom_category", "categories", "entities"}));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["custom_category"], "Мои поля");
  EXPECT_EQ(doc["categories"].get<std::vector<std::string>>(), kBuiltinCategories);
  ASSERT_EQ(doc["entities"].size(), 41u);
  EXPECT_EQ(catalog_stats(), (std::pair<unsigned, unsigned>{41, 0}));

  // Comparing the compact dump fixes the order of members inside the entity as well as their
  // values.
  EXPECT_EQ(entity(doc, "fio").dump(),
            R"({"key":"fio","label":"ФИО","category":"Люди","computed":false,"builtin":true,)"
            R"("variants":[{"key":"fio_genitive","label":"родительный падеж"},)"
            R"({"key":"fio_dative","label":"дательный падеж"},)"
            R"({"key":"fio_accusative","label":"винительный падеж"}]})");
  EXPECT_TRUE(entity(doc, "representative")["variants"].empty());
  EXPECT_EQ(entity(doc, "sum_words")["computed"], true);
}

TEST_F(Catalog, CustomFieldsFollowTheBuiltinOnes) {
  // One field for each category case: blank falls back to the default, "Люди" exists already, and
  // "Своё" is new. The seven built-in categories therefore grow by two, not three.
  write(R"({"fields":[{"key":"a","label":"A","category":" "},{"key":"b","category":"Люди"},)"
        R"({"key":"c","category":"Своё"}]})");
  const Json doc = catalog();
  auto categories = kBuiltinCategories;
  categories.push_back("Мои поля");
  categories.push_back("Своё");
  EXPECT_EQ(doc["categories"].get<std::vector<std::string>>(), categories);
  ASSERT_EQ(doc["entities"].size(), 44u);
  // Indexes 0 to 40 are the built-in rows, so 41 is the first custom field.
  EXPECT_EQ(doc["entities"][41].dump(),
            R"({"key":"a","label":"A","category":"Мои поля","computed":false,"builtin":false,"variants":[]})");
  EXPECT_EQ(doc["entities"][42]["category"], "Люди");
  EXPECT_EQ(catalog_stats(), (std::pair<unsigned, unsigned>{41, 3}));
}

TEST_F(Catalog, LabelMap) {
  write(R"({"fields":[{"key":"city","label":"Населённый пункт"},{"key":"x"}]})");
  auto labels = label_map();
  // The 50 built-in keys plus "x"; "city" replaces an existing entry and adds none.
  EXPECT_EQ(labels.size(), 51u);
  EXPECT_EQ(labels["fio_genitive"], "ФИО — родительный падеж");
  EXPECT_EQ(labels["customer_dative"], "Заказчик (ФИО) — дательный падеж");
  EXPECT_EQ(labels["director_dative"], "Руководитель (ФИО) — дательный падеж");
  EXPECT_EQ(labels["city"], "Населённый пункт");
  EXPECT_EQ(labels["x"], "x");
}

TEST(PictureKeys, ImageLabel) {
  // A key that is not a picture word followed by a number is expected back unchanged, even for one
  // trailing line feed. Digits keep their spelling: "Image_02" gives "02", not "2".
  const std::pair<const char*, const char*> cases[] = {
      {"photo1", "Фото 1"},   {"Image_02", "Фото 02"}, {"фото-3", "Фото 3"},
      {"photo 4", "Фото 4"},  {"ФОТО_5", "Фото 5"},    {"PhOtO_-\t 6", "Фото 6"},
      {"photo\xD9\xA3", "Фото \xD9\xA3"},  // ARABIC-INDIC DIGIT THREE
      {"photo", "photo"},     {"photos1", "photos1"},   {"myphoto1", "myphoto1"},
      {"photo1x", "photo1x"}, {"photo1\n", "photo1\n"},
  };
  for (const auto& [key, label] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(image_label(key), label);
  }
}

TEST(PictureKeys, FieldTypeHint) {
  // An empty {} means that no hint is expected. Letter case matters for "Fio" but not for
  // "PHOTO7", and a number at the end does not hide "fio" in "fio2".
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"fio2", "fio"},         {"fio", "fio"},           {"representative", "fio"},
      {"sum10", "number"},     {"amount_with_nds", "number"}, {"birthdate", "date"},
      {"doc_date1", "date"},   {"PHOTO7", "image"},      {"фото 1", "image"},
      {"fio_genitive", {}},    {"Fio", {}},              {"signer_title", {}},
      {"date", {}},            {"photo", {}},            {"12", {}},
  };
  for (const auto& [key, hint] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(field_type_hint(key), hint);
  }
}

}  // namespace
}  // namespace addin_fields
