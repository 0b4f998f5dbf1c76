/*
 * Builds and wires the controls of the smaller variants' settings pages and supplies the read,
 * check, scale and queue steps their save handlers share. The placement functions put a label
 * above an edit with its step button, or above a drop-down list. WireSteps and WireEnter then
 * attach stepping and the Enter-key save. A save reads each edit with ReadNumber, bounds it with
 * CheckRange and turns it into a register word with CutToScale. It collects the words as pairs and
 * hands them to QueueAndWrite, which commits them to the host and starts the write; each failure
 * ends in the one DataError box.
 */
#include "pages/small/fields.h"

#include <cmath>

#include "app/convert.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "app/placement.h"
#include "app/writebatch.h"
#include "vcl/dialogs.h"

namespace small_pages {

// The edit and the button sit 16 pixels below the label's top, and the button sits 2 pixels right
// of the edit. SetFocusControl ties the button to the edit it steps.
EditRow PlaceEditRow(TComponent& owner, TWinControl* parent, const String& label, const String& edit,
                     const String& spin, int left, int top) {
  EditRow r;
  r.L = PlaceLabel(&owner, parent, label, "", left, top);
  r.T = PlaceControl<TEdit>(&owner, parent, edit, left, top + 16, FieldWidth, 21);
  // The edit starts empty until a show routine fills it from a register.
  r.T->SetText("");
  r.G = PlaceControl<TCSpinButton>(&owner, parent, spin, left + FieldWidth + 2, top + 16, 20, 21);
  r.G->SetFocusControl(r.T);
  return r;
}

// One base gives all three names: "X" becomes "X_L", "X_T" and "X_G".
EditRow PlaceEditRow(TComponent& owner, TWinControl* parent, const String& base, int left, int top) {
  return PlaceEditRow(owner, parent, base + "_L", base + "_T", base + "_G", left, top);
}

ListRow PlaceListRow(TComponent& owner, TWinControl* parent, const String& base, int left, int top) {
  ListRow r;
  r.L = PlaceLabel(&owner, parent, base + "_L", "", left, top);
  r.B = PlaceControl<TComboBox>(&owner, parent, base + "_B", left, top + 16, FieldWidth + 22, 21);
  // With csDropDownList no text can be typed, so ItemIndex is the list's only input and -1 means
  // nothing is picked.
  r.B->SetStyle(csDropDownList);
  return r;
}

TLabel* PlaceWriteLabel(TComponent& owner, TWinControl* parent, const String& name, int left, int top) {
  TLabel* l = PlaceLabel(&owner, parent, name, "Запись", left, top);
  l->Font()->SetColor(clRed);
  l->Font()->SetStyle({fsBold});
  // The label starts hidden, so a freshly built page shows no write in progress.
  l->SetVisible(false);
  return l;
}

String NumberText(double v) { return platform::FloatToStr(v); }

// limits is called at every click, not once here, so limits that follow a register use its value
// at click time. Only the edit pointer is captured, not the row.
void WireSteps(const EditRow& row, LimitsFn limits) {
  TEdit* edit = row.T;
  row.G->OnDownClick = [edit, limits](TObject*) {
    const StepLimits l = limits();
    edit->SetText(NumberText(StepValueDown(edit->Text(), l.max, l.min, l.step)));
  };
  row.G->OnUpClick = [edit, limits](TObject*) {
    const StepLimits l = limits();
    edit->SetText(NumberText(StepValueUp(edit->Text(), l.max, l.min, l.step)));
  };
}

void WireEnter(TWinControl* control, std::function<void()> save) {
  // save is moved into the handler. The key is passed by reference but left unchanged here.
  control->OnKeyDown = [save = std::move(save)](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_RETURN) save();
  };
}

void FillList(TComboBox* list, std::initializer_list<const char*> items) {
  list->Items()->Clear();
  for (const char* item : items) list->Items()->Add(item);
  // Item 0 is selected so a freshly filled list is never blank; ShowListValue later sets the real
  // item.
  list->SetItemIndex(0);
}

void ShowListValue(TLabel* label, const String& caption, TComboBox* list, unsigned value,
                   unsigned count) {
  label->Font()->SetColor(clBlack);
  label->SetCaption(caption);
  // value is unsigned, so one comparison covers every bad case: with count 2, a register value of
  // 2 or 65535 both take the error branch.
  if (value < count) {
    list->SetItemIndex(static_cast<int>(value));
  } else {
    // No item: the save refuses until the user picks one.
    label->Font()->SetColor(clRed);
    label->SetCaption(caption + " ошибка ввода");
    list->SetItemIndex(-1);
  }
}

double ReadNumber(const TEdit* edit) { return platform::StrToFloat(edit->Text()); }

void DataError() { Application->MessageBox("Ошибка данных!", "", MB_OK); }

bool CheckRange(double value, double min, double max) {
  if (value >= min && value <= max) return true;
  DataError();
  return false;
}

long long CutToScaleWide(const String& text, double value, int scale) {
  // A plain decimal text is scaled digit by digit; other forms the platform
  // reads ("1E2") through the value.
  const long long exact = TextToScaledInt(text, scale);
  // Example: text "2,3" with scale 10 gives an exact 23, while 2.3 * 10 in doubles can fall just
  // under 23. The two differ by less than 1, so 23 is kept.
  const double scaled = value * scale;
  // The digit-wise result is used only when it lies within 1 of value * scale. Otherwise the
  // double product is used.
  if (std::fabs(static_cast<double>(exact) - scaled) < 1.0) return exact;
  // trunc cuts toward zero, so -2.357 at scale 100 gives -235 and not -236.
  return static_cast<long long>(std::trunc(scaled));
}

uint16_t CutToScale(const String& text, double value, int scale) {
  // Only the low 16 bits are kept: -5 becomes 0xFFFB, and 70000 becomes 4464 (70000 - 65536).
  return static_cast<uint16_t>(CutToScaleWide(text, value, scale) & 0xFFFF);
}

// Every pair goes into the batch before anything is written. If Commit fails, the message is shown
// and no write starts.
void QueueAndWrite(TPageHost& host, const WritePairs& pairs, TLabel* status, int followUpCommand) {
  WriteBatch batch;
  for (const auto& [reg, value] : pairs) batch.Add(reg, value);
  if (!batch.Commit(host)) return DataError();
  host.StartQueuedWrite(status, followUpCommand);
}

}  // namespace small_pages
