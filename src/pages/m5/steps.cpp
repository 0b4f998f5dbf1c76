// The M5 page's part of opening and refreshing a terminal.
#include "app/modeltable.h"
#include "app/named.h"
#include "app/pagehost.h"
#include "pages/m5/m5page.h"
#include "vcl/stdctrls.h"

namespace {

// Returns -1 when there is no list; otherwise whatever the list's own ItemIndex reports, so a list
// with no selection passes that value on unchanged.
int RowOf(const TListBox* list) { return list ? list->ItemIndex() : -1; }

using Controls = std::initializer_list<TControl*>;
void Shown(Controls cs, bool on) {
  for (TControl* c : cs) c->SetVisible(on);
}
void Enabled(Controls cs, bool on) {
  for (TControl* c : cs) c->SetEnabled(on);
}
// Enables first and then shows, so a control is never visible while it still has its old enabled
// state; with on false it is both disabled and hidden.
void Available(Controls cs, bool on) {
  Enabled(cs, on);
  Shown(cs, on);
}

}  // namespace

// Runs SetupConfigPages(0) and then InitConfLists in that order; every opening path in this file
// that calls it goes through both.
void TM5Page::ConfigPages() {
  SetupConfigPages(0);
  InitConfLists();
}

// Only the M5 family, J3 and J7 show anything. The M5 family shows the configuration and both
// group stages for the rows selected in ListBox1 and ListBox2. J3 shows only its group for the
// ListBox2 row. J7 shows only the configuration. Any other type does nothing. OnRefreshDone is the
// caller.
void TM5Page::ShowSettings(int type) {
  switch (type) {
    case DevM5:
    case DevMN8:
    case DevM5Alias:
      ShowConf();
      ShowGroup1Stage(RowOf(ListBox1));
      ShowGroup2Stage(RowOf(ListBox2));
      break;
    case DevJ3:
      ShowConf();
      ShowJ3Group(RowOf(ListBox2), 1);
      break;
    case DevJ7:
      ShowConf();
      break;
    default:
      break;
  }
}

// The configuration rows a reduced configuration page (KPDN7L, J3) lacks.
void TM5Page::ConfigPageReduction() {
  Shown({M5_KL3, Invers_input_L, Label5}, false);
  Shown({M5_KoefTTO, M5_KoefTTO_T, M5_KoefTTO_G}, false);
  // Relay numbers 9 to 12 are stored from index 8, so n = 9 hides RelayTimeL[8], RelayTimeT[8] and
  // RelayTimeG[8].
  for (int n = 9; n <= 12; ++n) Shown({RelayTimeL[n - 1], RelayTimeT[n - 1], RelayTimeG[n - 1]}, false);
  Shown({OutPut_INput, Time_Inputs, LEDS_Inputs}, false);
  Shown({Sim_Time_L, Sim_Time_T, Sim_Time_G}, false);
  Shown({M5_KL3_B, Invers_input_B}, false);
  // The transition, synchronisation and dimension rows are shown after the hiding, so the reduced
  // page still offers them.
  Shown({Time_trans_L, Synchr_Time_L, Type_dim_L, Time_trans_B, Synchr_Time_B, Type_dim_B}, true);
  Enabled({Type_dim_L, Time_trans_B, Type_dim_B}, true);
  Enabled({M5_KL3_B, Invers_input_B}, false);
}

// The configuration rows J7 lacks: disabled, then hidden (withSync: the
// emulated J7 hides the clock synchronisation too).
void TM5Page::J7DisableConfig() {
  Enabled({M5_KoefTT, M5_KoefTT_T, M5_KoefTT_G}, false);
  Enabled({M5_KoefTTO, M5_KoefTTO_T, M5_KoefTTO_G}, false);
  Enabled({M5_KL3, Invers_input_L, Type_dim_L}, false);
  Enabled({Sim_Time_L, Sim_Time_T, Sim_Time_G}, false);
  Enabled({Dempf_TIme_L, Dempf_TIme_T, Dempf_TIme_G}, false);
  Enabled({M5_KL3_B, Time_trans_B, Invers_input_B, Type_dim_B}, false);
}

