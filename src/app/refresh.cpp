// The variant refresh: the window shows the open terminal's tabs, its
// identity lines, journal headers and menus; each page refills itself from
// the register image when told of the refresh.
#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/variantsteps.h"
#include "vcl/stdctrls.h"

namespace {

// The journal tabs 6 and 11 (and 14): outside emulation only.
void JournalTabs(const VariantSteps& s, bool withOltc) {
  const bool on = !s.F.EmulationMode;
  s.ShowTabs({6, 11}, on);
  if (withOltc) s.ShowTabs({14}, on);
}

// VT22, VT21: their set-up comes with every refresh.
void RelayCommon(const VariantSteps& s, bool vt22) {
  s.ConfigTabs(s.F.DeviceType);
  s.MemoLines({String(vt22 ? "VT22" : "VT21") + UpToZero(RegsText(s.Regs(), 2, 3)),
               "Версия " + std::to_string(s.Reg(5))});
  s.TopButtons(true, true, true);
}

// The window's part of the refresh of the open variant.
void RefreshWindow(const VariantSteps& s) {
  TForm1& f = s.F;
  switch (f.DeviceType) {
    case DevM5:
    case DevMN8:
    case DevM5Alias:
      s.ShowTabs({2, 3, 4, 5, 7});
      JournalTabs(s, false);
      s.RelayRepaint();
      s.SettingsFileMenus(s.GateOpen());
      break;
    case DevJ3:
      s.RelayRepaint();
      s.ShowTabs({2, 3, 4});
      JournalTabs(s, false);
      s.SettingsFileMenus(s.GateOpen());
      break;
    case DevJ7:
      s.SettingsFileMenus(s.GateOpen());
      s.ShowTabs({2, 8, 9});
      s.HideTabs({7});
      s.ShowTabs({13});
      JournalTabs(s, true);
      break;
    case DevVT22:
      RelayCommon(s, true);
      s.SettingsFileMenus(false);
      s.ShowTabs({2});
      break;
    case DevVT21:
      RelayCommon(s, false);
      s.HideTabs({5});
      s.SettingsFileMenus(false);
      s.ShowTabs({2});
      s.HideTabs({3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
      s.ShowTabs({12}, s.Reg(5) > 8);
      break;
    case DevKPDN7L:
      s.ShowTabs({2, 15, 16});
      s.RelayRepaint();
      break;
    case DevMN5:
    case DevM57:
      if (f.DeviceType == DevM57) s.ConfigTabs(DevM57);
      s.ShowTabs({2, 17, 18, 19, 7});
      JournalTabs(s, false);
      s.SettingsFileMenus(s.GateOpen());
      s.MN5Repaint();
      break;
    case DevFR5:
      s.ShowTabs({2, 17, 18, 19, 7});
      s.ConfigTabs(DevFR5);
      if (f.EmulationMode) {
        s.MemoLines({"Версия Эмуляция", "FR5"});
        f.FillEmulatedRegisters();
      } else {
        s.TopButtons(true, true, false);
        s.ShowTabs({6, 11});
        s.SettingsFileMenus(true);
      }
      s.SettingsFileMenus(s.GateOpen());
      s.FR5Headers();
      s.EmptyOscillogRows();
      s.MN5Repaint();
      break;
    case DevM7:
    case DevUX: {
      const bool m7 = f.DeviceType == DevM7;
      if (f.EmulationMode) {
        s.MemoLines({"Версия Эмуляция", m7 ? "M7" : "VT23-UX"});
      } else {
        s.IdentityLines(f.DeviceType);
        s.ShowTabs({6, 11});
        s.TopButtons(true, true, false);
        // The settings menus follow the save gate.
        s.SettingsFileMenus(s.GateOpen());
      }
      if (m7)
        s.ShowTabs({2, 20, 21});
      else
        s.ShowTabs({2, 22});
      break;
    }
    default:
      break;
  }
}

}  // namespace

void TForm1::RefreshVariant() {
  if (InputOutput) InputOutput();
  const VariantSteps s(*this);
  RefreshWindow(s);
  RefreshDone r;
  static_cast<OpenTerminal&>(r) = s.Terminal();
  r.Whole = ImageReadWhole != 0;
  s.Refreshed(r);
  // After the UX pages' set-up, which gives the journal the M7 columns.
  if (DeviceType == DevUX) s.UXHeaders();
  SyncSettingGroup = 1;
}
