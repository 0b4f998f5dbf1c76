#pragma once
// Rows of the smaller variants' settings pages: a label with an edit and its
// step button, or a label with a drop-down list, named "<base>_L", "_T",
// "_G", "_B"; the steps, the Enter key and the list display those pages share.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/savegate.h"
#include "platform/text.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

class TComponent;
class TPageHost;

namespace small_pages {

struct EditRow {
  TLabel* L = nullptr;
  TEdit* T = nullptr;
  TCSpinButton* G = nullptr;
};

struct ListRow {
  TLabel* L = nullptr;
  TComboBox* B = nullptr;
};

// Step limits read at each click (some follow a register).
struct StepLimits {
  double min, max, step;
};
using LimitsFn = std::function<StepLimits()>;

// Row geometry: the label above its field.
constexpr int RowHeight = 44;
constexpr int FieldWidth = 121;

EditRow PlaceEditRow(TComponent& owner, TWinControl* parent, const String& base, int left, int top);
// As PlaceEditRow with the step button named apart from the edit.
EditRow PlaceEditRow(TComponent& owner, TWinControl* parent, const String& label, const String& edit,
                     const String& spin, int left, int top);
ListRow PlaceListRow(TComponent& owner, TWinControl* parent, const String& base, int left, int top);
// A bold red "Запись" label, hidden.
TLabel* PlaceWriteLabel(TComponent& owner, TWinControl* parent, const String& name, int left, int top);

// OnDownClick / OnUpClick of the row's button: StepValueDown / StepValueUp
// on the edit's text, written back in the shortest decimal form.
void WireSteps(const EditRow& row, LimitsFn limits);
// Enter (key 13) in the control runs save; other keys go to the control.
void WireEnter(TWinControl* control, std::function<void()> save);

// Clears the list, adds the items, selects item 0.
void FillList(TComboBox* list, std::initializer_list<const char*> items);

// Black caption; value below count selects that item, otherwise the label
// turns red with " ошибка ввода" and the list shows no item.
void ShowListValue(TLabel* label, const String& caption, TComboBox* list, unsigned value,
                   unsigned count);

// The shortest decimal text, ',' as the separator.
String NumberText(double v);

// A save's register pairs, built completely before anything is queued.
using WritePairs = std::vector<std::pair<uint16_t, uint16_t>>;

// The decimal number of an edit's text; a text that is no number throws the
// platform's conversion error, which ends the save with its own message.
double ReadNumber(const TEdit* edit);
// ReadNumber within [min, max] (bounds included); false after "Ошибка данных!".
bool CheckRange(double value, double min, double max);

// The modal "Ошибка данных!".
void DataError();
// value (already read from text and checked) times scale, fraction cut
// toward zero, as a 16-bit word (a negative value in two's complement).
// Exact for a plain decimal text: 2,3 at scale 10 gives 23, not 22.
uint16_t CutToScale(const String& text, double value, int scale);
// The same as a count of hundredths etc. without the 16-bit cut.
long long CutToScaleWide(const String& text, double value, int scale);

// Queues the pairs in order (in emulation into the image) and starts the
// write with Timer8, the label and the follow-up read command.
void QueueAndWrite(TPageHost& host, const WritePairs& pairs, TLabel* status, int followUpCommand);

}  // namespace small_pages
