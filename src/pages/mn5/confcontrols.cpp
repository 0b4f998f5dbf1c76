// The controls of the configuration page (TabSheet17) and the function lists,
// placed as the form designs them for the largest variant (MN5).
#include <algorithm>
#include <string>

#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "app/placement.h"
#include "pages/mn5/confdesign.h"
#include "pages/measure/measurepage.h"
#include "pages/mn5/mn5page.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

// Turns an int into its decimal text with std::to_string; the control names and captions built
// below append these numbers, so input 7 gives "MN5DI7".
String Num(int n) { return std::to_string(n); }

}  // namespace

template <class T>
T* TMN5Page::Make(TWinControl* parent, const String& name, int left, int top, int width,
                  int height) {
  // The control is placed on the host window under the given parent. It is then recorded under its
  // name in byName_, so later Ctl<T>(name) lookups find it. A second control made with the same
  // name replaces the first in that map.
  T* c = PlaceControl<T>(&Host.Window(), parent, name, left, top, width, height);
  byName_[name] = c;
  return c;
}

TLabel* TMN5Page::MakeLabel(TWinControl* parent, const String& name, const String& caption,
                            int left, int top) {
  // Labels are recorded in byName_ like other controls, which is why the captions set later
  // through Ctl<TLabel>(name) reach them.
  TLabel* l = PlaceLabel(&Host.Window(), parent, name, caption, left, top);
  byName_[name] = l;
  return l;
}

// The row's label sits at left 8 and four pixels below the row top, so its text lines up with the
// 21-pixel edit. The spin button is 16 wide and touches the edit's right edge: with editLeft 330
// the edit covers 330–400 and the spin 400–416. Every label starts with an empty caption.
void TMN5Page::MakeNumberRow(TWinControl* parent, const String& label, const String& edit,
                             const String& spin, int top, int editLeft) {
  MakeLabel(parent, label, "", 8, top + 4);
  Make<TEdit>(parent, edit, editLeft, top, 70, 21);
  Make<TCSpinButton>(parent, spin, editLeft + 70, top, 16, 21);
}

// The combo uses csDropDownList, so the user can only pick an entry from its list and cannot type
// free text.
void TMN5Page::MakeComboRow(TWinControl* parent, const String& label, const String& combo,
                            int top, int comboLeft, int comboWidth) {
  MakeLabel(parent, label, "", 8, top + 4);
  auto* c = Make<TComboBox>(parent, combo, comboLeft, top, comboWidth, 21);
  c->SetStyle(csDropDownList);
}

// The order matters here. The section controls must exist before the editors are wired.
// WireEnterKey walks the scroll box's children as they are at that call, so a control added to it
// afterwards does not save on Enter.
TMN5Page::TMN5Page(TPageHost& host) : TMainPage(host) {
  CreateConfigPage();
  CreateGroupEditor(1);
  CreateGroupEditor(2);
  WireEditorSteps(1);
  WireEditorSteps(2);
  WireStepButtons();
  WireEnterKey(ScrollBox3);
  RegisterHandlers();
  // The groups' diagrams are drawn the size of their paint boxes.
  for (int group : {1, 2})
    if (auto* box = Ctl<TPaintBox>(group == 1 ? "PaintBox3" : "PaintBox3_2"))
      (group == 1 ? Host.VectorPicture(1) : Host.VectorPicture(2))->SetSize(box->Width(), box->Height());
  // The measurement page's refresh draws the diagrams onto them too.
  if (auto* measure = Host.Page<TMeasurePage>()) {
    // The paint boxes are handed over by lookup name. The measurement page receives whatever Ctl
    // returns for each name.
    measure->Later.PaintBox3 = Ctl<TPaintBox>("PaintBox3");
    measure->Later.PaintBox3_2 = Ctl<TPaintBox>("PaintBox3_2");
  }
}

