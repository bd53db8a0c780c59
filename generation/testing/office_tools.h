// For tests: checking generated packages with outside tools. LibreOffice
// converts a document to PDF and pdftotext shows its text; xmllint parses
// each word/*.xml part; unzip tests the archive.
//
// Programs run with an argument vector, never through a shell. Every check
// answers "" when it passes, else a text that says what went wrong.
// Not thread-safe: one LibreOffice profile per scratch folder.
#ifndef BLANKO_GENERATION_TESTING_OFFICE_TOOLS_H_
#define BLANKO_GENERATION_TESTING_OFFICE_TOOLS_H_

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zip/read_file.h"
#include "zip/zip_reader.h"

extern char** environ;

namespace office_tools {

struct ToolRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs a program with an argument vector (no shell) and collects its output.
inline ToolRun run(const std::vector<std::string>& argv) {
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

inline bool have(const char* tool) {
  return run({"sh", "-c", std::string("command -v ") + tool}).status == 0;
}

// The first of `tools` that is not installed, or "".
inline std::string missing_tool(const std::vector<const char*>& tools) {
  for (const char* tool : tools) {
    if (!have(tool)) return tool;
  }
  return {};
}

// Runs of white space as one space.
inline std::string squeeze_spaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// Every .xml and .rels entry of the package must parse as XML.
inline std::string parts_well_formed(const std::filesystem::path& docx,
                                     const std::filesystem::path& scratch) {
  auto bytes = zip::read_file(docx);
  if (!bytes.ok()) return bytes.error();
  auto reader = zip::ZipReader::open(*bytes);
  if (!reader.ok()) return reader.error();
  std::string failures;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    const std::string& name = reader->entries()[i].name;
    if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
    auto data = reader->open_entry(i);
    if (!data.ok()) return name + ": " + data.error();
    auto content = reader->read(i, *data);
    if (!content.ok()) return name + ": " + content.error();
    const std::filesystem::path part = scratch / ("part" + std::to_string(i) + ".xml");
    std::ofstream(part, std::ios::binary) << *content;
    const ToolRun lint = run({"xmllint", "--noout", part.string()});
    if (lint.status != 0) failures += name + ": " + lint.output;
    std::filesystem::remove(part);
  }
  return failures;
}

// Converts `files` with one LibreOffice run into `format` ("pdf", "docx")
// in `outdir`; answers "" or the tools' output.
inline std::string convert_all(const std::vector<std::filesystem::path>& files,
                               const std::string& format, const std::filesystem::path& outdir,
                               const std::filesystem::path& scratch) {
  std::filesystem::create_directories(outdir);
  std::vector<std::string> argv = {"soffice", "--headless", "--norestore",
                                   "-env:UserInstallation=file://" + (scratch / "profile").string(),
                                   "--convert-to", format, "--outdir", outdir.string()};
  for (const auto& f : files) argv.push_back(f.string());
  const ToolRun convert = run(argv);
  return convert.status == 0 ? "" : "FAILED: " + convert.output;
}

// The text of a PDF, white space squeezed; "FAILED: " and the output on failure.
inline std::string text_of_pdf(const std::filesystem::path& pdf) {
  const ToolRun text = run({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"});
  if (text.status != 0) return "FAILED: " + text.output;
  return squeeze_spaces(text.output);
}

// The text of the document as LibreOffice lays it out, white space squeezed;
// a failure is reported as "FAILED: " and the tools' output.
inline std::string pdf_text(const std::filesystem::path& docx, const std::filesystem::path& scratch) {
  if (std::string failed = convert_all({docx}, "pdf", scratch, scratch); !failed.empty()) return failed;
  return text_of_pdf(scratch / (docx.stem().string() + ".pdf"));
}

}  // namespace office_tools

#endif  // BLANKO_GENERATION_TESTING_OFFICE_TOOLS_H_
