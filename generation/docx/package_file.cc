#include "generation/docx/package_file.h"

#include "zip/read_file.h"
#include "zip/zip_writer.h"

namespace docx {

base::Result<zip::Package, DocxError> read_package(const std::filesystem::path& path) {
  auto bytes = zip::read_file(path);
  if (!bytes.ok()) return docx_fail("Не удалось открыть " + path.string() + ": ", bytes.error());
  auto package = zip::Package::open(std::move(bytes).value());
  if (!package.ok()) return docx_fail("Не удалось прочитать DOCX: ", package.error());
  return std::move(package).value();
}

base::Result<void, DocxError> write_package(const zip::Package& package, const std::filesystem::path& path,
                                            const std::string& create_lead_in) {
  auto writer = zip::ZipWriter::create(path, zip::dos_time_now());
  if (!writer.ok()) return docx_fail(create_lead_in, writer.error());
  auto written = package.write_to(*writer);
  if (written.ok()) return {};
  const zip::Package::WriteError& e = written.error();
  switch (e.step) {
    case zip::Package::WriteStep::kStart:
      return docx_fail("Ошибка записи ZIP: ", e.text);
    case zip::Package::WriteStep::kWrite:
      return docx_fail("Ошибка записи файла: ", e.text);
    case zip::Package::WriteStep::kFinish:
      return docx_fail("Не удалось завершить DOCX: ", e.text);
  }
  return docx_fail("Не удалось завершить DOCX: ", e.text);
}

}  // namespace docx