void TMN5Page::CreateConfigPage() {
  // The outer scroll box fills the tab (alClient). The section list takes its left 185 pixels, and
  // ScrollBox9 starts at left 190 beside it.
  ScrollBox3 = Make<TScrollBox>(Host.TabSheet(ConfigSheet), "ScrollBox3", 0, 0, 1021, 600);
  ScrollBox3->SetAlign(alClient);
  MN5_ConfBox = Make<TListBox>(ScrollBox3, "MN5_ConfBox", 0, 0, 185, 400);
  MN5_ConfBox->SetAccessibleName("Разделы");
  MN5_ConfBox->SetStyle(lbOwnerDrawFixed);
  MN5_ConfBox->OnClick = [this](TObject* s) { MN5_ConfBoxClick(s); };
  MN5SaveConf = Make<TButton>(ScrollBox3, "MN5SaveConf", 8, 410, 110, 25);
  MN5SaveConf->SetCaption("Сохранить");
  MN5SaveConf->SetSavesSection(true);
  MN5SaveConf->OnClick = [this](TObject* s) { MN5SaveConfClick(s); };
  MN5Writte_Conf = MakeLabel(ScrollBox3, "MN5Writte_Conf", "Запись", 128, 416);
  MN5Writte_Conf->SetVisible(false);
  // Every section group box is later created at (4,4) inside this box, so the sections overlap.
  // Which one shows depends only on their Visible flags.
  ScrollBox9 = Make<TScrollBox>(ScrollBox3, "ScrollBox9", 190, 0, 816, kSectionAreaHeight);
  // The tab's outer box scrolls the section: one bar a direction.
  ScrollBox9->SetAutoSize(true);
  // The destructor clears this handler again, so the tab control does not call into a destroyed
  // page.
  Host.Tabs()->OnResize = [this](TObject* s) { PageControl1Resize(s); };

  CreateGeneralSection();
  CreateInputSection();
  CreateOutputSection();
  CreateSmallSections();
  // All sections except the general one are hidden, so MN5AllSetConf is the section shown first.
  for (TGroupBox* b : {MN5OutputDI, MN5OutputKL, MN5Net_Contr, MN5Time, MN5Conf_OutputRele,
                       MN5_OMP, MN5_NameStat_Podstat})
    b->SetVisible(false);
}

TMN5Page::~TMN5Page() {
  // Tabs() is checked first because the host may no longer have its tab control when the page is
  // destroyed.
  if (Host.Tabs()) Host.Tabs()->OnResize = nullptr;
}

void TMN5Page::PageControl1Resize(TObject*) { FitSectionArea(); }

// The section area takes the tab's width beside the list and its design
// height, but no more than the tab's box shows beside the list (less a bar
// the page needs), so that the box scrolls only as far as the shown section
// reaches; the area grows to a section larger than that.
void TMN5Page::FitSectionArea() {
  // Only visible children count, so the extent measured is that of the section currently shown.
  // For the general box at (4,4) sized 520×330, sectionRight is 524 and sectionBottom is 334.
  int sectionRight = 0, sectionBottom = 0, besideBottom = 0;
  for (int i = 0; i < ScrollBox9->ControlCount(); ++i) {
    const TControl* c = ScrollBox9->Controls(i);
    if (!c->Visible()) continue;
    sectionRight = std::max(sectionRight, c->BoundsRect().Right);
    sectionBottom = std::max(sectionBottom, c->BoundsRect().Bottom);
  }
  // besideBottom is the lowest visible sibling of the section area, such as the save button, whose
  // bottom is 410 + 25 = 435.
  for (int i = 0; i < ScrollBox3->ControlCount(); ++i) {
    const TControl* c = ScrollBox3->Controls(i);
    if (c != ScrollBox9 && c->Visible()) besideBottom = std::max(besideBottom, c->BoundsRect().Bottom);
  }
  // frame is the border the section box adds around its client area. It is counted once in both
  // contentRight and contentBottom.
  const int frame = ScrollBox9->Width() - ScrollBox9->ClientWidth();
  const int left = ScrollBox9->Left(), top = ScrollBox9->Top();
  const int contentRight = left + sectionRight + frame;
  // The content is as tall as the section or the controls beside it, whichever is taller. With top
  // 0 and frame 0, the general section gives max(334, 435) = 435.
  const int contentBottom = std::max(top + sectionBottom + frame, besideBottom);
  // The room the box's view leaves: a bar one way can make the other needed.
  int viewWidth = ScrollBox3->ClientWidth(), viewHeight = ScrollBox3->ClientHeight();
  // There are two passes because a horizontal bar can shrink the height enough to need a vertical
  // bar, which in turn shrinks the width. Take client 800×400, bars 17, contentRight 718 and
  // contentBottom 435. Since 435 > 400, viewWidth becomes 783. Since 718 < 783, viewHeight stays
  // 400, and the second pass gives the same result.
  for (int pass = 0; pass < 2; ++pass) {
    viewWidth = ScrollBox3->ClientWidth() - (contentBottom > viewHeight ? ScrollBox3->VertScrollBar()->Size() : 0);
    viewHeight = ScrollBox3->ClientHeight() - (contentRight > viewWidth ? ScrollBox3->HorzScrollBar()->Size() : 0);
  }
  const int roomWidth = viewWidth - left, roomHeight = viewHeight - top;
  // The width is the smaller of the tab's width beside the list (less 20) and the room the view
  // leaves. The height is capped at kSectionAreaHeight. In the example above, roomWidth is 783 −
  // 190 = 593.
  const int width = std::min(Host.TabSheet(ConfigSheet)->Width() - MN5_ConfBox->Width() - 20, roomWidth);
  ScrollBox9->SetBounds(left, top, width, std::min(kSectionAreaHeight, roomHeight));
}

