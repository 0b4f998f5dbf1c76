#pragma once
// What every spreadsheet export shares: the application, the workbook it
// adds and that workbook's sheet 1 in the main window's ExcelApp, ExcelBook
// and ExcelSheet; one cell per call; the formatting calls on the
// application; the save, the close and the release.
#include <functional>

#include "platform/text.h"

class TPageHost;

// Attaches to the running "Excel.Application" or starts one, adds a
// workbook (path empty) or opens path, and takes its sheet 1. Shows its own
// messages and returns false when it got no application or no sheet; the
// caller then stops (ReleaseExcel).
bool OpenExcelWorkbook(TPageHost& f, const String& path);
// Sets the Value of ExcelSheet's cell (row, col), both from 1, to text up to
// its first zero byte. Swallows every failure.
void SetExcelCell(TPageHost& f, int row, int col, const String& text);

// Formatting through the application (its active sheet). An automation
// error leaves them.
void SetExcelColumnWidth(TPageHost& f, int col, int width);
void SetExcelColumnWidth(TPageHost& f, int col, double width);
void SetExcelTextFormat(TPageHost& f, int row, int col);
void SetExcelBold(TPageHost& f, int row, int col);

// Opens a new workbook and runs fill. An error escaping fill is shown as an
// escaped error would be, and the workbook is closed unsaved. Otherwise the
// workbook is saved under SaveDialog2's InitialDir + FileName and closed
// (SaveAndCloseExcelWorkbook). Every reference is released at the end.
void RunExcelExport(TPageHost& f, const std::function<void()>& fill);

// Saves the added workbook under path. After a failed save "Не забудьте
// сохранить сделанные изменения !" and SaveDialog2 again (it still holds the
// failed name): OK tries again with the new name, Cancel goes on. Then the
// close ("Не забудьте сами закрыть Excel." when it fails) and the release.
void SaveAndCloseExcelWorkbook(TPageHost& f, const String& path);

// Empties ExcelSheet, ExcelBook and ExcelApp, in that order.
void ReleaseExcel(TPageHost& f);
