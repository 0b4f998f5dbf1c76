#include "app/placement.h"

#include <algorithm>
#include <utility>

#include "vcl/comctrls.h"
#include "vcl/extctrls.h"

namespace {
// A tab sheet of the main window at its design size.
constexpr int kSheetWidth = 1021, kSheetHeight = 509;
// The box never gets smaller than this.
constexpr int kMinBoxSide = 60;
}  // namespace

void KeepBoxToSheet(TTabSheet* sheet, TScrollBox* box, std::vector<TControl*> under) {
  const TRect design = box->BoundsRect();
  const int right = kSheetWidth - design.Right;
  const int bottom = kSheetHeight - design.Bottom;
  // Each control of the row at its distance under the box.
  std::vector<std::pair<TControl*, int>> rows;
  for (TControl* c : under) rows.emplace_back(c, c->Top() - design.Bottom);
  sheet->OnResize = [=](TObject*) {
    // Only controls still on the sheet (it is resized while the window goes).
    const auto onSheet = [sheet](const TControl* c) {
      for (int i = 0; i < sheet->ControlCount(); ++i)
        if (sheet->Controls(i) == c) return true;
      return false;
    };
    if (!onSheet(box)) return;
    box->SetBounds(design.Left, design.Top, std::max(kMinBoxSide, sheet->ClientWidth() - right - design.Left),
                   std::max(kMinBoxSide, sheet->ClientHeight() - bottom - design.Top));
    for (const auto& [c, gap] : rows)
      if (onSheet(c)) c->SetTop(box->BoundsRect().Bottom + gap);
  };
}
