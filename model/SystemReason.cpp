/*
 * Maps an errno value to a fixed Russian phrase with one switch, so neither the process locale nor
 * the C library's message catalogue affects the result.
 */
#include "model/SystemReason.h"

#include <cerrno>

std::string SystemReason(int error) {
  // The program speaks Russian whatever the locale; these are the reasons a
  // write meets, in the words of the C library's Russian texts.
  switch (error) {
    // Both refusals share one text, so the caller cannot tell from the words which of the two
    // codes it had.
    case EACCES:
    case EPERM: return "Отказано в доступе";
    case ENOENT: return "Нет такого файла или каталога";
    case ENOSPC: return "На устройстве не осталось свободного места";
    case EDQUOT: return "Превышена дисковая квота";
    case EROFS: return "Файловая система доступна только для чтения";
    case ENOTDIR: return "Это не каталог";
    case EISDIR: return "Это каталог";
    case ENAMETOOLONG: return "Слишком длинное имя файла";
    case ELOOP: return "Слишком много уровней символических ссылок";
    case EFBIG: return "Файл слишком велик";
    case EIO: return "Ошибка ввода/вывода";
    // The process's own limit on descriptors and the system-wide one read the same.
    case EMFILE:
    case ENFILE: return "Слишком много открытых файлов";
    case ENOMEM: return "Не удалось выделить память";
    case EBUSY: return "Устройство или ресурс занято";
    case ETXTBSY: return "Текстовый файл занят";
    case EXDEV: return "Неверная ссылка между устройствами";
    case ENXIO: return "Нет такого устройства или адреса";
    case ENODEV: return "Нет такого устройства";
    case EBADF: return "Неправильный дескриптор файла";
    case EPIPE: return "Обрыв канала";
    case EINVAL: return "Недопустимый аргумент";
    case EEXIST: return "Файл существует";
    // The number is kept so that an unlisted code can still be looked up: 110 ends as "Системная
    // ошибка 110". Zero lands here too.
    default: return "Системная ошибка " + std::to_string(error);
  }
}
