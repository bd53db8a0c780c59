/*
 * Exercises the scan from its small helpers up to whole runs against a real catalogue in a
 * temporary data folder. The fixture creates classes, writes templates and reads fields back by
 * key, so a typical test builds a template, scans it, and compares both the summary and what was
 * stored. The later tests cover changes to the template file itself: converted controls, a file
 * without write permission, and the time taken by a very large scan.
 */
#include "generation/scan/scan_template.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "core/catalogue/classes.h"
#include "core/catalogue/fields.h"
#include "core/catalogue/temp_data_folder.h"
#include "generation/docx/sample_template.h"
#include "generation/testing/office_tools.h"
#include "generation/testing/package.h"

namespace scan {
namespace {

namespace fs = std::filesystem;

using test_package::document;
using test_package::paragraph;

TEST(CatalogLabelForTest, ExactKeyOrNumberedBase) {
  const LabelMap labels = {{"signer", "Подписант"}, {"party_", "Сторона"}, {"photo", "Фото"}};
  EXPECT_EQ(catalog_label_for("signer", labels), "Подписант");
  EXPECT_EQ(catalog_label_for("signer2", labels), "Подписант 2");
  EXPECT_EQ(catalog_label_for("signer12", labels), "Подписант 12");
  // The catalogue key here is "party_", underscore included. "party_2" therefore has a labelled
  // base, while "party2" leaves "party", which has none.
  EXPECT_EQ(catalog_label_for("party_2", labels), "Сторона 2");
  EXPECT_EQ(catalog_label_for("party2", labels), std::nullopt);
  EXPECT_EQ(catalog_label_for("unknown", labels), std::nullopt);
}

TEST(GuessPatternTest, NumberAndParty) {
  // "number" is present too but ranks below "contract_number", so it does not appear in the rule.
  EXPECT_EQ(guess_pattern({"contract_number", "company", "number"}), "№{{ contract_number }}_{{ company }}");
  // "customer" ranks above "short_name" in the party list.
  EXPECT_EQ(guess_pattern({"act_number", "customer", "short_name"}), "№{{ act_number }}_{{ customer }}");
  EXPECT_EQ(guess_pattern({"doc_number"}), "№{{ doc_number }}");
  EXPECT_EQ(guess_pattern({"short_name"}), "{{ short_name }}");
  EXPECT_EQ(guess_pattern({"other"}), "");
  EXPECT_EQ(guess_pattern({}), "");
}

class ScanTemplateTest : public testing::Test {
 protected:
  // Creates a class under a fresh name and returns its id. The counter keeps names distinct within
  // a test; `pattern` is the file-name rule, blank by default so that a scan may guess one.
  int64_t new_class(const std::string& pattern = "") {
    const std::string name = "Класс " + std::to_string(++classes_);
    const int64_t id = catalogue::create_class(name).value();
    EXPECT_TRUE(catalogue::update_class(id, name, "", "", pattern, false).ok());
    return id;
  }

  // Writes a package whose document body is `body` and returns its path. Calls that keep the
  // default name write to the same "t.docx", so a test that needs two templates side by side must
  // name one.
  fs::path template_with(const std::string& body, const std::string& name = "t.docx") {
    const fs::path path = data_.root() / name;
    EXPECT_TRUE(test_package::write(path, test_package::word_package({{"word/document.xml", document(body)}})).ok());
    return path;
  }

  // Returns a copy of the class's fields as stored now, so it must be called again after another
  // scan. Looking up an absent key with [] gives an empty field, which shows as a failed
  // comparison rather than a crash.
  std::map<std::string, models::FieldInfo> fields(int64_t id) {
    std::map<std::string, models::FieldInfo> by_key;
    const std::vector<models::FieldInfo> all = catalogue::list_fields(id).value();
    for (const models::FieldInfo& f : all) by_key[f.key] = f;
    return by_key;
  }

