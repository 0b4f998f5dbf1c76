/*
 * Drives Excel through automation for the journal exports. RunExcelExport opens a new workbook,
 * runs the caller's filler, then saves and closes it through SaveAndCloseExcelWorkbook.
 * ReleaseExcel empties the three references the page host keeps. Cell values go through
 * ExportSheet, while formatting goes through the application.
 */
#include "journals/excel_helpers.h"

#include "app/dialogs.h"
#include "app/pagehost.h"
#include "automation/variant.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

using automation::Variant;

namespace {

constexpr const char* ExcelProgId = "Excel.Application";

}  // namespace

bool OpenExcelWorkbook(TPageHost& f, const String& path) {
  try {
    // Attaching to a running instance comes first, and a new one is created only when that throws.
    // After the failure message the function does not return, so the workbook step below decides
    // the result.
    f.ExportApp() = automation::GetActiveObject(ExcelProgId);
  } catch (const std::exception&) {
    try {
      f.ExportApp() = automation::CreateObject(ExcelProgId);
    } catch (const std::exception&) {
      Application->MessageBox(
          "Невозможно открыть Microsoft Excel! Возможно этого приложения на компьютере не установлено.",
          "Ошибка", MB_OK | MB_ICONERROR);
    }
  }
  try {
    Variant books = f.ExportApp().OlePropertyGet("WorkBooks");
    // An empty path adds a new workbook, and any other path opens that file.
    f.ExportBook() = path.empty() ? books.OleFunction("add") : books.OleFunction("Open", path);
    f.ExportSheet() = f.ExportApp().OlePropertyGet("WorkSheets", 1);
    return true;
  } catch (const std::exception&) {
    Application->MessageBox("Ошибка открытия книги Microsoft Excel!", "Ошибка", MB_OK | MB_ICONERROR);
    return false;
  }
}

void SetExcelCell(TPageHost& f, int row, int col, const String& text) {
  try {
    Variant cell = f.ExportSheet().OlePropertyGet("Cells", row, col);
    cell.OlePropertySet("Value", String(text.c_str()));
  } catch (...) {
    // The cell keeps what it had; the export goes on.
  }
}

void SetExcelColumnWidth(TPageHost& f, int col, int width) {
  f.ExportApp().OlePropertyGet("Columns").OlePropertyGet("Item", col).OlePropertySet("ColumnWidth", width);
}

void SetExcelColumnWidth(TPageHost& f, int col, double width) {
  f.ExportApp().OlePropertyGet("Columns").OlePropertyGet("Item", col).OlePropertySet("ColumnWidth", width);
}

void SetExcelTextFormat(TPageHost& f, int row, int col) {
  f.ExportApp().OlePropertyGet("Cells", row, col).OlePropertySet("NumberFormat", "@");
}

void SetExcelBold(TPageHost& f, int row, int col) {
  f.ExportApp().OlePropertyGet("Cells", row, col).OlePropertyGet("Font").OlePropertySet("Bold", true);
}

void ReleaseExcel(TPageHost& f) {
  // The sheet and the book are released before the application that owns them.
  f.ExportSheet().Clear();
  f.ExportBook().Clear();
  f.ExportApp().Clear();
}

void RunExcelExport(TPageHost& f, const std::function<void()>& fill) {
  // The empty path means the export always starts from a new workbook.
  if (!OpenExcelWorkbook(f, "")) {
    ReleaseExcel(f);
    return;
  }
  try {
    fill();
  } catch (const std::exception& e) {
    Application->ShowException(e);
    // A failing Close is ignored so that the release below still runs.
    try {
      f.ExportBook().OleProcedure("Close");
    } catch (...) {
    }
    ReleaseExcel(f);
    return;
  }
  // The save path is InitialDir followed directly by FileName.
  SaveAndCloseExcelWorkbook(f, f.ExportDialog()->InitialDir() + f.ExportDialog()->FileName());
}

void SaveAndCloseExcelWorkbook(TPageHost& f, const String& path) {
  String target = path;
  while (true) {
    try {
      f.ExportBook().OleProcedure("SaveAs", target);
      break;
    } catch (const std::exception& e) {
      // The user's own "no" to replacing a file is not a failure.
      const auto* ole = dynamic_cast<const automation::EOleException*>(&e);
      // An EOleException with UserRefused set skips the error box, but the reminder and the dialog
      // still follow.
      if (!ole || !ole->UserRefused) ShowSaveFailure(e.what());
      ShowMessage("Не забудьте сохранить сделанные изменения !");
      // The stand-in's Close drops the workbook: one more chance to save it.
      if (!f.ExportDialog()->Execute()) break;
      target = f.ExportDialog()->InitialDir() + f.ExportDialog()->FileName();
    }
  }
  try {
    f.ExportBook().OleProcedure("Close");
  } catch (const std::exception&) {
    ShowMessage("Не забудьте сами закрыть Excel.");
  }
  ReleaseExcel(f);
}
