/*
 * Turns an errno value into a short Russian reason in CP866, which fatal reports put after the
 * file's name.
 */
#include "runtime/error_reason.h"

#include <cerrno>

#include "runtime/cp866.h"

namespace runtime {

std::string error_reason(int error_number, FileAction action) {
  switch (error_number) {
    // With an empty reason fatal_about_file leaves out the colon too.
    case 0: return {};
    case EINVAL: return to_cp866("недопустимое имя");
    case EACCES:
    case EPERM: return to_cp866("нет прав доступа");
    // Opening for writing creates a missing file, so there this error points to the folder.
    case ENOENT: return to_cp866(action == FileAction::reading ? "нет такого файла" : "нет такой папки");
    case ENOTDIR: return to_cp866("часть пути не является папкой");
    case ENOSPC: return to_cp866("нет места на диске");
#ifdef EDQUOT
    case EDQUOT: return to_cp866("превышена дисковая квота");
#endif
    case EISDIR: return to_cp866("это папка");
    case ENAMETOOLONG: return to_cp866("слишком длинное имя");
    case EROFS: return to_cp866("файловая система только для чтения");
    case EEXIST: return to_cp866("файл уже существует");
    case EIO: return to_cp866("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE: return to_cp866("открыто слишком много файлов");
    case ELOOP: return to_cp866("слишком много символических ссылок");
    case EFBIG: return to_cp866("файл слишком велик");
    // The digits are ASCII, the same in CP866, and need no conversion.
    default: return to_cp866("код ошибки ") + std::to_string(error_number);
  }
}

}  // namespace runtime
