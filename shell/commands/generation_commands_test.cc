/*
 * Drives the generation commands through a Dispatcher, as the page would, and checks their JSON
 * answers, exact refusal texts and the files they leave on disk. The fixture builds a catalogue
 * with one class over a sample template inside a scratch folder, and its tests change that class
 * through the catalogue before calling a command again. Tests that need no class register the
 * commands on a dispatcher of their own. Expected texts are compared in Russian, so a change of
 * wording in the generator or the refusal texts shows up here.
 */
#include "shell/commands/generation_commands.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "base/read_file.h"
#include "core/catalogue/classes.h"
#include "core/catalogue/fields.h"
#include "core/catalogue/temp_data_folder.h"
#include "generation/docx/sample_template.h"
#include "generation/testing/office_tools.h"
#include "shell/commands/dispatcher.h"
#include "zip/read_file.h"
#include "zip/zip_reader.h"

namespace commands {
namespace {

namespace fs = std::filesystem;

TEST(GenerationCommands, CreateDemoTemplateWritesWhereThePathSays) {
  catalogue::TempDataFolder folder;
  Dispatcher d;
  add_generation_commands(d);
  // The folder "new" does not exist yet, so the command has to create it, and the file name is not
  // ASCII, so the path must survive as UTF-8.
  const std::string target = (folder.root() / "new" / "шаблон.docx").string();
  // The path is sent wrapped in double quotes. The answer expected below is the bare path, so the
  // command has to strip them before it writes.
  auto written = d.call("create_demo_template", {{"path", "\"" + target + "\""}});
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, Json(target));
  EXPECT_TRUE(std::filesystem::is_regular_file(target));

  // A number is refused even though the path is optional: a wrong type is not treated as a missing
  // argument.
  auto refused = d.call("create_demo_template", {{"path", 5}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Команда create_demo_template: аргумент «path» — ожидается строка, получено: целое число 5.");
}

// The text of a document's main part as its runs hold it, a space after
// each paragraph.
std::string document_text(const fs::path& docx) {
  // A failure is returned as text beginning with "FAILED: ", so a caller's search for expected
  // words fails and prints the reason.
  auto bytes = zip::read_file(docx);
  if (!bytes.ok()) return "FAILED: " + bytes.error();
  auto reader = zip::ZipReader::open(*bytes);
  if (!reader.ok()) return "FAILED: " + reader.error();
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    if (reader->entries()[i].name != "word/document.xml") continue;
    auto data = reader->open_entry(i);
    if (!data.ok()) return "FAILED: " + data.error();
    auto content = reader->read(i, *data);
    if (!content.ok()) return "FAILED: " + content.error();
    const std::string xml(*content);
    // The optional group must begin with a space, so <w:t xml:space="preserve"> matches but
    // <w:tbl> and <w:tab/> do not. The second alternative finds paragraph ends. Entities are not
    // decoded: an ampersand in the text would come out as it is escaped in the XML.
    static const std::regex piece("<w:t(?: [^>]*)?>([^<]*)</w:t>|</w:p>");
    std::string text;
    // The iterator points into `xml`, which therefore has to be a named string that outlives the
    // loop.
    for (std::sregex_iterator it(xml.begin(), xml.end(), piece), end; it != end; ++it) {
      // Group 1 takes part in a match for a text run, even an empty one, and not for </w:p>, so a
      // space is added at paragraph ends and not between runs.
      text += (*it)[1].matched ? (*it)[1].str() : " ";
    }
    return text;
  }
  return "FAILED: no word/document.xml";
}

// A catalogue in a scratch data folder with one class over the sample
// template: its rule names the contract, some fields are required and the
// sum in words is computed.
class GenerateDocumentTest : public testing::Test {
 protected:
  // The order matters: the sample has to exist before the class points at it, and class_id_ has to
  // be set before set_template and add use it. out_ is left uncreated, so tests can tell whether a
  // command made it.
  void SetUp() override {
    add_generation_commands(d_);
    sample_ = data_.root() / "шаблоны" / "договор.docx";
    ASSERT_TRUE(demo::create_sample_template(sample_).ok());
    out_ = data_.root() / "выход" / "новая папка";
    class_id_ = catalogue::create_class("Договор поставки").value();
    set_template(sample_.string());
    add("contract_number", "Номер договора", true);
    add("contract_date", "Дата договора", true);
    add("sum", "Сумма", true);
    // The empty label is deliberate: messages about this field have to fall back on its key.
    add("company", "", true);
    // Takes its value from the field "sum" through the transformer "sum_words", so no test enters
    // it.
    ASSERT_TRUE(catalogue::add_field(class_id_, "sum_words", "Сумма прописью", "computed",
                                     std::nullopt, false, std::string("sum"),
                                     std::string("sum_words"))
                    .ok());
  }

