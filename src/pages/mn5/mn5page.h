#pragma once
// Pages of the MN5 family (codes 8, 10, 11): configuration (TabSheet17) and
// the function editors of both setting groups (TabSheet18, TabSheet19), and
// the function editor of the M7 list. Only what opening a terminal, the
// refresh and the page requests call is here so far.
#include <array>

#include "app/page.h"

class TObject;
class TListBox;
class TControl;

class TMN5Page : public TMainPage {
 public:
  explicit TMN5Page(TForm1& main);

  TListBox* MN5_ConfBox;
  TListBox* MN5ListBox;
  TListBox* MN5ListBox_2;

  void SetupMN5Pages();
  void FillMN5EditorLists();
  void SetupFR5Pages();
  void FillFR5EditorLists();
  // Boxes 1 to 16 of one input group's row; absent boxes may be null.
  void ArrangeMatrixRow(const std::array<TControl*, 16>& boxes);
  void MN5_ConfBoxClick(TObject* Sender);
  void MN5ListBoxClick(TObject* Sender);
  void MN5ListBox_2Click(TObject* Sender);
  void ShowMN5Config();
  void ShowFR5Config();
  void MN5ListBoxMacke(int row);
  void MN5ListBox_2Macke(int row);
  void M57ListBoxMacke(int row);

  static constexpr int ConfigRead = 9;
  static constexpr int Group1Read = 10;
  static constexpr int Group2Read = 11;
};