  // The framework builds a new fixture for each test, so classes and files do not carry over from
  // one test to the next.
  catalogue::TempDataFolder data_;
  int classes_ = 0;
};

TEST_F(ScanTemplateTest, SampleTemplateIntoAnEmptyClassAndAgain) {
  const int64_t id = new_class();
  const fs::path sample = data_.root() / "sample.docx";
  ASSERT_TRUE(demo::create_sample_template(sample).ok());
  // The path is passed in quotation marks; the stored path checked below has none, so the scan
  // must strip them.
  auto first = scan_template(id, "\"" + sample.string() + "\"");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->found, 17u);
  EXPECT_EQ(first->added, 17u);
  EXPECT_EQ(first->skipped, 0u);
  // The computed fields are "director_genitive", "sum_words" and "date_russian". The other 14 of
  // the 17 take their names from the catalogue; a computed field is not counted there.
  EXPECT_EQ(first->auto_configured, 3u);
  EXPECT_EQ(first->named_from_catalog, 14u);
  EXPECT_EQ(first->pattern, "№{{ contract_number }}_{{ company }}");
  EXPECT_TRUE(std::is_sorted(first->names.begin(), first->names.end()));
  EXPECT_EQ(catalogue::list_classes().value()[0].template_path, sample.string());
  EXPECT_EQ(catalogue::list_classes().value()[0].filename_pattern, first->pattern);

  auto f = fields(id);
  EXPECT_EQ(f["inn"].label, "ИНН");
  EXPECT_EQ(f["contract_date"].field_type, "date");
  EXPECT_EQ(f["sum"].field_type, "number");
  EXPECT_EQ(f["director"].field_type, "fio");
  const models::FieldInfo& genitive = f["director_genitive"];
  EXPECT_EQ(genitive.field_type, "computed");
  EXPECT_EQ(genitive.source_key, "director");
  EXPECT_EQ(genitive.transform, "fio_genitive");
  // Compared with the label stored for "director" rather than fixed text, because the computed
  // label is built from the label of its base.
  EXPECT_EQ(genitive.label, f["director"].label + " — родительный падеж");
  EXPECT_EQ(f["sum_words"].label, "Сумма прописью");
  EXPECT_EQ(f["sum_words"].source_key, "sum");
  EXPECT_EQ(f["date_russian"].source_key, "contract_date");
  EXPECT_EQ(f["date_russian"].transform, "date_russian");

  // No path is given, so this scan runs on the one stored by the first. All 17 keys now have
  // fields: nothing is added, and 17 - 0 are skipped.
  auto again = scan_template(id, std::nullopt);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->found, 17u);
  EXPECT_EQ(again->added, 0u);
  EXPECT_EQ(again->skipped, 17u);
  EXPECT_EQ(again->updated_labels, 0u);
  EXPECT_EQ(fields(id).size(), 17u);
}

