/*
 * Turns an errno value or a std::error_code into one line: a Russian name followed by the system's
 * own text in brackets. Both overloads take the name from the same switch and join the parts in
 * the same helper, so equal errors read alike whichever way they arrive.
 */
#include "base/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace base {
namespace {

// The Russian name of an errno value, or nullptr.
const char* russian_name(int value) {
  // Errors that mean the same to a user share a return. Labels must differ in value: on Linux
  // ENOTSUP equals EOPNOTSUPP, so adding it would not compile.
  switch (value) {
    case ENOSPC:
    case EDQUOT: return "на диске нет места";
    case EACCES:
    case EPERM: return "нет прав доступа";
    case EROFS: return "диск доступен только для чтения";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case ETXTBSY:
    case EBUSY: return "файл занят другой программой";
    case ENOENT: return "файл или папка не найдены";
    case EEXIST: return "файл уже существует";
    case EISDIR: return "это папка, а не файл";
    case ENOTDIR: return "часть пути не является папкой";
    case ENOTEMPTY: return "папка не пуста";
    case EIO: return "ошибка чтения или записи на диске";
    case EFBIG: return "файл слишком велик";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case EXDEV: return "файл нельзя перенести на другой диск";
    case ELOOP: return "в пути слишком много символических ссылок";
    case ENOMEM: return "недостаточно памяти";
    case EADDRINUSE: return "адрес уже занят";
    case ECONNREFUSED: return "соединение отклонено";
    case ETIMEDOUT: return "время ожидания истекло";
    case EOPNOTSUPP: return "операция не поддерживается";
    default: return nullptr;
  }
}

// A null name selects the general wording, as for EPIPE: "системная ошибка (Broken pipe)".
std::string worded(const char* name, const std::string& system_text) {
  return std::string(name ? name : "системная ошибка") + " (" + system_text + ")";
}

}  // namespace

std::string system_error_text(int errno_value) {
  return worded(russian_name(errno_value), std::strerror(errno_value));
}

std::string system_error_text(const std::error_code& code) {
  // Numbers are errno values only in these two categories. Elsewhere a 2, for example, is not
  // ENOENT and must not get its name.
  const bool errno_value =
      code.category() == std::generic_category() || code.category() == std::system_category();
  return worded(errno_value ? russian_name(code.value()) : nullptr, code.message());
}

}  // namespace base