void TMN5Page::CreateGeneralSection() {
  MN5AllSetConf = Make<TGroupBox>(ScrollBox9, "MN5AllSetConf", 4, 4, 520, 330);
  MN5AllSetConf->SetCaption("Общие настройки");
  TGroupBox* p = MN5AllSetConf;
  int top = 18;
  // next returns the current top and then moves it 24 down. The first row is at 18, the second at
  // 42, and the thirteenth at 306, inside the 330-high box.
  const auto next = [&top] { return (top += 24) - 24; };
  MakeNumberRow(p, "MN5_KoefTT", "MN5_KoefTT_T", "MN5_KoefTT_G", next());
  MakeNumberRow(p, "MN5_KoefTTO", "MN5_KoefTTO_T", "MN5_KoefTTO_G", next());
  MakeNumberRow(p, "MN5_KoefTN", "MN5_KoefTN_T", "MN5_KoefTN_G", next());
  MakeNumberRow(p, "FR5_KoefTN", "FR5_KoefTN_T", "FR5_KoefTN_G", next());
  MakeComboRow(p, "MN5Type_dim_L", "MN5Type_dim_B", next());
  MakeNumberRow(p, "MN5Sim_Time_L", "MN5Sim_Time_T", "MN5Sim_Time_G", next());
  MakeNumberRow(p, "K_Vir_VN_L", "K_Vir_VN_T", "K_Vir_VN_G", next());
  MakeNumberRow(p, "K_Vir_NN_L", "K_Vir_NN_T", "K_Vir_NN_G", next());
  MakeNumberRow(p, "FR5_GROUP_SOED_L", "FR5_GROUP_SOED_T", "FR5_GROUP_SOED_G", next());
  // MakeNumberRow leaves every label empty, and this one caption is set here. The lookup only
  // works because the row above has already created the label.
  Ctl<TLabel>("FR5_GROUP_SOED_L")->SetCaption("Группа соединений");
  MakeNumberRow(p, "MNGist_L", "MNGist_T", "MNGist_G", next());
  MakeNumberRow(p, "MNPcvetT_L", "MNPcvetT_T", "MNPcvetT_G", next());
  MakeComboRow(p, "MNPcvet_L", "MNPcvet_B", next());
  MakeComboRow(p, "MN5VV_En_L_P_L", "MN5VV_En_L_P_B", next());
}