TEST_F(ScanTemplateTest, NewKeysTakeTheirSetUp) {
  // One key's expected set-up. An empty `source` with transform "none" means a plain field;
  // "computed" cases name the field they draw on.
  struct Case {
    std::string name;
    std::string text;          // the template's one paragraph
    std::string key;           // the field to look at
    std::string type, source, transform, label;
  };
  // The cases come partly in pairs: the same kind of key with its source in the template, which
  // makes it computed, and without it, which makes it plain text. A plain key may still get its
  // label from the catalogue, as "director_dative" does.
  const std::vector<Case> cases = {
      {"a name in the genitive", "{{ client }} {{ client_genitive }}", "client_genitive", "computed",
       "client", "fio_genitive", "client — родительный падеж"},
      {"a case key without its base is plain", "{{ director_dative }}", "director_dative", "text", "",
       "none", "Руководитель (ФИО) — дательный падеж"},
      {"sum in words from amount", "{{ amount }} {{ sum_words }}", "sum_words", "computed", "amount",
       "sum_words", "Сумма прописью"},
      {"sum in words without a sum is plain", "{{ sum_words }}", "sum_words", "text", "", "none",
       "Сумма прописью"},
      {"short date prefers the contract date", "{{ doc_date }} {{ contract_date }} {{ date_short }}",
       "date_short", "computed", "contract_date", "date_short", "Дата: 29.09.2026"},
      {"numbered catalogue key", "{{ signer2 }}", "signer2", "fio", "", "none", "Подписант (ФИО) 2"},
      {"capitalised key is a key of its own", "{{ Client }}", "Client", "text", "", "none", "Client"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new class for each case, because fields left by an earlier one would count as known keys
    // and could turn a plain field into a computed one.
    const int64_t id = new_class();
    auto summary = scan_template(id, template_with(paragraph({c.text})).string());
    ASSERT_TRUE(summary.ok()) << summary.error();
    // Taken by value: the map that fields() returns is a temporary, and a reference into it would
    // dangle after this line.
    const models::FieldInfo field = fields(id)[c.key];
    EXPECT_EQ(field.field_type, c.type);
    EXPECT_EQ(field.source_key, c.source);
    EXPECT_EQ(field.transform, c.transform);
    EXPECT_EQ(field.label, c.label);
    EXPECT_FALSE(field.required);
  }
}

TEST_F(ScanTemplateTest, ExistingFieldsAndTheRule) {
  const int64_t id = new_class("Свой {{ number }}");
  // The label repeats the key, so it counts as unset and the scan names it from the catalogue,
  // although the template does not use this key.
  ASSERT_TRUE(catalogue::add_field(id, "signer2", "signer2", "text").ok());
  ASSERT_TRUE(catalogue::add_field(id, "inn", "Мой ИНН", "text").ok());
  // Differs from the template's "Client" only in case. Keys are compared exactly, so "Client" must
  // still be added as a separate field.
  ASSERT_TRUE(catalogue::add_field(id, "client", "Клиент", "text").ok());
  auto summary = scan_template(id, template_with(paragraph({"{{ Client }} {{ inn }} {{ company }}"})).string());
  ASSERT_TRUE(summary.ok()) << summary.error();
  EXPECT_EQ(summary->found, 3u);
  EXPECT_EQ(summary->added, 2u);  // Client and company
  // Only "inn" is both in the template and already a field: 3 found - 2 added. The fields
  // "signer2" and "client" are not in the template and do not count as skipped.
  EXPECT_EQ(summary->skipped, 1u);
  // Just "signer2"; the labels of "inn" and "client" are the user's own.
  EXPECT_EQ(summary->updated_labels, 1u);
  EXPECT_EQ(summary->pattern, "Свой {{ number }}");
  auto f = fields(id);
  EXPECT_EQ(f["signer2"].label, "Подписант (ФИО) 2");
  EXPECT_EQ(f["inn"].label, "Мой ИНН");
  EXPECT_EQ(f["Client"].label, "Client");
  EXPECT_EQ(catalogue::list_classes().value()[0].filename_pattern, "Свой {{ number }}");

  // This class has no rule, so one is guessed; with a party key and no number key it holds the
  // party alone.
  const int64_t short_name = new_class();
  auto guessed = scan_template(short_name, template_with(paragraph({"{{ short_name }}"})).string());
  ASSERT_TRUE(guessed.ok()) << guessed.error();
  EXPECT_EQ(guessed->pattern, "{{ short_name }}");
}

TEST_F(ScanTemplateTest, BlankPlaceholdersAreSkippedAndErrorsNamed) {
  const int64_t id = new_class();
  auto summary = scan_template(id, template_with(paragraph({"{{ }} {{ act_number }} {{ customer }}"})).string());
  ASSERT_TRUE(summary.ok()) << summary.error();
  // The blank placeholder is missing from the names and gets no field, while the keys beside it
  // are stored as usual.
  EXPECT_EQ(summary->names, (std::vector<std::string>{"act_number", "customer"}));
  EXPECT_EQ(summary->added, 2u);
  EXPECT_EQ(summary->pattern, "№{{ act_number }}_{{ customer }}");

  const int64_t other = new_class();
  // The only placeholder is blank, so nothing is left once it is dropped. The file exists,
  // however, so its path is stored before this error is returned.
  auto none = scan_template(other, template_with(paragraph({"нет полей {{ }}"}), "none.docx").string());
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "Плейсхолдеры {{ … }} в шаблоне не найдены.");
  // The existence test comes before the path is stored, so this call leaves the path of
  // "none.docx" in place for the blank path below.
  auto missing = scan_template(other, (data_.root() / "нет.docx").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Укажите существующий файл .docx.");
  // The class's stored path is the one of the last scan that found the file.
  auto blank = scan_template(other, "  ");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), "Плейсхолдеры {{ … }} в шаблоне не найдены.");
  // The class is looked up before the path is considered, so the error concerns the class although
  // no path was given either.
  auto no_class = scan_template(other + 100, std::nullopt);
  ASSERT_FALSE(no_class.ok());
  EXPECT_EQ(no_class.error(), "Класс не найден: в каталоге нет такой записи");
}

