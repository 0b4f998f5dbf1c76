/*
 * Turns failure causes into Russian text for user messages. ReasonText gives each Reason its
 * wording through one switch. SystemErrorText first looks an errno value up in a table of 24 pairs
 * and hands the matching Reason to ReasonText, so system errors and the program's own reasons
 * share one wording. An errno missing from the table is shown by its number. The ini writer in
 * this document uses SystemErrorText(EACCES) and SystemErrorText(EFBIG) when it refuses to write a
 * file it could not read or that is too large.
 */
#include "platform/errortext.h"

#include <cerrno>

namespace platform {

String ReasonText(Reason reason) {
  // The switch names every Reason and has no default, so a compiler that warns on unhandled
  // enumerators flags a new Reason that has no text.
  switch (reason) {
    case Reason::NotPermitted: return "операция не разрешена";
    case Reason::NoSuchFile: return "нет такого файла или папки";
    case Reason::InputOutput: return "ошибка ввода-вывода";
    case Reason::NoSuchDeviceOrAddress: return "нет такого устройства или адреса";
    case Reason::TemporarilyUnavailable: return "ресурс временно недоступен";
    case Reason::OutOfMemory: return "недостаточно памяти";
    case Reason::AccessDenied: return "доступ запрещён";
    case Reason::DeviceBusy: return "устройство занято";
    case Reason::FileExists: return "файл уже существует";
    case Reason::NoSuchDevice: return "нет такого устройства";
    case Reason::NotAFolder: return "часть пути не является папкой";
    case Reason::IsAFolder: return "это папка";
    case Reason::InvalidArgument: return "недопустимый аргумент";
    case Reason::TooManyFilesInSystem: return "в системе открыто слишком много файлов";
    case Reason::TooManyFiles: return "открыто слишком много файлов";
    case Reason::NotASerialPort: return "устройство не является последовательным портом";
    case Reason::FileBusy: return "файл занят";
    case Reason::FileTooLarge: return "файл слишком велик";
    case Reason::NoSpace: return "на диске нет места";
    case Reason::ReadOnlyFileSystem: return "файловая система доступна только для чтения";
    case Reason::NameTooLong: return "слишком длинное имя файла";
    case Reason::TooManyLinkLevels: return "слишком много уровней символических ссылок";
    case Reason::NotSupported: return "операция не поддерживается";
    case Reason::QuotaExceeded: return "превышена дисковая квота";
    case Reason::NotARegularFile: return "это не обычный файл";
    case Reason::PortBusy: return "порт занят другой программой";
    case Reason::PortNotMapped: return "этому номеру порта не сопоставлено устройство";
    case Reason::WorkbookNotCreated: return "не удалось создать книгу";
    case Reason::WorkbookFileNotCreated: return "не удалось создать файл книги";
    case Reason::TempFileNotCreated: return "не удалось создать временный файл";
    case Reason::TempFileNotRead: return "не удалось прочитать временный файл";
    case Reason::ArchiveWriteFailed: return "ошибка записи архива книги";
    case Reason::ArchiveParameterInvalid: return "недопустимый параметр архива книги";
    case Reason::ArchiveTooLarge: return "архив книги слишком велик";
    case Reason::ArchiveInternal: return "внутренняя ошибка архива книги";
    case Reason::ArchivePartNotAdded: return "не удалось добавить часть книги в архив";
    case Reason::ArchiveNotClosed: return "не удалось закрыть архив книги";
    case Reason::FeatureNotSupported: return "возможность не поддерживается";
    case Reason::EmptyParameterIgnored: return "пропущен пустой параметр";
    case Reason::ParameterInvalid: return "недопустимый параметр";
    case Reason::SheetNameTooLong: return "имя листа длиннее 31 знака";
    case Reason::SheetNameBadCharacter: return "имя листа содержит недопустимый знак";
    case Reason::SheetNameApostrophe: return "имя листа начинается или кончается апострофом";
    case Reason::SheetNameTaken: return "имя листа уже занято";
    case Reason::ParameterOver32: return "параметр длиннее 32 знаков";
    case Reason::ParameterOver128: return "параметр длиннее 128 знаков";
    case Reason::ParameterOver255: return "параметр длиннее 255 знаков";
    case Reason::CellTextTooLong: return "текст ячейки длиннее 32767 знаков";
    case Reason::SharedStringMissing: return "не найдена общая строка книги";
    case Reason::OutsideTheSheet: return "номер строки или столбца за пределами листа";
    case Reason::LinkTooLong: return "ссылка длиннее 2079 знаков";
    case Reason::TooManyLinks: return "на листе больше 65530 ссылок";
    case Reason::ImageSizeUnreadable: return "не удалось прочитать размеры рисунка";
    case Reason::WorkbookOther: return "ошибка записи книги";
  }
  // Reached only for a value outside the named enumerators, such as an integer cast to Reason; the
  // caller then gets an empty reason.
  return "";
}

namespace {

// One errno value paired with the Reason whose text stands for it.
struct ErrnoReason {
  int err;
  Reason reason;
};

// The failures a save, a read or a port opening meets.
constexpr ErrnoReason kErrnoReasons[] = {
    {EPERM, Reason::NotPermitted},
    {ENOENT, Reason::NoSuchFile},
    {EIO, Reason::InputOutput},
    {ENXIO, Reason::NoSuchDeviceOrAddress},
    {EAGAIN, Reason::TemporarilyUnavailable},
    {ENOMEM, Reason::OutOfMemory},
    {EACCES, Reason::AccessDenied},
    {EBUSY, Reason::DeviceBusy},
    {EEXIST, Reason::FileExists},
    {ENODEV, Reason::NoSuchDevice},
    {ENOTDIR, Reason::NotAFolder},
    {EISDIR, Reason::IsAFolder},
    {EINVAL, Reason::InvalidArgument},
    {ENFILE, Reason::TooManyFilesInSystem},
    {EMFILE, Reason::TooManyFiles},
    {ENOTTY, Reason::NotASerialPort},
    {ETXTBSY, Reason::FileBusy},
    {EFBIG, Reason::FileTooLarge},
    {ENOSPC, Reason::NoSpace},
    {EROFS, Reason::ReadOnlyFileSystem},
    {ENAMETOOLONG, Reason::NameTooLong},
    {ELOOP, Reason::TooManyLinkLevels},
    {EOPNOTSUPP, Reason::NotSupported},
    {EDQUOT, Reason::QuotaExceeded},
};

}  // namespace

// Linear scan in which the first pair with an equal value wins, so if two macros share a value on
// a platform, the earlier entry's text is used. An unlisted value, such as a network error, gives
// "системная ошибка " followed by its decimal number, never an empty string.
String SystemErrorText(int err) {
  for (const ErrnoReason& r : kErrnoReasons)
    if (r.err == err) return ReasonText(r.reason);
  return "системная ошибка " + IntToStr(err);
}

}  // namespace platform