void TMN5Page::CreateInputSection() {
  MN5OutputDI = Make<TGroupBox>(ScrollBox9, "MN5OutputDI", 4, 4, 840, 1860);
  MN5OutputDI->SetCaption("Входы DI");
  TGroupBox* p = MN5OutputDI;
  // D1 and D2 get rows at 16 and 40. D3 and the D4 row below both sit at 64. D3's label and combo
  // and D4's combo are hidden, so only D4's label shows there.
  MakeComboRow(p, "MN5Invers_inputD1_L", "MN5Invers_inputD1_B", 16, 230, 120);
  MakeComboRow(p, "MN5Invers_inputD2_L", "MN5Invers_inputD2_B", 40, 230, 120);
  MakeComboRow(p, "MN5Invers_inputD3_L", "MN5Invers_inputD3_B", 64, 230, 120);
  Ctl<TLabel>("MN5Invers_inputD1_L")->SetCaption("Инверсия дискретных входов D1");
  Ctl<TLabel>("MN5Invers_inputD2_L")->SetCaption("Инверсия дискретных входов  D2");
  Ctl<TLabel>("MN5Invers_inputD3_L")->SetCaption("Инверсия дискретных входов  D3");
  Ctl<TControl>("MN5Invers_inputD3_L")->SetVisible(false);
  Ctl<TControl>("MN5Invers_inputD3_B")->SetVisible(false);
  MakeComboRow(p, "MN5inputD4_L", "MN5inputD4_B", 64, 230, 160);
  Ctl<TLabel>("MN5inputD4_L")->SetCaption(kInputD4DesignCaption);
  Ctl<TControl>("MN5inputD4_B")->SetVisible(false);
  MakeLabel(p, "MN5Dempf_TIme_L", "", 440, 20);
  Make<TEdit>(p, "MN5Dempf_TIme_T", 700, 16, 60, 21);
  Make<TCSpinButton>(p, "MN5Dempf_TIme_G", 760, 16, 16, 21);
  // Each input group is kInputGroupPitch below the previous one, starting at kInputGroupTop. The
  // group numbers run from FirstInputGroup for InputGroupCount values.
  for (int g = FirstInputGroup; g < FirstInputGroup + InputGroupCount; ++g)
    CreateInputGroup(g, kInputGroupTop + kInputGroupPitch * (g - FirstInputGroup));
}

