// The configuration page's spin buttons, Enter and save.

#include "app/convert.h"
#include "app/pagehost.h"
#include "app/savegate.h"
#include "app/writebatch.h"
#include "link/modbus.h"
#include "pages/m5/m5page.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

// Bounds and step handed to StepValueDown/StepValueUp; each range matches the one the save
// branches check for the same register, e.g. kRatio 1..4000 and AddWhole(80, ..., 1, 4000).
struct SpinRange {
  double min, max, step;
};
constexpr SpinRange kRatio{1, 4000, 1};
constexpr SpinRange kZeroRatio{1, 1000, 1};
// Steps in hundredths: ShowConf shows registers 102..108 times 0.01, so register value 250 reads
// as 2.5, and the save passes scale 100.
constexpr SpinRange kInputTime{0, 250, 0.01};
constexpr SpinRange kSymmetryTime{0, 25, 1};
constexpr SpinRange kDampingTime{3, 25, 1};
constexpr SpinRange kRelayTime{5, 50, 1};
constexpr SpinRange kAddress{1, 247, 1};

// Each click reads the edit's current text, steps it within r and writes it back; edit and r are
// captured by value, so the range is fixed when the page is wired.
void WireSpin(TCSpinButton* spin, TEdit* edit, SpinRange r) {
  spin->OnDownClick = [edit, r](TObject*) {
    edit->SetText(platform::FloatToStr(StepValueDown(edit->Text(), r.max, r.min, r.step)));
  };
  spin->OnUpClick = [edit, r](TObject*) {
    edit->SetText(platform::FloatToStr(StepValueUp(edit->Text(), r.max, r.min, r.step)));
  };
}

constexpr uint16_t kEnter = 13;

}  // namespace

// Runs from the constructor after CreateConfigPage, because it dereferences every control it
// wires.
void TM5Page::WireConfigPage() {
  WireSpin(M5_KoefTT_G, M5_KoefTT_T, kRatio);
  WireSpin(M5_KoefTTO_G, M5_KoefTTO_T, kZeroRatio);
  for (int i = 0; i < 7; ++i) WireSpin(InputTimeG[i], InputTimeT[i], kInputTime);
  WireSpin(Sim_Time_G, Sim_Time_T, kSymmetryTime);
  WireSpin(Dempf_TIme_G, Dempf_TIme_T, kDampingTime);
  for (int i = 0; i < 12; ++i) WireSpin(RelayTimeG[i], RelayTimeT[i], kRelayTime);
  WireSpin(Adress_Rele_G, Adress_Rele_T, kAddress);

  SaveConf->OnClick = [this](TObject* s) { SaveConfClick(s); };
  New_parol->OnClick = [this](TObject*) { Host.NewPassword(); };

  // Enter saves from every edit and list of the page but the inversions of
  // inputs 4 to 6.
  std::vector<TWinControl*> enterSaves = {M5_KoefTT_T, M5_KoefTTO_T, Sim_Time_T, Dempf_TIme_T, Adress_Rele_T,
                                          M5_KL3_B, Type_dim_B, Time_trans_B, Synchr_Time_B, VV_En_L_P_B,
                                          Speed_RS485_B, NetControlRS854_B, VD_In_4_B};
  enterSaves.insert(enterSaves.end(), InputTimeT.begin(), InputTimeT.end());
  enterSaves.insert(enterSaves.end(), RelayTimeT.begin(), RelayTimeT.end());
  enterSaves.insert(enterSaves.end(), RelayModeB.begin(), RelayModeB.end());
  enterSaves.insert(enterSaves.end(), VD_In_B.begin(), VD_In_B.end());
  enterSaves.insert(enterSaves.end(), ExtraRelayB.begin(), ExtraRelayB.end());
  // n runs 1..13 but skips 4..6, so 10 of the 13 inversion lists (indices 0..2 and 6..12) get the
  // handler.
  for (int n = 1; n <= 13; ++n)
    if (n < 4 || n > 6) enterSaves.push_back(InversInputB[n - 1]);
  // Every control shares one handler, which passes the sender on to SaveConfClick, and that saves
  // the whole page.
  for (TWinControl* c : enterSaves)
    c->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { M5_KoefTT_TKeyDown(s, key, shift); };
}

// Only the Enter code triggers a save; Key is left as it came in.
void TM5Page::M5_KoefTT_TKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == kEnter) SaveConfClick(Sender);
}

