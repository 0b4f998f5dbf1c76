#pragma once
// The stage editor of one setting-group page: the stage list, the panel with
// its fifteen rows and the save button. Group 2 names every control as its
// group-1 twin with "_1" appended (the panel is MTZ_2).
#include <array>

#include "platform/text.h"

class TForm;
class TTabSheet;
class TListBox;
class TGroupBox;
class TLabel;
class TWinControl;
class TComboBox;
class TEdit;
class TCSpinButton;
class TButton;

// Rows of the panel, top to bottom.
enum StageRow {
  RowWorck,
  RowBlock,
  RowI,
  RowT,
  RowBehaviour,
  RowAccelerEn,
  RowAcceler,
  RowBlockGarm2,
  RowStartAPV,
  RowUROV,
  RowKL3,
  RowOutRele,
  RowDopOutRele,
  RowZoneBeg,
  RowZoneEnd,
  StageRowCount
};

struct StagePanel {
  int group = 0;  // 0: TabSheet4, 1: TabSheet5
  TListBox* list = nullptr;
  TGroupBox* box = nullptr;
  std::array<TLabel*, StageRowCount> labels{};
  std::array<TWinControl*, StageRowCount> inputs{};
  std::array<TCSpinButton*, StageRowCount> spins{};  // null on choice rows
  TButton* save = nullptr;
  TLabel* writte = nullptr;

  // Null when the row is not of that kind.
  TComboBox* Choice(StageRow r) const;
  TEdit* Edit(StageRow r) const;
  // Label, input and spin button together.
  void SetRowAvailable(StageRow r, bool on) const;
  void SetRowVisible(StageRow r, bool on) const;
};

// Builds the list, the panel and the save controls of one group's page.
void CreateStagePanel(TForm& f, TTabSheet* sheet, int group, StagePanel& p);
