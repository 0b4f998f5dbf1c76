#include "journals/excel_helpers.h"

#include "app/dialogs.h"
#include "app/mainform.h"
#include "automation/variant.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

using automation::Variant;

namespace {

constexpr const char* ExcelProgId = "Excel.Application";

}  // namespace

bool OpenExcelWorkbook(TForm1& f, const String& path) {
  try {
    f.ExcelApp = automation::GetActiveObject(ExcelProgId);
  } catch (const std::exception&) {
    try {
      f.ExcelApp = automation::CreateObject(ExcelProgId);
    } catch (const std::exception&) {
      Application->MessageBox(
          "Невозможно открыть Microsoft Excel! Возможно этого приложения на компьютере не установлено.",
          "Ошибка", MB_OK | MB_ICONERROR);
    }
  }
  try {
    Variant books = f.ExcelApp.OlePropertyGet("WorkBooks");
    f.ExcelBook = path.empty() ? books.OleFunction("add") : books.OleFunction("Open", path);
    f.ExcelSheet = f.ExcelApp.OlePropertyGet("WorkSheets", 1);
    return true;
  } catch (const std::exception&) {
    Application->MessageBox("Ошибка открытия книги Microsoft Excel!", "Ошибка", MB_OK | MB_ICONERROR);
    return false;
  }
}

void SetExcelCell(TForm1& f, int row, int col, const String& text) {
  try {
    Variant cell = f.ExcelSheet.OlePropertyGet("Cells", row, col);
    cell.OlePropertySet("Value", String(text.c_str()));
  } catch (...) {
    // The cell keeps what it had; the export goes on.
  }
}

void SetExcelColumnWidth(TForm1& f, int col, int width) {
  f.ExcelApp.OlePropertyGet("Columns").OlePropertyGet("Item", col).OlePropertySet("ColumnWidth", width);
}

void SetExcelColumnWidth(TForm1& f, int col, double width) {
  f.ExcelApp.OlePropertyGet("Columns").OlePropertyGet("Item", col).OlePropertySet("ColumnWidth", width);
}

void SetExcelTextFormat(TForm1& f, int row, int col) {
  f.ExcelApp.OlePropertyGet("Cells", row, col).OlePropertySet("NumberFormat", "@");
}

void SetExcelBold(TForm1& f, int row, int col) {
  f.ExcelApp.OlePropertyGet("Cells", row, col).OlePropertyGet("Font").OlePropertySet("Bold", true);
}

void ReleaseExcel(TForm1& f) {
  f.ExcelSheet.Clear();
  f.ExcelBook.Clear();
  f.ExcelApp.Clear();
}

void RunExcelExport(TForm1& f, const std::function<void()>& fill) {
  if (!OpenExcelWorkbook(f, "")) {
    ReleaseExcel(f);
    return;
  }
  try {
    fill();
  } catch (const std::exception& e) {
    Application->ShowException(e);
    try {
      f.ExcelBook.OleProcedure("Close");
    } catch (...) {
    }
    ReleaseExcel(f);
    return;
  }
  SaveAndCloseExcelWorkbook(f, f.SaveDialog2->InitialDir() + f.SaveDialog2->FileName());
}

void SaveAndCloseExcelWorkbook(TForm1& f, const String& path) {
  String target = path;
  while (true) {
    try {
      f.ExcelBook.OleProcedure("SaveAs", target);
      break;
    } catch (const std::exception& e) {
      // The user's own "no" to replacing a file is not a failure.
      const auto* ole = dynamic_cast<const automation::EOleException*>(&e);
      if (!ole || !ole->UserRefused) ShowSaveFailure(e.what());
      ShowMessage("Не забудьте сохранить сделанные изменения !");
      // The stand-in's Close drops the workbook: one more chance to save it.
      if (!f.SaveDialog2->Execute()) break;
      target = f.SaveDialog2->InitialDir() + f.SaveDialog2->FileName();
    }
  }
  try {
    f.ExcelBook.OleProcedure("Close");
  } catch (const std::exception&) {
    ShowMessage("Не забудьте сами закрыть Excel.");
  }
  ReleaseExcel(f);
}