TEST_F(ScanTemplateTest, PicturePlaceholdersBecomePictureFields) {
  const int64_t id = new_class();
  // A text field with its own label: the scan must change its type and leave the label.
  ASSERT_TRUE(catalogue::add_field(id, "photo2", "Фото паспорта", "text").ok());
  // Builds a paragraph with one inline picture. The placeholder stands in the description
  // attribute, and the picture refers to its image through "rId1", which the relationships part
  // below must define.
  const auto picture = [](const std::string& descr) {
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"100\" cy=\"50\"/><wp:docPr id=\"1\" descr=\"" +
           descr + "\"/><a:graphic><pic:pic><pic:blipFill><a:blip r:embed=\"rId1\"/></pic:blipFill></pic:pic>"
                   "</a:graphic></wp:inline></w:drawing></w:r></w:p>";
  };
  const fs::path path = data_.root() / "photos.docx";
  ASSERT_TRUE(test_package::write(
                  path, test_package::word_package(
                            {{"word/document.xml", document(paragraph({"{{ client }}"}) + picture("{{photo1}}") +
                                                            picture("{{ photo2 }}"))},
                             {"word/_rels/document.xml.rels",
                              "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                              "officeDocument/2006/relationships/image\" Target=\"media/image1.png\"/></Relationships>"}}))
                  .ok());
  auto summary = scan_template(id, path.string());
  ASSERT_TRUE(summary.ok()) << summary.error();
  // Picture keys count among the found ones: "client", "photo1" and "photo2". Of these, 2 are
  // pictures.
  EXPECT_EQ(summary->found, 3u);
  EXPECT_EQ(summary->image_count, 2u);
  auto f = fields(id);
  EXPECT_EQ(f["photo1"].field_type, "image");
  // A new picture field gets a readable label with its number instead of the bare key.
  EXPECT_EQ(f["photo1"].label, "Фото 1");
  EXPECT_EQ(f["photo2"].field_type, "image");
  EXPECT_EQ(f["photo2"].label, "Фото паспорта");  // its own label is kept
  EXPECT_EQ(f["client"].field_type, "text");
}