// Queue order of the M5 branch. The relay-mode lists have no register in
// this family and are not saved.
bool TM5Page::SaveM5Branch(WriteBatch& b, bool link) {
  // The image is read only for register 84, whose current value is the base the inversion bits are
  // written into.
  const RegWord* image = Host.Terminal()->RegImage;
  b.AddWhole(80, M5_KoefTT_T->Text(), 1, 4000);
  b.AddWhole(81, M5_KoefTTO_T->Text(), 1, 1000);
  // Registers 102..108; scale 100 undoes ShowConf's times-0.01 display.
  for (int i = 0; i < 7; ++i) b.AddScaled(static_cast<uint16_t>(102 + i), InputTimeT[i]->Text(), 100, 0, 250);
  b.AddIndex(83, M5_KL3_B->ItemIndex(), 1);
  b.AddIndex(45, Time_trans_B->ItemIndex(), 2);
  b.AddIndex(46, Synchr_Time_B->ItemIndex(), 7);
  b.AddIndex(131, VD_In_4_B->ItemIndex(), 2);
  for (int i = 0; i < 7; ++i) b.AddIndex(static_cast<uint16_t>(134 + i), VD_In_B[i]->ItemIndex(), 5);
  // Bits 13 to 15 keep their values.
  uint16_t inversions = image[84];
  // A nonzero selection sets bit i and item 0 clears it; an empty list marks the batch failed, but
  // the loop goes on through all 13 lists.
  for (int i = 0; i < 13; ++i)
    if (!BitFromCombo(InversInputB[i], inversions, i)) b.Fail();
  b.Add(84, inversions);
  for (int i = 0; i < 7; ++i) b.AddIndex(static_cast<uint16_t>(150 + i), ExtraRelayB[i]->ItemIndex(), 4);
  b.AddWhole(85, Sim_Time_T->Text(), 0, 25);
  b.AddWhole(96, Dempf_TIme_T->Text(), 3, 25);
  for (int i = 0; i < 12; ++i) b.AddWhole(static_cast<uint16_t>(112 + i), RelayTimeT[i]->Text(), 5, 50);
  // RS-485 registers are queued only when the terminal is reached directly (register 18 zero, no
  // emulation), the same condition under which ShowConf fills these rows.
  if (link) {
    b.AddIndex(129, NetControlRS854_B->ItemIndex(), 1);
    b.AddIndex(17, Speed_RS485_B->ItemIndex(), 10);
    b.AddIndex(128, VV_En_L_P_B->ItemIndex(), 1);
    b.AddWhole(16, Adress_Rele_T->Text(), 1, 247);
  }
  // False once anything above marked the batch failed.
  return !b.Failed();
}

// Queue order of the J3 branch.
bool TM5Page::SaveJ3Branch(WriteBatch& b, bool link) {
  const RegWord* image = Host.Terminal()->RegImage;
  b.AddWhole(96, Dempf_TIme_T->Text(), 3, 25);
  b.AddIndex(45, Time_trans_B->ItemIndex(), 2);
  b.AddIndex(46, Synchr_Time_B->ItemIndex(), 7);
  // J3 keeps the transformation ratio in register 81, which is where ShowConf reads it for code 2.
  b.AddWhole(81, M5_KoefTT_T->Text(), 1, 4000);
  // Bits 8 to 15 keep their values.
  uint16_t modes = image[131];
  for (int i = 0; i < 8; ++i)
    if (!BitFromCombo(RelayModeB[i], modes, i)) b.Fail();
  b.Add(131, modes);
  b.AddIndex(80, Type_dim_B->ItemIndex(), 1);
  // Only relay times 1..8, registers 112..119.
  for (int i = 0; i < 8; ++i) b.AddWhole(static_cast<uint16_t>(112 + i), RelayTimeT[i]->Text(), 5, 50);
  if (link) {
    b.AddIndex(129, NetControlRS854_B->ItemIndex(), 1);
    b.AddIndex(17, Speed_RS485_B->ItemIndex(), 10);
    b.AddWhole(16, Adress_Rele_T->Text(), 1, 247);
    b.AddIndex(128, VV_En_L_P_B->ItemIndex(), 1);
  }
  return !b.Failed();
}

// Codes 0, 1 and 3 take the M5 branch and code 2 the J3 branch; any other code, or no terminal,
// returns with no message. The whole batch is built first, so a bad field stops the save before
// the password prompt and nothing is written.
void TM5Page::SaveConfClick(TObject*) {
  const int code = Host.TerminalType();
  const bool m5Family = code == 0 || code == 1 || code == 3;
  if ((!m5Family && code != 2) || !Host.Terminal()) return;
  if (!SaveGateOpen(Host)) return;

  // Every field is converted before the password is asked and before
  // anything is queued.
  const bool link = Host.Terminal()->RegImage[18] == 0 && !Host.Emulating();
  WriteBatch batch;
  const bool ok = m5Family ? SaveM5Branch(batch, link) : SaveJ3Branch(batch, link);
  if (!ok) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    Writte_Conf->SetVisible(false);
    return;
  }
  // A refused password drops the batch that was built; nothing has been queued yet.
  if (!Host.AcceptPassword()) return;
  Host.TabSheet(3)->Repaint();
  // Commit can still fail after the password; the same message is shown and the indicator is
  // hidden.
  if (!batch.Commit(Host)) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    Writte_Conf->SetVisible(false);
    return;
  }
  Host.StartQueuedWrite(Writte_Conf, ConfigRead);
}