  // The default rule writes one placeholder with spaces inside the braces and one without; both
  // forms have to be filled.
  void set_template(const std::string& path, const std::string& pattern = "Договор {{ contract_number }} {{company}}") {
    ASSERT_TRUE(catalogue::update_class(class_id_, "Договор поставки", "", path, pattern, false).ok());
  }

  void add(const std::string& key, const std::string& label, bool required) {
    ASSERT_TRUE(catalogue::add_field(class_id_, key, label, "text", std::nullopt, required).ok());
  }

  // Covers the four required fields. "director" is not a field of the class: it shows that an
  // entered value without a field still reaches the document's context.
  Json values() const {
    return {{"contract_number", "Д-17/2026"}, {"contract_date", "17.12.2026"},
            {"company", "ООО «Ромашка»"},    {"sum", "1 200,50"},
            {"director", "Петрова Анна Сергеевна"}};
  }

  base::Result<Json> generate(const Json& values) const {
    return d_.call("generate_document",
                   {{"classId", class_id_}, {"values", values}, {"outputDir", out_.string()}});
  }

  // Names of the files in the output folder, sorted.
  std::vector<std::string> output_files() const {
    // A missing folder gives an empty list: with an error code the iterator comes out at its end
    // instead of throwing. The names are sorted because directory order is unspecified.
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(out_, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared first, so it is built before the other members and destroyed after them.
  catalogue::TempDataFolder data_;
  Dispatcher d_;
  fs::path sample_;
  fs::path out_;
  int64_t class_id_ = 0;
};

TEST_F(GenerateDocumentTest, WritesANewDocumentEachTimeNamedByTheRule) {
  auto first = generate(values());
  ASSERT_TRUE(first.ok()) << first.error();
  // The slash of "Д-17/2026" cannot stand in a file name and becomes "_", while the quotation
  // marks around the company stay.
  EXPECT_EQ((*first)["filename"], "Договор Д-17_2026 ООО «Ромашка».docx");
  const fs::path output = (*first)["output"].get<std::string>();
  EXPECT_EQ(output, out_ / "Договор Д-17_2026 ООО «Ромашка».docx");
  // The entered "1 200,50" is read with a space between thousands and a decimal comma: 1200
  // roubles and 50 kopecks.
  EXPECT_EQ((*first)["computed"]["sum_words"], "Одна тысяча двести рублей 50 копеек");
  EXPECT_EQ((*first)["computed"]["director"], "Петрова Анна Сергеевна");
  // The sample's other keys have no value: one warning each, sorted.
  const auto warnings = (*first)["warnings"].get<std::vector<std::string>>();
  EXPECT_TRUE(std::is_sorted(warnings.begin(), warnings.end()));
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Нет значения для поля «inn»."), warnings.end());
  // Read before the second run, so the comparison after it can show that the first document was
  // not overwritten.
  const std::string first_bytes = base::read_file(output).value();

  auto second = generate(values());
  ASSERT_TRUE(second.ok()) << second.error();
  const std::string name = (*second)["filename"];
  // The plain name is taken by now, so the second document gets "_" and four hexadecimal digits
  // before the extension.
  EXPECT_TRUE(std::regex_match(name, std::regex("Договор Д-17_2026 ООО «Ромашка»_[0-9a-f]{4}\\.docx"))) << name;
  EXPECT_EQ(base::read_file(output).value(), first_bytes);
  EXPECT_EQ(output_files().size(), 2u);  // the two documents and nothing else

  auto preview = d_.call("preview_filename", {{"classId", class_id_}, {"values", values()}});
  ASSERT_TRUE(preview.ok()) << preview.error();
  // The preview gives the plain name although that file already exists, so it can differ from the
  // name a generation then uses.
  EXPECT_EQ(*preview, "Договор Д-17_2026 ООО «Ромашка».docx");

  // How LibreOffice shows the filled sample is checked beside the filler
  // (office_tools_test.cc); here, that the command's values reached it.
  const std::string text = document_text(output);
  for (const char* shown : {"ДОГОВОР № Д-17/2026", "Дата: 17.12.2026", "ООО «Ромашка»",
                            "1 200,50", "Одна тысяча двести рублей 50 копеек"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
  // Placeholders without a value have to go too, not just those that were filled.
  EXPECT_EQ(text.find("{{"), std::string::npos) << text;
  // Skipping ends the test at once, so the check that needs the outside tool stands last and the
  // others run on every machine.
  if (std::string tool = office_tools::missing_tool({"xmllint"}); !tool.empty()) {
    GTEST_SKIP() << tool << " is not installed";
  }
  EXPECT_EQ(office_tools::parts_well_formed(output, data_.root()), "");
}

TEST_F(GenerateDocumentTest, RefusalsWriteNothing) {
  // Covers the ways a required value can be lacking: a key that is absent, a text of nothing but
  // white space, and an absent key whose field has no label.
  Json partial = values();
  partial.erase("contract_date");
  partial["sum"] = "  ";
  partial.erase("company");
  auto missing = generate(partial);
  ASSERT_FALSE(missing.ok());
  // The names follow the order in which the fields were added, not the alphabet; "company" is a
  // key standing in for its empty label.
  EXPECT_EQ(missing.error(), "Заполните обязательные поля: Дата договора, Сумма, company.");
  // The required fields are checked before the output folder is created.
  EXPECT_FALSE(fs::exists(out_));

  // The file exists and has the right extension but is no zip archive, so the refusal has to come
  // from reading it.
  const fs::path text_file = data_.root() / "не шаблон.docx";
  std::ofstream(text_file) << "просто текст";
  set_template(text_file.string());
  auto not_docx = generate(values());
  ASSERT_FALSE(not_docx.ok());
  EXPECT_TRUE(not_docx.error().starts_with("Не удалось прочитать DOCX: ")) << not_docx.error();
  // Holds whether the folder is absent or merely empty, unlike the stricter check after the first
  // refusal.
  EXPECT_TRUE(output_files().empty());

  set_template((data_.root() / "удалён.docx").string());
  auto gone = generate(values());
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error(), "Шаблон не найден. Укажите путь к .docx в «Настройках».");

  // The preview needs no template and survives a broken formula.
  ASSERT_TRUE(catalogue::add_field(class_id_, "bad", "", "formula", std::nullopt, false,
                                   std::nullopt, std::nullopt, std::string("1 +"))
                  .ok());
  // The template path still names the file that does not exist, and the formula "1 +" cannot be
  // evaluated; neither is used by the naming rule.
  auto preview = d_.call("preview_filename", {{"classId", class_id_}, {"values", values()}});
  ASSERT_TRUE(preview.ok()) << preview.error();
  EXPECT_EQ(*preview, "Договор Д-17_2026 ООО «Ромашка».docx");

  auto no_folder = d_.call("generate_document", {{"classId", class_id_}, {"values", values()}});
  ASSERT_FALSE(no_folder.ok());
  EXPECT_EQ(no_folder.error(), "Команда generate_document: не передан обязательный аргумент «outputDir».");
  // The scratch catalogue holds a single class, so the next id belongs to none. The empty object
  // is a valid value map, so the refusal is about the class.
  auto no_class = d_.call("preview_filename", {{"classId", class_id_ + 1}, {"values", Json::object()}});
  ASSERT_FALSE(no_class.ok());
  EXPECT_EQ(no_class.error(), "Класс не найден: в каталоге нет такой записи");
}

TEST_F(GenerateDocumentTest, ScanTemplateAnswersItsSummary) {
  // Without a path the scan reads the template set on the class.
  auto summary = d_.call("scan_template", {{"classId", class_id_}});
  ASSERT_TRUE(summary.ok()) << summary.error();
  // The counts have to add up: 17 found are 12 added and 5 skipped. The five are the fields that
  // SetUp created, with the computed one among them.
  EXPECT_EQ((*summary)["found"], 17);
  EXPECT_EQ((*summary)["added"], 12);  // five of the sample's keys were fields already
  EXPECT_EQ((*summary)["skipped"], 5);
  EXPECT_EQ((*summary)["pattern"], "Договор {{ contract_number }} {{company}}");
  // Json is the ordered kind, so the members keep the order in which they were put in and the
  // first one can be checked.
  EXPECT_EQ(summary->begin().key(), "found");

  auto refused = d_.call("scan_template", {{"classId", class_id_}, {"path", 1}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Команда scan_template: аргумент «path» — ожидается строка, получено: целое число 1.");
}

// A date that does not read and a computed field whose source is mistyped
// still give a document, with a warning each that names the field; the form
// is told the same of the entered values.
TEST_F(GenerateDocumentTest, ValuesThatComeOutWrongAreWarnedOf) {
  auto fields = catalogue::list_fields(class_id_).value();
  const auto date = std::find_if(fields.begin(), fields.end(),
                                 [](const models::FieldInfo& f) { return f.key == "contract_date"; });
  ASSERT_NE(date, fields.end());
  // Changes the type from "text" to "date" and keeps key, label and the required mark; as plain
  // text, any entry would pass.
  ASSERT_TRUE(catalogue::update_field(date->id, date->key, date->label, "date", "", true, "", {}, "", "")
                  .ok());
  // The source is "ФИО", which is neither a field key nor an entered value, so the computed field
  // has nothing to decline.
  ASSERT_TRUE(catalogue::add_field(class_id_, "director_gen", "Директор в родительном", "computed",
                                   std::nullopt, false, std::string("ФИО"), std::string("fio_genitive"))
                  .ok());
  Json entered = values();
  entered["contract_date"] = "завтра";
  auto result = generate(entered);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(fs::exists((*result)["output"].get<std::string>()));
  const auto warnings = (*result)["warnings"].get<std::vector<std::string>>();
  for (const char* expected :
       {"Значение поля «Дата договора» («завтра») не распознано как дата и вставлено как есть.",
        "Исходное поле «ФИО» вычисляемого поля «Директор в родительном» не найдено, его значение пустое."}) {
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end()) << expected;
  }
  EXPECT_TRUE(std::is_sorted(warnings.begin(), warnings.end()));

  // The fields are listed again because `fields` was read before the type change and before
  // director_gen was added.
  auto checked = d_.call("check_values", {{"fields", catalogue::list_fields(class_id_).value()},
                                          {"values", entered}});
  ASSERT_TRUE(checked.ok()) << checked.error();
  // Just the two wrong values are reported. The keys of the template that have no field are known
  // to generation alone, so their warnings are not expected here.
  ASSERT_EQ(checked->size(), 2u);
  EXPECT_EQ((*checked)[0]["key"], "contract_date");
  EXPECT_EQ((*checked)[1]["key"], "director_gen");
  EXPECT_EQ((*checked)[0].size(), 2u);  // the key and the note

  entered["contract_date"] = "17.12.2026";
  auto fine = generate(entered);
  ASSERT_TRUE(fine.ok()) << fine.error();
  // Other warnings may remain, such as the one for director_gen, so the test looks for the date
  // field's label and not for an empty list.
  for (const std::string& w : (*fine)["warnings"].get<std::vector<std::string>>()) {
    EXPECT_EQ(w.find("Дата договора"), std::string::npos) << w;
  }
}

TEST(GenerationCommands, ListTransformersInTheirOrder) {
  Dispatcher d;
  add_generation_commands(d);
  auto list = d.call("list_transformers", Json::object());
  ASSERT_TRUE(list.ok());
  std::vector<std::string> keys;
  for (const Json& row : *list) keys.push_back(row["key"]);
  // The order is part of the answer, so the lists are compared whole and not as sets.
  EXPECT_EQ(keys, (std::vector<std::string>{"none", "fio_genitive", "fio_dative", "fio_accusative",
                                            "date_russian", "date_short", "sum_words"}));
  // Comparing the dumped text also fixes the member order and shows that a row has nothing beyond
  // key and label.
  EXPECT_EQ((*list)[6].dump(), R"({"key":"sum_words","label":"Сумма прописью"})");
}

// A full name declined through the command, with the built-in dictionary.
TEST(GenerationCommands, ComputeContextDeclinesFullNames) {
  // No scratch catalogue is needed: the command works from the field records and values in the
  // call.
  Dispatcher d;
  add_generation_commands(d);
  // Builds a complete record of ten members, as the strict field reader expects. "fio" is the
  // source of all three fields but is no field itself; it is found among the entered values.
  auto field = [](int id, const std::string& key, const std::string& transform) {
    return Json{{"id", id},           {"key", key},           {"label", key},     {"fieldType", "computed"},
                {"defaultValue", ""}, {"required", false},    {"sourceKey", "fio"}, {"transform", transform},
                {"formula", ""},      {"options", Json::array()}};
  };
  const Json fields = {field(1, "gent", "fio_genitive"), field(2, "datv", "fio_dative"),
                       field(3, "accs", "fio_accusative")};
  struct Case {
    std::string name, gent, datv, accs;
  };
  // The rows differ in how the surname behaves. A man's accusative equals his genitive, "Иванова",
  // while a woman's differs, "Петрову" against "Петровой". "Шевчук" stays unchanged for a woman,
  // and "Бойко" does so for a man.
  const std::vector<Case> cases = {
      {"Иванов Иван Иванович", "Иванова Ивана Ивановича", "Иванову Ивану Ивановичу", "Иванова Ивана Ивановича"},
      {"Петрова Анна Сергеевна", "Петровой Анны Сергеевны", "Петровой Анне Сергеевне", "Петрову Анну Сергеевну"},
      {"Шевчук Наталья Юрьевна", "Шевчук Натальи Юрьевны", "Шевчук Наталье Юрьевне", "Шевчук Наталью Юрьевну"},
      {"Бойко Павел Львович", "Бойко Павла Львовича", "Бойко Павлу Львовичу", "Бойко Павла Львовича"},
      // A surname absent from the name lists declines by its ending.
      {"Зубарев Иван Иванович", "Зубарева Ивана Ивановича", "Зубареву Ивану Ивановичу", "Зубарева Ивана Ивановича"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The double braces around "fio" make an object with one member; single ones would make an
    // array of two strings, which is refused as a value map.
    auto context = d.call("compute_context", {{"fields", fields}, {"values", {{"fio", c.name}}}});
    ASSERT_TRUE(context.ok()) << context.error();
    EXPECT_EQ((*context)["gent"], c.gent);
    EXPECT_EQ((*context)["datv"], c.datv);
    EXPECT_EQ((*context)["accs"], c.accs);
  }
}

}  // namespace
}  // namespace commands
