#pragma once
// The window's own part of opening a terminal and of the variant refresh:
// the tabs, the identity lines, the journal headers, the top panel and the
// menus of each variant. The pages do theirs when told (app/page.h).
#include <initializer_list>

#include "app/page.h"

class TForm1;
class TTabSheet;
class RegWord;

class VariantSteps {
 public:
  explicit VariantSteps(TForm1& form) : F(form) {}

  TForm1& F;

  // The open terminal as the pages are told of it.
  OpenTerminal Terminal(const String& node = {}) const;
  void ForgetTerminal() const;
  void Opened(const TerminalOpened& t) const;
  void Refreshed(const RefreshDone& r) const;
  void EmulatedOpeningEnd() const;

  // The open terminal's register image (null without a Device).
  const RegWord* Regs() const;
  uint16_t Reg(int r) const;

  // Tabs of the sheets TabSheetN.
  TTabSheet* Tab(int sheetNumber) const;
  void ShowTabs(std::initializer_list<int> sheetNumbers, bool on = true) const;
  void HideTabs(std::initializer_list<int> sheetNumbers) const { ShowTabs(sheetNumbers, false); }
  // The top panel's "Обновить", "Автообновление" and delay mode.
  void TopButtons(bool refresh, bool autoUpdate, bool delay) const;

  // The window's part of the configuration pages' set-up of the variant.
  void ConfigTabs(int code) const;
  // The one settings page of KPDN7L and J3.
  void SettingsPageReduction() const;
  void EmptyOscillogRows() const;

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
