/*
 * Runs the custom-field functions against a real file in a temporary data folder. Tests of adding
 * and deleting look at the returned value as well as the file or the reloaded list, since a
 * refusal must leave the stored state alone. Tests of loading write the file's text directly,
 * which lets them use repeated keys, damaged JSON and other content that add_custom would not
 * produce.
 */
#include "addin/fields/custom_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "core/catalogue/temp_data_folder.h"

namespace addin_fields {
namespace {

constexpr char kKeyMessage[] =
    "Ключ может содержать только латинские буквы, цифры и «_», и не может начинаться с цифры. "
    "Пример: my_field";

class CustomFields : public testing::Test {
 protected:
  // Bypasses add_custom, so the text reaches the file exactly as the test spells it.
  void write(const std::string& text) {
    ASSERT_TRUE(base::replace_file(custom_fields_path(), data_.data_dir() / "t", text).ok());
  }
  std::string file() { return base::read_file(custom_fields_path()).value_or("<missing>"); }

  catalogue::TempDataFolder data_;
};

TEST_F(CustomFields, FileLiesInTheDataFolder) {
  EXPECT_EQ(custom_fields_path(), data_.data_dir() / "addin-fields.json");
}

TEST_F(CustomFields, AddWritesTheProgramsOwnLayoutByteForByte) {
  // The quote and the backslash in the label have to be escaped in the file but come back plain in
  // the result, and the outer spaces must go.
  auto added = add_custom("  my_field ", " Моё \"поле\"\\ ", "");
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_EQ(added->key, "my_field");
  EXPECT_EQ(added->label, "Моё \"поле\"\\");
  EXPECT_EQ(added->category, "Мои поля");
  // The time comes from the clock, so its form alone is checked; the actual value is then put into
  // the expected bytes below.
  EXPECT_TRUE(std::regex_match(added->created_at,
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")))
      << added->created_at;
  EXPECT_EQ(file(),
            "{\n"
            "  \"version\": 1,\n"
            "  \"fields\": [\n"
            "    {\n"
            "      \"key\": \"my_field\",\n"
            "      \"label\": \"Моё \\\"поле\\\"\\\\\",\n"
            "      \"category\": \"Мои поля\",\n"
            "      \"createdAt\": \"" + added->created_at + "\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
  // The temporary file became the target through the rename, so nothing may remain under its name.
  EXPECT_FALSE(std::filesystem::exists(data_.data_dir() / "addin-fields.json.tmp"));

  // Deleting a key that is not there answers false and leaves the bytes alone.
  const std::string before = file();
  // "my-field" could never be stored and "MY_FIELD" differs in letter case alone; both count as
  // not there rather than as errors.
  for (const char* missing : {"other", "my-field", "MY_FIELD"}) {
    SCOPED_TRACE(missing);
    auto removed = delete_custom(missing);
    ASSERT_TRUE(removed.ok());
    EXPECT_FALSE(*removed);
    EXPECT_EQ(file(), before);
  }

  // Deleting the last field leaves an empty list.
  ASSERT_TRUE(delete_custom(" my_field ").value());
  // An empty array is written as "[]" on one line even in indented output.
  EXPECT_EQ(file(), "{\n  \"version\": 1,\n  \"fields\": []\n}\n");
}

TEST_F(CustomFields, AddRefusesBadBuiltinAndRepeatedKeys) {
  // Stores the key that the last case repeats; its blank label and category are checked further
  // down.
  ASSERT_TRUE(add_custom("my_field", "", "  ").ok());
  struct Case {
    const char* key;
    // "fio_genitive" is a variant key and is reserved like a row's key. " _date" and "my_field "
    // show that trimming comes before the comparison.
    std::string error;
  } cases[] = {
      {"1abc", kKeyMessage},
      {"my-field", kKeyMessage},
      {"поле", kKeyMessage},
      {"", kKeyMessage},
      {"   ", kKeyMessage},
      {"fio_genitive", "Поле «fio_genitive» уже есть среди готовых."},
      {" _date", "Поле «_date» уже есть среди готовых."},
      {"my_field ", "Поле «my_field» уже добавлено."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto added = add_custom(c.key, "x", "y");
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), c.error);
  }
  // Letter case makes another key.
  ASSERT_TRUE(add_custom("My_Field", "b", "Люди").ok());
  auto list = load_custom();
  // The first field and "My_Field" are all there is, so none of the refused adds stored anything.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].label, "my_field");  // blank label: the key
  EXPECT_EQ(list[0].category, "Мои поля");
  EXPECT_EQ(list[1].key, "My_Field");
}

// The dialog's limits, in characters (a Cyrillic letter is two bytes), after
// trimming; a refused field leaves no file behind.
TEST_F(CustomFields, AddHoldsKeyLabelAndCategoryToTheDialogsLimits) {
  // Repeats a piece of text rather than a char, because "ж" and "ё" take two bytes each.
  auto repeat = [](const std::string& piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  // In the first case the label is 80 letters in 160 bytes, with a space on each side. It passes
  // only if the limit counts characters and is applied after trimming.
  struct Case {
    const char* name;
    std::string key, label, category;
    std::string error;  // empty: stored
  } cases[] = {
      {"all at their limits", repeat("k", 60), " " + repeat("ж", 80) + " ", repeat("ё", 60) + "\t", ""},
      {"a key of 61", repeat("k", 61), "", "", "Ключ длиннее 60 символов."},
      {"a key of 65,000", repeat("k", 65000), "", "", "Ключ длиннее 60 символов."},
      {"a label of 81", "a", repeat("ж", 81), "", "Название длиннее 80 символов."},
      {"a category of 61", "b", "", repeat("ё", 61), "Раздел длиннее 60 символов."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file, so the count of 1 and the check for no file speak of that
    // case alone.
    std::filesystem::remove(custom_fields_path());
    auto added = add_custom(c.key, c.label, c.category);
    if (c.error.empty()) {
      ASSERT_TRUE(added.ok()) << added.error();
      EXPECT_EQ(load_custom().size(), 1u);
    } else {
      ASSERT_FALSE(added.ok());
      EXPECT_EQ(added.error(), c.error);
      EXPECT_FALSE(std::filesystem::exists(custom_fields_path()));
    }
  }
}

TEST_F(CustomFields, LaterAddsKeepEarlierFieldsUnchanged) {
  // The old time must survive being loaded and written again, and the new field must come after
  // the old one.
  write(R"({"fields":[{"key":"a1","label":"A","category":"C","createdAt":"2025-03-07T09:05:01"}]})");
  ASSERT_TRUE(add_custom("b2", "B", "").ok());
  auto list = load_custom();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].created_at, "2025-03-07T09:05:01");
  EXPECT_EQ(list[1].key, "b2");
}

TEST_F(CustomFields, DeleteRefusesBuiltinKeysEvenWhenTheFileLacksThem) {
  // "_date" is a built-in key and no file exists; the error instead of false shows that the
  // built-in check comes before the search.
  auto removed = delete_custom("_date");
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error(), "Готовые поля удалить нельзя.");
  EXPECT_FALSE(std::filesystem::exists(custom_fields_path()));
}

TEST_F(CustomFields, DeleteRemovesEveryFieldWithTheKey) {
  // The repeated key is written by hand, because add_custom refuses a key that is already in the
  // list.
  write(R"({"fields":[{"key":"a"},{"key":"b"},{"key":"a"}]})");
  ASSERT_TRUE(delete_custom("a").value());
  auto list = load_custom();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].key, "b");
}

TEST_F(CustomFields, LoadingIsLenient) {
  // Except for the byte-order mark and the skipped elements, each case expects an empty list. The
  // invalid byte stands in a label, yet the whole file is dropped, because the parser rejects the
  // text as a whole. The deep case has balanced brackets, so its depth is the reason for refusal,
  // not its syntax. Both "ok" elements are kept, as loading does not merge repeats.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
  } cases[] = {
      {"not JSON", "{", {}},
      {"root is an array", R"([{"key":"a"}])", {}},
      {"fields is an object", R"({"fields":{"key":"a"}})", {}},
      {"no fields", R"({"version":1})", {}},
      {"byte-order mark", "\xEF\xBB\xBF" R"({"fields":[{"key":"a"}]})", {"a"}},
      {"bad elements skipped",
       R"({"fields":[1,"x",{"key":"9a"},{"key":5},{},{"key":"ok"},{"key":"ok"}]})",
       {"ok", "ok"}},
      {"invalid UTF-8", "{\"fields\":[{\"key\":\"a\",\"label\":\"\xFF\"}]}", {}},
      {"a member nested 50,000 deep",
       R"({"fields":[{"key":"a","x":)" + std::string(50000, '[') + std::string(50000, ']') + "}]}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.text);
    std::vector<std::string> keys;
    for (const CustomField& field : load_custom()) keys.push_back(field.key);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(CustomFields, LoadingTrimsAndFillsBlankMembers) {
  // The first field has a blank label and a category that is not a string, so both take their
  // defaults. The second shows trimming, from which "createdAt" is exempt.
  write(R"({"fields":[{"key":" a1 ","label":"  ","category":5},)"
        R"({"key":"b","label":" B ","category":" Люди ","createdAt":" t "}]})");
  auto list = load_custom();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].key, "a1");
  EXPECT_EQ(list[0].label, "a1");
  EXPECT_EQ(list[0].category, "Мои поля");
  EXPECT_EQ(list[0].created_at, "");
  EXPECT_EQ(list[1].label, "B");
  EXPECT_EQ(list[1].category, "Люди");
  EXPECT_EQ(list[1].created_at, " t ");
}

TEST_F(CustomFields, SaveFailureIsTheSystemMessageAndKeepsTheOldFile) {
  ASSERT_TRUE(add_custom("a", "", "").ok());
  const std::string before = file();
  // A folder under the temporary file's name can't be opened for writing, so the save fails before
  // the target is touched.
  std::filesystem::create_directories(data_.data_dir() / "addin-fields.json.tmp");
  auto added = add_custom("b", "", "");
  ASSERT_FALSE(added.ok());
  // The expected text comes from the same function as the real one, so the test does not depend on
  // the system's wording.
  EXPECT_EQ(added.error(), base::system_error_text(std::make_error_code(std::errc::is_a_directory)));
  EXPECT_EQ(file(), before);
}

TEST_F(CustomFields, ControlCharactersAreEscaped) {
  EXPECT_THAT(custom_fields_document({{"k", "a\tb\x01", "c", ""}}),
              testing::HasSubstr(R"("label": "a\tb\u0001")"));
}

}  // namespace
}  // namespace addin_fields