// With withSync false the sync rows keep whatever visibility they had; the real J7 path shows them
// explicitly afterwards.
void TM5Page::J7HideConfig(bool withSync) {
  Shown({M5_KoefTT, M5_KoefTT_T, M5_KoefTT_G}, false);
  Shown({M5_KoefTTO, M5_KoefTTO_T, M5_KoefTTO_G}, false);
  Shown({M5_KL3, Type_dim_L, Time_trans_L, Invers_input_L, M5_KL3_B, Time_trans_B, Invers_input_B, Type_dim_B},
        false);
  if (withSync) Shown({Synchr_Time_L, Synchr_Time_B}, false);
  for (int n = 9; n <= 12; ++n) Shown({RelayTimeL[n - 1], RelayTimeT[n - 1], RelayTimeG[n - 1]}, false);
  Shown({OutPut_INput, Time_Inputs, LEDS_Inputs}, false);
  Shown({Sim_Time_L, Sim_Time_T, Sim_Time_G}, false);
  Shown({Dempf_TIme_L, Dempf_TIme_T, Dempf_TIme_G}, false);
}

// Subject to the save gate, which the refresh evaluates again after the full read.
void TM5Page::SaveSet1Gate(bool open) { Available({Group1.save}, open); }

// No password to change in emulation.
void TM5Page::OnEmulatedOpeningEnd() { Available({New_parol}, false); }

// Handles two passes. The Refreshed pass only applies the save gate, plus the reduction for KPDN7L
// and J3. The first pass sets up the configuration pages and, on a real device, the type-specific
// buttons and rows.
void TM5Page::OnTerminalOpened(const TerminalOpened& t) {
  if (t.Refreshed) {
    // The rest of an emulated opening.
    switch (t.Type) {
      case DevMN8:
      case DevMN5:
      case DevM57:
      case DevJ7:
        SaveSet1Gate(t.GateOpen);
        break;
      case DevM7:
        // The M7 whose node is "M7 v1" skips the save gate; every other M7 gets it.
        if (t.Node != "M7 v1") SaveSet1Gate(t.GateOpen);
        break;
      case DevKPDN7L:
      case DevJ3:
        SaveSet1Gate(t.GateOpen);
        ConfigPageReduction();
        break;
      default:
        break;
    }
    return;
  }
  const bool real = !t.Emulated;
  switch (t.Type) {
    case DevM5:
      ConfigPages();
      if (real) {
        // A real M5 gets the gate on all four buttons; an emulated M5 gets it only on the first
        // group's save button.
        Available({Group1.save, Group2.save, SaveConf, New_parol}, t.GateOpen);
      } else {
        SaveSet1Gate(t.GateOpen);
      }
      Available({Rele_setting}, false);
      Invers_input->SetVisible(true);
      break;
    case DevKPDN7L:
      ConfigPages();
      if (real) {
        SaveSet1Gate(t.GateOpen);
        ConfigPageReduction();
      }
      break;
    case DevMN5:
    case DevM57:
      ConfigPages();
      if (real) {
        // Only MN5 takes the save gate here; M57 gets just the relay and inversion changes.
        if (t.Type == DevMN5) SaveSet1Gate(t.GateOpen);
        Available({Rele_setting}, false);
        Invers_input->SetVisible(true);
      }
      break;
    case DevMN8:
    case DevFR5:
      ConfigPages();
      break;
    case DevJ7:
      if (real) Label5->SetVisible(false);
      ConfigPages();
      J7DisableConfig();
      J7HideConfig(t.Emulated);
      if (real) {
        Shown({Synchr_Time_L, Synchr_Time_B}, true);
        SaveSet1Gate(t.GateOpen);
      }
      break;
    case DevJ3:
      ConfigPages();
      if (real) {
        SaveSet1Gate(t.GateOpen);
        ConfigPageReduction();
        Synchr_Time_L->SetEnabled(true);
        Invers_input_L->SetEnabled(false);
      }
      break;
    default:
      break;
  }
}

// For M5, MN8 and the alias, the settings are redrawn first and the four buttons follow the gate.
// J7 only redraws. VT22, VT21, FR5 and M57 rebuild the configuration pages on every refresh.
void TM5Page::OnRefreshDone(const RefreshDone& r) {
  switch (r.Type) {
    case DevM5:
    case DevMN8:
    case DevM5Alias:
      ShowSettings(r.Type);
      Available({Group1.save, Group2.save, SaveConf, New_parol}, r.GateOpen);
      break;
    case DevJ3:
      Available({Group1.save, Group2.save, SaveConf}, r.GateOpen);
      // Open because of register 18 alone leaves the password button as it was.
      if (!r.GateOpen)
        Available({New_parol}, false);
      else if (r.Reg(18) != 0)
        Available({New_parol}, true);
      // For J3 the buttons are settled before the settings are redrawn, the reverse of the M5
      // family order.
      ShowSettings(r.Type);
      break;
    case DevJ7:
      ShowSettings(r.Type);
      break;
    case DevVT22:
    case DevVT21:
    case DevFR5:
    case DevM57:
      ConfigPages();
      break;
    default:
      break;
  }
}
