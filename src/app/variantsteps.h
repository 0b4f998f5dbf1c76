#pragma once
// Building blocks of opening a terminal and of the variant refresh: sets of
// controls shown or hidden together, layouts, the save gate and the journal
// headers of each variant. Controls of the pages are reached by name, their
// own work through their steps (app/page.h).
#include "app/named.h"
#include "app/page.h"

class TForm1;
class RegWord;

class VariantSteps {
 public:
  explicit VariantSteps(TForm1& form);

  TForm1& F;
  NamedControls C;
  // The step on every page of the window.
  void Pages(PageStep step, int arg = 0) const;

  // The open terminal's register image (null without a Device).
  const RegWord* Regs() const;
  uint16_t Reg(int r) const;

  void I2Row(bool on) const;
  void IBRow(bool on) const;
  void VoltageRows(bool on) const;
  void BreakerControls(bool available) const;
  void GroupChoice(bool available) const;
  void TelecontrolControls(bool on) const;
  void M5TriggerGroups(bool on) const;
  void MN5TriggerGroups(bool on) const;
  void ConfigPageReduction() const;
  void SettingsPageReduction() const;
  void CabinetLayoutFirst() const;
  void CabinetLayoutRest() const;
  void RegulatorLayout() const;
  // The configuration controls J7 lacks: disabled, then hidden (withSync:
  // the emulated J7 hides the clock synchronisation too).
  void J7DisableConfig() const;
  void J7HideConfig(bool withSync) const;
  void EnableAndShowSaveSet1() const;
  void EmptyOscillogRows() const;

  // Measurement page layout (part of the measurement page).
  void SettingLedKDi(int mode) const;
  void SettingM5() const;
  void ShowVoltageBlock(int mode) const;
  void SetupConfigPages() const;  // with InitConfLists

  // Journal headers of row 0 and column widths.
  void M5Headers() const;
  void M57Headers() const;
  void KpdnHeaders() const;
  void J7Headers() const;
  void J3Headers() const;
  void MN5Headers() const;
  void FR5Headers() const;
  void UXHeaders() const;

  // Memo2: the identity lines of a real terminal of code `code`.
  void IdentityLines(int code) const;
  void MemoLines(std::initializer_list<String> lines) const;

  // Save gate of the open terminal (register 18 and the variant's register
  // that allows saving over RS-485).
  bool GateOpen() const;
  // N5, N6 and Excel1 (app/savegate.h).
  void SettingsFileMenus(bool on) const;
  // Relay repaint and MN5 repaint of the refresh.
  void RelayRepaint() const;
  void MN5Repaint() const;
};
