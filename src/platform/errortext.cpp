#include "platform/errortext.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::atomic<ErrorTextSource> TheSource{nullptr};

struct Reason {
  int err;
  const char* text;
};

// The failures a save, a read or a port opening meets, worded as the rest of
// the messages ("Не удалось сохранить файл x: <reason>.").
constexpr Reason kReasons[] = {
    {EPERM, "операция не разрешена"},
    {ENOENT, "нет такого файла или папки"},
    {EIO, "ошибка ввода-вывода"},
    {ENXIO, "нет такого устройства или адреса"},
    {EAGAIN, "ресурс временно недоступен"},
    {ENOMEM, "недостаточно памяти"},
    {EACCES, "доступ запрещён"},
    {EBUSY, "устройство или ресурс занято"},
    {EEXIST, "файл уже существует"},
    {ENODEV, "нет такого устройства"},
    {ENOTDIR, "часть пути не является папкой"},
    {EISDIR, "это папка"},
    {EINVAL, "недопустимый аргумент"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EMFILE, "открыто слишком много файлов"},
    {ENOTTY, "устройство не является последовательным портом"},
    {ETXTBSY, "файл занят"},
    {EFBIG, "файл слишком велик"},
    {ENOSPC, "на диске нет места"},
    {EROFS, "файловая система доступна только для чтения"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много уровней символических ссылок"},
    {EOPNOTSUPP, "операция не поддерживается"},
    {EDQUOT, "превышена дисковая квота"},
};

}  // namespace

String SystemErrorText(int err) {
  for (const Reason& r : kReasons)
    if (r.err == err) return r.text;
  if (ErrorTextSource source = TheSource.load()) return source(err);
  return Utf8ToCp1251(std::strerror(err));
}

void SetErrorTextSource(ErrorTextSource source) { TheSource.store(source); }

}  // namespace platform
