// The filled sample template checked with outside tools: LibreOffice opens
// and converts it, pdftotext shows the values, unzip finds no damage and
// xmllint parses every rewritten part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zip/read_file.h"
#include "generation/docx/render_docx.h"
#include "generation/docx/sample_template.h"
#include "generation/testing/office_tools.h"
#include "base/test_folder.h"
#include "zip/zip_reader.h"

namespace docx {
namespace {

namespace fs = std::filesystem;

using office_tools::have;
using office_tools::run;
using office_tools::squeeze_spaces;
using office_tools::ToolRun;

using OfficeTools = base::FolderTest;

TEST_F(OfficeTools, FilledSampleOpensConvertsAndParses) {
  for (const char* tool : {"soffice", "pdftotext", "unzip", "xmllint"}) {
    if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const fs::path& dir = dir_;
  const ValueMap values = {
      {"contract_number", "Д-2026/17"},
      {"contract_date", "17.12.2026"},
      {"date_russian", "17 декабря 2026 г."},
      {"company", "ООО «Рога & Копыта»"},
      {"director_title", "генерального директора"},
      {"director_genitive", "Петровой Анны Сергеевны"},
      {"inn", "7701234567"},
      {"kpp", "770101001"},
      {"ogrn", "1027700132195"},
      {"legal_address", "г. Москва, ул. <Тверская>, д. 1"},
      {"bank", "ПАО Сбербанк"},
      {"account", "40702810900000000001"},
      {"corr_account", "30101810400000000225"},
      {"bik", "044525225"},
      {"director", "Петрова Анна Сергеевна"},
      {"sum", "1 200,50"},
      {"sum_words", "Одна тысяча двести рублей 50 копеек"},
  };
  const fs::path sample = dir / "sample.docx";
  const fs::path filled = dir / "filled.docx";
  ASSERT_TRUE(demo::create_sample_template(sample).ok());
  auto warnings = render_docx(sample, filled, values);
  ASSERT_TRUE(warnings.ok()) << warnings.error();
  EXPECT_TRUE(warnings->empty());

  const ToolRun test = run({"unzip", "-t", filled.string()});
  EXPECT_EQ(test.status, 0) << test.output;
  EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

  const std::string bytes = zip::read_file(filled).value();
  auto reader = zip::ZipReader::open(bytes);
  ASSERT_TRUE(reader.ok());
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    const std::string& name = reader->entries()[i].name;
    SCOPED_TRACE(name);
    const fs::path part = dir / ("part" + std::to_string(i) + ".xml");
    std::ofstream(part, std::ios::binary) << reader->read(i, reader->open_entry(i).value()).value();
    const ToolRun lint = run({"xmllint", "--noout", part.string()});
    EXPECT_EQ(lint.status, 0) << lint.output;
  }

  const ToolRun convert = run({"soffice", "--headless", "--norestore",
                           "-env:UserInstallation=file://" + (dir / "profile").string(),
                           "--convert-to", "pdf", "--outdir", dir.string(), filled.string()});
  ASSERT_EQ(convert.status, 0) << convert.output;
  const ToolRun text = run({"pdftotext", "-enc", "UTF-8", (dir / "filled.pdf").string(), "-"});
  ASSERT_EQ(text.status, 0) << text.output;
  const std::string shown = squeeze_spaces(text.output);
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    EXPECT_NE(shown.find(value), std::string::npos) << shown;
  }
  EXPECT_EQ(shown.find("{{"), std::string::npos) << shown;
}

}  // namespace
}  // namespace docx