TEST_F(ScanTemplateTest, ContentControlsAreConvertedInTheTemplateItself) {
  const int64_t id = new_class();
  // A tagged control around a whole paragraph. Its tag becomes the key, and its text must give way
  // to the placeholder.
  const std::string control =
      "<w:sdt><w:sdtPr><w:tag w:val=\"contract_number\"/></w:sdtPr><w:sdtContent>" +
      paragraph({"Номер"}) + "</w:sdtContent></w:sdt>";
  const fs::path path = data_.root() / "controls.docx";
  ASSERT_TRUE(test_package::write(
                  path,
                  {{"[Content_Types].xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
                   {"_rels/.rels",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                   {"word/document.xml", document(control + paragraph({"Клиент: {{ client }}"}))}})
                  .ok());
  auto summary = scan_template(id, path.string());
  ASSERT_TRUE(summary.ok()) << summary.error();
  // "contract_number" is listed although the template had it only as a tag, which shows that the
  // keys are collected after the conversion.
  EXPECT_EQ(summary->names, (std::vector<std::string>{"client", "contract_number"}));
  EXPECT_EQ(summary->added, 2u);
  // Index 2 is the document, the third entry written, so this relies on the rewrite keeping the
  // order of entries. The comparison is exact: the control's wrapper is gone and the paragraph
  // after it is unchanged.
  EXPECT_EQ(test_package::read(path)[2].second,
            document("<w:p><w:r><w:t xml:space=\"preserve\">{{ contract_number }}</w:t></w:r></w:p>" +
                     paragraph({"Клиент: {{ client }}"})));

  // The checks above need no outside programs. Those below are skipped when one of the three is
  // missing, so they must stay last.
  if (std::string tool = office_tools::missing_tool({"soffice", "pdftotext", "xmllint"}); !tool.empty()) {
    GTEST_SKIP() << tool << " is not installed";
  }
  EXPECT_EQ(office_tools::parts_well_formed(path, data_.root()), "");
  const std::string text = office_tools::pdf_text(path, data_.root() / "pdf");
  EXPECT_NE(text.find("{{ contract_number }}"), std::string::npos) << text;
}

// A template marked read-only is not rewritten, whoever runs the scan (the
// superuser included, whom the system would let write it): its controls
// stay, no working file is left, and nothing of the scan is stored.
TEST_F(ScanTemplateTest, ReadOnlyTemplateIsNotReplaced) {
  const int64_t id = new_class();
  // A folder of its own, so that counting its entries afterwards shows whether a working file was
  // left behind.
  const fs::path folder = data_.root() / "read-only";
  fs::create_directories(folder);
  const fs::path path = folder / "t.docx";
  ASSERT_TRUE(test_package::write(path, test_package::word_package(
                                            {{"word/document.xml",
                                              document("<w:sdt><w:sdtPr><w:tag w:val=\"client\"/></w:sdtPr>"
                                                       "<w:sdtContent>" + paragraph({"x"}) + "</w:sdtContent></w:sdt>")}}))
                  .ok());
  // Taken before the scan, to compare every entry of the package afterwards.
  const auto entries = test_package::read(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  auto summary = scan_template(id, path.string());
  ASSERT_FALSE(summary.ok());
  // The refusal comes while the converted package is being prepared, which is before the
  // transaction starts; that is why no field exists below.
  EXPECT_EQ(summary.error(), "Не удалось заменить шаблон: нет прав доступа (Permission denied)");
  EXPECT_EQ(test_package::read(path), entries);
  // The single entry is the template itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(fields(id).empty());
}

// All fields of a scan go into the catalogue together: ten thousand keys
// take about a second, where one transaction per key took minutes.
TEST_F(ScanTemplateTest, ManyKeysAreStoredTogether) {
  const int64_t id = new_class();
  std::string body;
  for (int i = 0; i < 10000; ++i) body += paragraph({"{{ key_" + std::to_string(i) + " }}"});
  const fs::path path = template_with(body);
  // Started after the template has been written, so only the scan is timed.
  const auto start = std::chrono::steady_clock::now();
  auto summary = scan_template(id, path.string());
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(summary.ok()) << summary.error();
  EXPECT_EQ(summary->added, 10000u);
  EXPECT_EQ(fields(id).size(), 10000u);
  // A wide margin over the usual time, so that a slow machine does not fail the test.
  EXPECT_LT(took, std::chrono::seconds(20));  // catches a return to per-key commits
}

}  // namespace
}  // namespace scan