void TMN5Page::CreateInputGroup(int g, int top) {
  // Input(g) gives the group's record. The controls made below are stored in it and read back by
  // the mouse handlers.
  InputGroup& in = Input(g);
  const String n = Num(g);
  const String stem = "MN5DI" + n;
  in.Box = Make<TGroupBox>(MN5OutputDI, "GroupBoxDI" + n, 4, top, 830, kInputGroupHeight);
  // The caption counts from g − 4, so group 5 shows "Вход DI 1" and group 10 shows "Вход DI 6".
  in.Box->SetCaption("Вход DI " + Num(g - 4));
  TGroupBox* b = in.Box;
  in.TimeL = MakeLabel(b, stem + "_Time_L", "", 8, 20);
  in.TimeT = Make<TEdit>(b, stem + "_Time_T", 240, 16, 60, 21);
  in.TimeG = Make<TCSpinButton>(b, stem + "_Time_G", 300, 16, 16, 21);
  MakeLabel(b, stem + "MTZ_L", "Пуск по l", 324, 20);
  in.MTZ = Make<TComboBox>(b, stem + "MTZ_B", 374, 16, 80, 21);
  in.MTZ->SetStyle(csDropDownList);
  // Only groups up to 11 get the "Назначение" combo in RezRab.
  if (g <= 11) {
    MakeLabel(b, "Rez_Rab_DI" + n + "_L", "Назначение", 470, 20);
    in.RezRab = Make<TComboBox>(b, "Rez_Rab_DI" + n + "_B", 550, 16, 150, 21);
    in.RezRab->SetStyle(csDropDownList);
  }
  // box makes a 17-pixel-high check box with its caption already set. The relay, LED and option
  // boxes all use it.
  const auto box = [&](TWinControl* parent, const String& name, const char* caption, int left,
                       int t, int width) {
    auto* c = Make<TCheckBox>(parent, name, left, t, width, 17);
    c->SetCaption(caption);
    return c;
  };
  in.Invers = box(b, stem + "Invers", "Инверсия", 8, 40, 80);
  in.APV = box(b, stem + "APV", "АПВ", 92, 40, 50);
  in.UROV = box(b, stem + "UROV", "УРОВ KL4", 146, 40, 78);
  // Input DI6 gives its second УРОВ relay as KL6.
  in.UROVKL7 = box(b, stem + "UROVKL7", g == 10 ? "УРОВ KL6" : "УРОВ KL7", 228, 40, 78);
  in.Razr = box(b, stem + "Razr", "Разр.  работы внешней защиты по DI ", 310, 40, 250);

  auto* relays = Make<TGroupBox>(b, "GroupBoxDI" + n + "KL", 4, 58, 600, 36);
  relays->SetCaption("Назначение выходных реле на работу");
  int j = 0;
  for (int k = 1; k <= 16; ++k) {
    const String name = stem + "KL" + Num(k);
    // Relays 2, 5 and 8 are placed outside the relay group, on the input box at 610 + 40·(k/3):
    // that is 610, 650 and 690. They are hidden.
    if (k == 2 || k == 5 || k == 8) {
      in.KL[k - 1] = box(b, name, "", 610 + 40 * (k / 3), 40, 40);
      in.KL[k - 1]->SetCaption("KL" + Num(k));
      in.KL[k - 1]->SetVisible(false);
      continue;
    }
    // j counts only the relays placed in the group, so the 13 shown boxes have no gaps. The last
    // one sits at 5 + 45·12 = 545, inside the 600-wide group.
    in.KL[k - 1] = box(relays, name, "", 5 + 45 * j++, 14, 44);
    in.KL[k - 1]->SetCaption("KL" + Num(k));
  }
  auto* lzsh = Make<TGroupBox>(b, "GroupBoxDI" + n + "LSH", 610, 58, 214, 36);
  lzsh->SetCaption("Назначение выходных реле на пуск(ЛЗШ)");
  in.LSHKL3 = box(lzsh, stem + "LSHKL3", "KL3", 8, 14, 50);
  in.LSHKL6 = box(lzsh, stem + "LSHKL6", "KL6", 70, 14, 50);
  for (int k = 1; k <= 16; ++k) {
    // The LEDs are 51 pixels apart: VD16 sits at 8 + 51·15 = 773. Two-digit captions get the wider
    // 49-pixel box.
    in.VD[k - 1] = box(b, stem + "VD" + Num(k), "", 8 + 51 * (k - 1), kLedDesignTop,
                       k <= 9 ? 41 : 49);
    in.VD[k - 1]->SetCaption("VD" + Num(k));
    in.VD[k - 1]->SetVisible(false);
  }

  // One LED per input; inversion against KL1; the permission box clears both.
  for (TCheckBox* vd : in.VD)
    vd->OnMouseDown = [this, g](TObject* s, TMouseButton, TShiftState, int, int) {
      // Each handler captures g rather than the record, and looks up Input(g) at click time.
      ExclusiveCheckVD(s, Input(g).VD);
    };
  for (TCheckBox* c : {in.Invers, in.KL[0], in.Razr})
    c->OnMouseDown = [this, g](TObject* s, TMouseButton, TShiftState, int, int) {
      ExclusiveCheck(s, Input(g).KL[0], Input(g).Invers);
    };
}

void TMN5Page::CreateOutputSection() {
  // The 16 closed-contact time rows are created at their design positions first. Each label is at
  // 24·k and its edit 8 pixels higher, so relay 1's edit is at 16.
  MN5OutputKL = Make<TGroupBox>(ScrollBox9, "MN5OutputKL", 4, 4, 520, 1110);
  MN5OutputKL->SetCaption("Выходы RL");
  TGroupBox* p = MN5OutputKL;
  for (int k = 1; k <= 16; ++k) {
    const String n = Num(k);
    MakeLabel(p, "MN5T_KL_" + n + "_L", "", 8, 24 * k);
    Make<TEdit>(p, "MN5T_KL_" + n + "_T", 330, 24 * k - 8, 60, 21);
    Make<TCSpinButton>(p, "MN5T_KL_" + n + "_G", 390, 24 * k - 8, 16, 21);
  }
  for (int k : kModeRelays) {
    const String n = Num(k);
    // The mode and release-delay rows are created at top 0. PlaceRelayRowsAsDesigned moves them
    // once they all exist.
    MakeLabel(p, "MN5KL" + n + "_R_L", "", 8, 0);
    auto* c = Make<TComboBox>(p, "MN5KL" + n + "_R_B", 330, 0, 130, 21);
    c->SetStyle(csDropDownList);
  }
  for (int k = 1; k <= 16; ++k) {
    const String n = Num(k);
    MakeLabel(p, "MN5T_P_KL_" + n + "_L", "", 8, 0);
    Make<TEdit>(p, "MN5T_P_KL_" + n + "_T", 330, 0, 60, 21);
    Make<TCSpinButton>(p, "MN5T_P_KL_" + n + "_G", 390, 0, 16, 21);
  }
  PlaceRelayRowsAsDesigned();
}

