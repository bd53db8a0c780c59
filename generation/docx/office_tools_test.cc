// The filled sample template checked with outside tools: LibreOffice opens
// and converts it, pdftotext shows the values, unzip finds no damage and
// xmllint parses every rewritten part.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zip/read_file.h"
#include "generation/docx/render_docx.h"
#include "generation/docx/sample_template.h"
#include "base/test_folder.h"
#include "zip/zip_reader.h"

extern char** environ;

namespace docx {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs a program with an argument vector (no shell) and collects its output.
ToolRun run(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  ToolRun result;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  if (rc != 0) return result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool have(const char* tool) { return run({"sh", "-c", std::string("command -v ") + tool}).status == 0; }

std::string squeeze_spaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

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
