// The MN5 pages' part of opening and refreshing a terminal.
#include <string>

#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/named.h"
#include "pages/mn5/mn5page.h"
#include "vcl/stdctrls.h"

namespace {

int RowOf(const TListBox* list) { return list ? list->ItemIndex() : -1; }

// The sixteen boxes MN5DI<group>VD1 .. VD16, in the order given.
std::array<TControl*, 16> MatrixRow(const NamedControls& c, int group, const std::array<int, 16>& order) {
  std::array<TControl*, 16> boxes{};
  for (int i = 0; i < 16; ++i)
    boxes[i] = c(("MN5DI" + std::to_string(group) + "VD" + std::to_string(order[i])).c_str());
  return boxes;
}
constexpr std::array<int, 16> kInOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

}  // namespace

void TMN5Page::RunStep(PageStep step, int /*arg*/) {
  const NamedControls c(Main);
  const int type = Main.DeviceType;
  switch (step) {
    case PageStep::MN5Pages:
      SetupMN5Pages();
      FillMN5EditorLists();
      break;
    case PageStep::FR5Pages:
      SetupFR5Pages();
      FillFR5EditorLists();
      break;
    case PageStep::MN5ConfBox:
      MN5_ConfBoxClick(nullptr);
      break;
    case PageStep::MatrixRows:
      if (type == DevMN5) {
        for (int g : {7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20}) ArrangeMatrixRow(MatrixRow(c, g, kInOrder));
      } else if (type == DevFR5) {
        for (int g : {8, 7, 9, 10, 11, 13, 14, 15, 16}) ArrangeMatrixRow(MatrixRow(c, g, kInOrder));
      } else if (type == DevM57) {
        ArrangeMatrixRow(MatrixRow(c, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 12, 13, 11, 15, 16}));
        ArrangeMatrixRow(MatrixRow(c, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 13, 12, 15, 16}));
        c.Hide({"MN5DI7VD15", "MN5DI8VD15"});
      }
      break;
    case PageStep::ShowSettings:
      if (type != DevMN5 && type != DevFR5 && type != DevM57) break;
      if (type == DevFR5)
        ShowFR5Config();
      else
        ShowMN5Config();
      MN5ListBoxMacke(RowOf(MN5ListBox));
      MN5ListBox_2Macke(RowOf(MN5ListBox_2));
      break;
    case PageStep::M57Editor:
      M57ListBoxMacke(RowOf(Main.Find<TListBox>("M57ListBox")));
      break;
    default:
      break;
  }
}