void TMN5Page::CreateSmallSections() {
  MN5Net_Contr = Make<TGroupBox>(ScrollBox9, "MN5Net_Contr", 4, 4, 520, 130);
  MN5Net_Contr->SetCaption("Уставки сети");
  MakeNumberRow(MN5Net_Contr, "MN5Adress_Rele_L", "MN5Adress_Rele_T", "MN5Adress_Rele_G", 20);
  MakeComboRow(MN5Net_Contr, "MN5NetControlRS854_L", "MN5NetControlRS854_B", 44);
  MakeComboRow(MN5Net_Contr, "MN5Speed_RS485_L", "MN5Speed_RS485_B", 68);
  MN5SaveConfNew_parol = Make<TSpeedButton>(MN5Net_Contr, "MN5SaveConfNew_parol", 8, 96, 150, 25);
  MN5SaveConfNew_parol->SetCaption("Изменение пароля");
  // Changing the password is left to the host and does not go through the section save.
  MN5SaveConfNew_parol->OnClick = [this](TObject*) { Host.NewPassword(); };

  MN5Time = Make<TGroupBox>(ScrollBox9, "MN5Time", 4, 4, 520, 80);
  MN5Time->SetCaption("Время");
  MakeComboRow(MN5Time, "MN5_Time_trans_L", "MN5_Time_trans_B", 20, 330, 100);
  MakeComboRow(MN5Time, "MN5Synchr_Time_L", "MN5Synchr_Time_B", 44, 330, 100);

  MN5Conf_OutputRele = Make<TGroupBox>(ScrollBox9, "MN5Conf_OutputRele", 4, 4, 620, 70);
  MN5Conf_OutputRele->SetCaption("Назначение выходных реле на работу");
  int j = 0;
  for (int k : kConfRelayBoxes) {
    auto* c = Make<TCheckBox>(MN5Conf_OutputRele, "MN5Conf_OutputReleKL" + Num(k), 8 + 50 * j++,
                              18, 48, 17);
    c->SetCaption("KL" + Num(k));
    // ConfRelay is indexed by the relay number itself, not by the box's position. It must
    // therefore reach the largest number in kConfRelayBoxes.
    ConfRelay[static_cast<size_t>(k)] = c;
  }
  MakeComboRow(MN5Conf_OutputRele, "ZOCNEn_L", "ZOCNEn_B", 42, 250, 100);

  MN5_OMP = Make<TGroupBox>(ScrollBox9, "MN5_OMP", 4, 4, 520, 300);
  MN5_OMP->SetCaption("ОМП");
  MakeNumberRow(MN5_OMP, "MN5_KKOM_F_CUR1_L", "MN5_KKOM_F_CUR_T", "MN5_KKOM_F_CUR1_G", 20);
  // Each pass adds two rows 24 apart after the row at 20. For m = 1 these are at 44 and 68, and
  // for m = 5 at 236 and 260.
  for (int m = 1; m <= 5; ++m) {
    const String n = Num(m);
    MakeNumberRow(MN5_OMP, "MN5_UREZ_" + n + "_UCH_L", "MN5_UREZ_" + n + "_UCH_T",
                  "MN5_UREZ_" + n + "_UCH_G", 20 + 48 * m - 24);
    MakeNumberRow(MN5_OMP, "MN5_LENGCH_" + n + "_UCH_L", "MN5_LENGCH_" + n + "_UCH_T",
                  "MN5_LENGCH_" + n + "_UCH_G", 20 + 48 * m);
  }

  MN5_NameStat_Podstat = Make<TGroupBox>(ScrollBox9, "MN5_NameStat_Podstat", 4, 4, 520, 80);
  MN5_NameStat_Podstat->SetCaption("Название станции/подстанции ");
  MakeLabel(MN5_NameStat_Podstat, "MN5_NameStation_L", "Название станции ", 8, 24);
  Make<TEdit>(MN5_NameStat_Podstat, "MN5_NameStation_T", 200, 20, 200, 21);
  MakeLabel(MN5_NameStat_Podstat, "MN5_NameSoed_L", "Название присоединения ", 8, 48);
  Make<TEdit>(MN5_NameStat_Podstat, "MN5_NameSoed_T", 200, 44, 200, 21);
}

