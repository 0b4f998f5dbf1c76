#pragma once
// Every reason a failure message gives, by name, worded for the user in one
// table ("Не удалось сохранить файл x: <reason>.").
#include "platform/text.h"

namespace platform {

enum class Reason {
  // What the system says (errno).
  NotPermitted,
  NoSuchFile,
  InputOutput,
  NoSuchDeviceOrAddress,
  TemporarilyUnavailable,
  OutOfMemory,
  AccessDenied,
  DeviceBusy,
  FileExists,
  NoSuchDevice,
  NotAFolder,
  IsAFolder,
  InvalidArgument,
  TooManyFilesInSystem,
  TooManyFiles,
  NotASerialPort,
  FileBusy,
  FileTooLarge,
  NoSpace,
  ReadOnlyFileSystem,
  NameTooLong,
  TooManyLinkLevels,
  NotSupported,
  QuotaExceeded,
  // Files.
  NotARegularFile,
  // The program's port.
  PortBusy,
  PortNotMapped,
  // The workbook library.
  WorkbookNotCreated,
  WorkbookFileNotCreated,
  TempFileNotCreated,
  TempFileNotRead,
  ArchiveWriteFailed,
  ArchiveParameterInvalid,
  ArchiveTooLarge,
  ArchiveInternal,
  ArchivePartNotAdded,
  ArchiveNotClosed,
  FeatureNotSupported,
  EmptyParameterIgnored,
  ParameterInvalid,
  SheetNameTooLong,
  SheetNameBadCharacter,
  SheetNameApostrophe,
  SheetNameTaken,
  ParameterOver32,
  ParameterOver128,
  ParameterOver255,
  CellTextTooLong,
  SharedStringMissing,
  OutsideTheSheet,
  LinkTooLong,
  TooManyLinks,
  ImageSizeUnreadable,
  WorkbookOther,
};

// The reason in Russian, 1251 text.
String ReasonText(Reason reason);

// The reason for an errno value: the table's where it has one, else the code.
String SystemErrorText(int err);

}  // namespace platform
