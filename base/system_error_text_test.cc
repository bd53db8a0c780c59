/*
 * Checks the full wording, Russian name and bracketed system text, for named errors, for one
 * without a name and for a code of a foreign category.
 */
#include "base/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <future>

namespace base {
namespace {

TEST(SystemErrorText, NamesTheErrorsAUserMeetsInRussianWithTheSystemsText) {
  // The bracketed parts are the C library's untranslated English messages, so the table depends on
  // that library and locale. EPIPE has no name of its own and covers the fallback.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {ENOSPC, "на диске нет места (No space left on device)"},
      {EACCES, "нет прав доступа (Permission denied)"},
      {EPERM, "нет прав доступа (Operation not permitted)"},
      {EROFS, "диск доступен только для чтения (Read-only file system)"},
      {ENAMETOOLONG, "слишком длинное имя файла (File name too long)"},
      {ETXTBSY, "файл занят другой программой (Text file busy)"},
      {EBUSY, "файл занят другой программой (Device or resource busy)"},
      {ENOENT, "файл или папка не найдены (No such file or directory)"},
      {EPIPE, "системная ошибка (Broken pipe)"},
  };
  // The int overload and both errno categories must give the same text for a row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(system_error_text(c.code), c.text);
    EXPECT_EQ(system_error_text(std::error_code(c.code, std::generic_category())), c.text);
    EXPECT_EQ(system_error_text(std::error_code(c.code, std::system_category())), c.text);
  }
}

TEST(SystemErrorText, CodesOfOtherCategoriesKeepTheirOwnMessage) {
  // The future category is neither generic nor system, so its value must not be looked up as an
  // errno.
  const std::error_code code = std::make_error_code(std::future_errc::no_state);
  EXPECT_EQ(system_error_text(code), "системная ошибка (" + code.message() + ")");
}

}  // namespace
}  // namespace base