// The design places the relay-type rows and then the release-delay rows
// below the closed-contact time row of relay 16, 24 pixels apart.
void TMN5Page::PlaceRelayRowsAsDesigned() {
  // y starts at relay 16's closed-contact row, 384. The first mode row lands at 408 with its combo
  // at 400, and each release row follows 24 below the previous row.
  int y = 24 * 16;
  for (int k : kModeRelays) {
    y += 24;
    Ctl<TControl>("MN5KL" + Num(k) + "_R_L")->SetTop(y);
    Ctl<TControl>("MN5KL" + Num(k) + "_R_B")->SetTop(y - 8);
  }
  for (int k = 1; k <= 16; ++k) {
    y += 24;
    Ctl<TControl>("MN5T_P_KL_" + Num(k) + "_L")->SetTop(y);
    Ctl<TControl>("MN5T_P_KL_" + Num(k) + "_T")->SetTop(y - 8);
    Ctl<TControl>("MN5T_P_KL_" + Num(k) + "_G")->SetTop(y - 8);
  }
}

// Enter in the section list and in any edit, list or check box of the page
// saves the selected section.
void TMN5Page::WireEnterKey(TWinControl* root) {
  const auto enter = [this](TObject* s, uint16_t& key, TShiftState) {
    // 13 is the Enter key code. Any other key passes through untouched.
    if (key == 13) MN5SaveConfClick(s);
  };
  MN5_ConfBox->OnKeyDown = enter;
  // The walk descends into windowed containers such as group boxes. Edits, combos and check boxes
  // get the handler and are not searched further, and non-windowed controls such as labels are
  // skipped.
  std::vector<TWinControl*> todo{root};
  while (!todo.empty()) {
    TWinControl* w = todo.back();
    todo.pop_back();
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* c = w->Controls(i);
      if (dynamic_cast<TEdit*>(c) || dynamic_cast<TComboBox*>(c) || dynamic_cast<TCheckBox*>(c))
        static_cast<TWinControl*>(c)->OnKeyDown = enter;
      else if (auto* inner = dynamic_cast<TWinControl*>(c))
        todo.push_back(inner);
    }
  }
}

// The editor builds its panel with the same helper.
template TListBox* TMN5Page::Make<TListBox>(TWinControl*, const String&, int, int, int, int);
// These explicit instantiations emit Make for each listed type here, so other source files can
// call Make without seeing the template's body.
template TButton* TMN5Page::Make<TButton>(TWinControl*, const String&, int, int, int, int);
template TCheckBox* TMN5Page::Make<TCheckBox>(TWinControl*, const String&, int, int, int, int);
template TPaintBox* TMN5Page::Make<TPaintBox>(TWinControl*, const String&, int, int, int, int);
template TGroupBox* TMN5Page::Make<TGroupBox>(TWinControl*, const String&, int, int, int, int);
template TComboBox* TMN5Page::Make<TComboBox>(TWinControl*, const String&, int, int, int, int);
template TEdit* TMN5Page::Make<TEdit>(TWinControl*, const String&, int, int, int, int);
template TCSpinButton* TMN5Page::Make<TCSpinButton>(TWinControl*, const String&, int, int, int,
                                                    int);
