// The configuration page of the MN5 family on simulated and emulated
// terminals: set-up per variant (also after another variant), the fillers'
// captions and marks, and the section saves as pairs at the terminal.
#include "opening_fixture.h"

#include "app/convert.h"
#include "pages/mn5/mn5page.h"
#include "vcl/extctrls.h"

namespace opening_test {
namespace {

// Copies the list box's strings so whole lists can be compared or their last item taken.
std::vector<String> Items(TListBox* l) { return l->Items()->ToVector(); }

// Fixture for the configuration page: Open sets up one simulated variant and remembers its page,
// and the helpers below fill, edit and save sections of that page.
class Mn5Config : public OpeningWindow {
 protected:
  // Opens the variant at `addr` with the given registers.
  TMN5Page& Open(uint8_t addr, const char* model,
                 std::initializer_list<std::pair<uint16_t, uint16_t>> regs = {}) {
    // Registers are written under the simulator's lock and before the terminal is opened.
    sim::Slave& s = term_.AddVariant(addr, model);
    {
      auto lock = term_.Lock();
      for (const auto& [reg, value] : regs) s.regs[reg] = value;
    }
    OpenAddress(addr);
    Settle();
    // The log is cleared after opening, so WriteFrames later holds only the writes the test itself
    // causes.
    term_.ClearLog();
    vcl::ResetTestHooks();
    // A later save's password dialog is answered with this text; a test that wants a refusal calls
    // AnswerPassword again after Open.
    AnswerPassword("1234");
    // Each Open replaces page_, so after several opens the helpers act on the page of the last
    // variant.
    page_ = form_->Page<TMN5Page>();
    EXPECT_NE(page_, nullptr);
    return *page_;
  }
  template <class T>
  T* C(const String& name) {
    // A missing control is recorded as a failure naming it, and null is still returned to the
    // caller.
    T* c = page_->Ctl<T>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Selects the section and fills it from the image, as the section's read
  // does when it completes.
  void FillSection(TMN5Page& p, int section) {
    p.MN5_ConfBox->SetItemIndex(section);
    // DeviceType 10 takes the FR5 filler and every other type the MN5 filler.
    if (form_->DeviceType == 10)
      p.ShowFR5Config();
    else
      p.ShowMN5Config();
  }
  // Selects the section without its read, edits, saves and waits.
  void Save(int section) {
    // The index is set directly, so no read of the section starts and the edits already made stay
    // in the controls when the save runs.
    page_->MN5_ConfBox->SetItemIndex(section);
    // The click and its settle run inside Exchange, so the save's exchange with the terminal
    // completes before the caller checks frames or the image.
    Exchange([&] {
      page_->MN5SaveConf->Click();
      Settle();
    });
  }
  std::vector<uint16_t> Image() const {
    // Only the first 320 words of the register image are copied, so comparing two such images
    // covers registers 0 to 319 and nothing above.
    return std::vector<uint16_t>(form_->Device->RegImage, form_->Device->RegImage + 320);
  }

  TMN5Page* page_ = nullptr;
};

// ---- Set-up per variant, also after an M57 was opened in the same run ----

struct SetupCase {
  const char* label;
  std::vector<const char*> models;  // opened in this order
  // Expected item count of MN5_ConfBox; section6 is the text expected at its item 6.
  size_t sections;
  String section6;
  // Expected item count of MN5ListBox and the text of its last item.
  size_t functions;
  String lastFunction;
  bool allInputs;  // DI12..DI16 shown
  // Expected height of MN5OutputDI; in the data it is 1860 when DI12..DI16 show and 1226 when they
  // do not.
  int inputHeight;
  // Whether the KL13..KL16 rows show; the same flag also decides MNPcvetT_T.
  bool relays13To16;
  int relayTypeTop;  // top of the relay-type label of KL1
  // Expected last item of input 7's MTZ list.
  String lastStartStage;
};

void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.label; }

// The two AfterM57 entries expect exactly what their variant shows alone, so setting up after an
// M57 must bring back every row the M57 hid.
const SetupCase kSetups[] = {
    {"MN5", {"VT23-MN5"}, 11, "ЗОЦН", 13, "УРОВ 1-1 ", true, 1860, true, 408, "МТЗ4"},
    {"FR5", {"VT23-FR5"}, 9, "Квитирование", 13, "УРОВ 1-1 ", true, 1860, true, 408, "МТЗ4"},
    {"M57", {"VT23-M57"}, 9, "Квитирование", 10, "УРОВ 1-1 ", false, 1226, false, 312, "МТЗ3"},
    {"MN5AfterM57", {"VT23-M57", "VT23-MN5"}, 11, "ЗОЦН", 13, "УРОВ 1-1 ", true, 1860, true, 408,
     "МТЗ4"},
    {"FR5AfterM57", {"VT23-M57", "VT23-FR5"}, 9, "Квитирование", 13, "УРОВ 1-1 ", true, 1860, true,
     408, "МТЗ4"},
};

class Mn5Setup : public Mn5Config, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(Mn5Setup, ListsGroupsAndRelayRows) {
  HeldCase([&] {
    const SetupCase& c = GetParam();
    uint8_t addr = 3;
    // Each model gets its own address, 3 then 4, and page_ ends on the page of the last one
    // opened.
    for (const char* model : c.models) Open(addr++, model);
    TMN5Page& p = *page_;
    EXPECT_EQ(p.MN5_ConfBox->Items()->Count(), static_cast<int>(c.sections));
    EXPECT_EQ(p.MN5_ConfBox->ItemIndex(), 0);
    EXPECT_EQ(p.MN5_ConfBox->Items()->Strings(6), c.section6);
    EXPECT_EQ(Items(p.MN5ListBox).size(), c.functions);
    EXPECT_EQ(Items(p.MN5ListBox).back(), c.lastFunction);
    EXPECT_EQ(Items(p.MN5ListBox_2).back(), "УРОВ 1-2 ");
    // Input groups are numbered 4 above their DI number: Input(7) is DI 3, Input(15) is DI 11 and
    // Input(20) is DI 16.
    EXPECT_EQ(p.Input(7).Box->Caption(), "Вход DI 3");
    EXPECT_EQ(p.Input(15).Box->Caption(), "Вход DI 11");
    EXPECT_TRUE(p.Input(15).Box->Visible());
    EXPECT_EQ(p.Input(20).Box->Visible(), c.allInputs);
    // The caption is only checked when the box shows.
    if (c.allInputs) {
      EXPECT_EQ(p.Input(20).Box->Caption(), "Вход DI 16");
    }
    EXPECT_EQ(p.MN5OutputDI->Height(), c.inputHeight);
    // Four controls from the KL13 and KL16 rows stand for the whole set KL13..KL16.
    for (const char* n : {"MN5T_KL_13_L", "MN5T_KL_16_T", "MN5KL13_R_B", "MN5T_P_KL_16_G"})
      EXPECT_EQ(C<TControl>(n)->Visible(), c.relays13To16) << n;
    EXPECT_EQ(C<TControl>("MN5KL1_R_L")->Top(), c.relayTypeTop);
    EXPECT_EQ(p.Input(7).MTZ->Items()->ToVector().back(), c.lastStartStage);
    // The general rows the M57 lacks.
    EXPECT_EQ(C<TControl>("MNPcvetT_T")->Visible(), c.relays13To16);
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

INSTANTIATE_TEST_SUITE_P(Variants, Mn5Setup, ::testing::ValuesIn(kSetups),
                         [](const auto& info) { return std::string(info.param.label); });

// Runs without HeldCase and opens emulated variants from the device tree, so the simulated
// terminal must see no traffic at all.
TEST_F(Mn5Config, EmulatedVariantsSetUpAndFillTheirPage) {
  TForm1& f = *form_;
  f.Emul_Worck->Click();
  // Emulation must be on and the search button wired before it is clicked; either one missing
  // stops the test.
  ASSERT_EQ(f.EmulationMode, 1);
  ASSERT_TRUE(static_cast<bool>(f.SearchDev->OnClick));
  f.SearchDev->Click();
  Settle();
  // Walks the tree in order and double-clicks the first node whose text matches, as a user would;
  // no match is recorded as a failure naming the text.
  const auto open = [&](const String& text) {
    for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) {
        vcl::DblClickNodeByUser(f.TreeView1, n);
        Settle();
        return;
      }
    ADD_FAILURE() << text;
  };
  struct Step {
    const char* node;
    int sections;
    bool relay16;
    String ratioCaption;
  };
  // M57 comes first, so the MN5 and FR5 set-ups both follow another variant; only the FR5 shows
  // the Ктн ratio caption.
  const Step steps[] = {{"M57", 9, false, "Ктт  от1 до 4000 ш. 1"},
                        {"MN5", 11, true, "Ктт  от1 до 4000 ш. 1"},
                        {"FR5", 9, true, "Ктн от1 до 4000 ш. 1"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.node);
    open(s.node);
    page_ = f.Page<TMN5Page>();
    ASSERT_NE(page_, nullptr);
    EXPECT_EQ(page_->MN5_ConfBox->Items()->Count(), s.sections);
    EXPECT_EQ(C<TControl>("MN5T_KL_16_L")->Visible(), s.relay16);
    EXPECT_EQ(C<TLabel>("MN5_KoefTT")->Caption(), s.ratioCaption);
    EXPECT_TRUE(page_->MN5AllSetConf->Visible());
  }
  // Emulation must send nothing to the simulated terminal and raise no message.
  EXPECT_TRUE(term_.Log().empty());
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// ---- Fillers: values, captions byte for byte, red marks ----

struct FillCase {
  const char* label;
  const char* model;
  int section;
  std::vector<std::pair<uint16_t, uint16_t>> regs;
  const char* control;  // a label, an edit or a combo
  String text;          // its caption or text
  bool red;             // for labels
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.label; }

// Captions are compared byte for byte, so doubled spaces and trailing blanks are part of each
// expectation; UnsignedRatio shows 65535 as it is, HundredthsSymmetric shows 25 as "0,25", and
// MeasureTypeShown expects an empty combo text because value 2 has no item.
const FillCase kFills[] = {
    {"UnsignedRatio", "VT23-MN5", 0, {{80, 65535}}, "MN5_KoefTT_T", "65535", false},
    {"HundredthsSymmetric", "VT23-MN5", 0, {{86, 25}}, "MN5Sim_Time_T", "0,25", false},
    {"SymmetricCaption", "VT23-MN5", 0, {}, "MN5Sim_Time_L",
     "Т. вкл.cимм. от  от0 до 0,25 (*10 мс) ш. 0,01", false},
    {"BacklightCaption", "VT23-MN5", 0, {}, "MNPcvetT_L", "T вкл. подсв. ЖКИ от10 до 120 град. ш. 1",
     false},
    {"MeasureTypeOutOfList", "VT23-MN5", 0, {{84, 2}}, "MN5Type_dim_L",
     "Тип измерения напряжения ошибка ввода", true},
    {"MeasureTypeShown", "VT23-MN5", 0, {{84, 2}}, "MN5Type_dim_B", "", false},  // no item
    {"MeasureTypeValid", "VT23-MN5", 0, {{84, 1}}, "MN5Type_dim_L", "Тип измерения напряжения",
     false},
    {"SyncNoInput", "VT23-MN5", 4, {{46, 1}}, "MN5Synchr_Time_L",
     "Синхронизация времени ошибка ввода", true},
    {"SyncDI5", "VT23-MN5", 4, {{46, 5}}, "MN5Synchr_Time_B", "DI5", false},
    {"SyncFR5PastList", "VT23-FR5", 4, {{46, 14}}, "MN5Synchr_Time_L",
     "Синхронизация времени ошибка ввода", true},
    {"SpeedPastList", "VT23-MN5", 3, {{17, 11}}, "MN5Speed_RS485_L",
     "Скорость по RS-485 ошибка ввода", true},
    {"SpeedLast", "VT23-FR5", 3, {{17, 10}}, "MN5Speed_RS485_B", "115200", false},
    {"SaveOverRs485Caption", "VT23-M57", 3, {}, "MN5NetControlRS854_L",
     "Cохранение уст. по RS-485", false},
    {"ZocnNoInput", "VT23-MN5", 6, {{94, 1}}, "ZOCNEn_L",
     "Разрешение работы ЗОЦН по DI  ошибка ввода", true},
    {"ZocnNone", "VT23-MN5", 6, {{94, 0}}, "ZOCNEn_B", "Нет", false},
    {"AckM57PastList", "VT23-M57", 6, {{95, 12}}, "ZOCNEn_L",
     "Назначение квитирования  ошибка ввода", true},
    {"AckMN5DI16", "VT23-MN5", 7, {{95, 16}}, "ZOCNEn_B", "DI16", false},
    {"AckFR5", "VT23-FR5", 6, {{85, 17}}, "ZOCNEn_L", "Назначение квитирования  ошибка ввода",
     true},
    {"AckCaptionOnGroup", "VT23-FR5", 6, {}, "MN5Conf_OutputRele", "Квитирование", false},
    {"OmpUnsigned", "VT23-MN5", 9, {{208, 65535}}, "MN5_KKOM_F_CUR_T", "655,35", false},
    {"OmpResistanceCaption", "VT23-MN5", 9, {}, "MN5_UREZ_2_UCH_L",
     "R 2-го участка от 0,1 до 3 ш. 0,01 Ом/км.", false},
    {"MatchingFR5", "VT23-FR5", 0, {{94, 25}}, "K_Vir_VN_T", "0,25", false},
    {"MatchingCaption", "VT23-FR5", 0, {}, "K_Vir_VN_L", "Koэф. выр.ВН от0,25 до 4  ш. 0,01",
     false},
    {"LowSideRatioCaption", "VT23-FR5", 0, {{81, 300}}, "FR5_KoefTN", "Ктт нн  от1 до 4000ш. 1",
     false},
    {"LowSideRatio", "VT23-FR5", 0, {{81, 300}}, "FR5_KoefTN_T", "300", false},
    {"ClosingTimeCaption", "VT23-MN5", 2, {}, "MN5T_KL_1_L", "Т. вкл. KL1 от 5 до 50(*10 мс) ш. 1",
     false},
    {"RelayMode", "VT23-FR5", 2, {{176, 1}}, "MN5KL1_R_B", "Импульсный", false},
    {"InputTimeCaption", "VT23-MN5", 1, {}, "MN5DI7_Time_L", "Т сраб. Вх. от 0 до 25000 (*10 мс) ш. 1",
     false},
    {"InputDI4Stage", "VT23-FR5", 1, {{108, 0x0213}}, "MN5DI8MTZ_B", "МТЗ2", false},
    {"InputDI4Assignment", "VT23-FR5", 1, {{108, 0x0213}}, "Rez_Rab_DI8_B", "\"АЧР+ЧАПВ\"", false},
    {"Names", "VT23-M57", 8, {{240, 0x2020}}, "MN5_NameStation_T", "                ", false},
};

class Mn5Fill : public Mn5Config, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Mn5Fill, ShowsTheRegister) {
  HeldCase([&] {
    const FillCase& c = GetParam();
    // The variant opens with no preset registers; the case's values go straight into the device's
    // register image afterwards, so none of them reaches the terminal.
    TMN5Page& p = Open(3, c.model, {});
    for (const auto& [reg, value] : c.regs) form_->Device->RegImage[reg] = value;
    // Filling from the image without a read makes the shown text depend only on the values just
    // written.
    FillSection(p, c.section);
    TControl* ctl = C<TControl>(c.control);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->Caption(), c.text);
    // Only labels carry the red mark; for edits and combos the red field is not checked.
    if (auto* label = dynamic_cast<TLabel*>(ctl)) {
      EXPECT_EQ(label->Font()->Color() == clRed, c.red);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, Mn5Fill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Mn5Config, SectionsShowOneBoxWithTheirRelayBoxes) {
  HeldCase([&] {
    // Registers 92 and 91 are set at the simulated terminal before opening, unlike the fill cases
    // that write the image, and must have reached the page by the time the sections are shown.
    TMN5Page& p = Open(3, "VT23-MN5", {{92, 0x1000}, {91, 0x0013}});
    // Selecting a row and calling ShowMN5Config directly fills the section from the image with no
    // read.
    const auto show = [&](int row) {
      p.MN5_ConfBox->SetItemIndex(row);
      p.ShowMN5Config();
    };
    show(8);  // Сигнализация
    EXPECT_TRUE(p.MN5Conf_OutputRele->Visible());
    EXPECT_FALSE(p.MN5AllSetConf->Visible());
    EXPECT_EQ(p.MN5Conf_OutputRele->Height(), 41);
    EXPECT_TRUE(p.ConfRelay[15]->Visible());
    EXPECT_FALSE(p.ConfRelay[13]->Visible());
    show(5);  // НЦЭВО: bits 0, 1, 4 have no box
    // 0x0013 in register 91 is 0x10 + 0x02 + 0x01, exactly bits 4, 1 and 0, so every listed box
    // must stay unticked.
    for (int k : {3, 4, 6, 7, 9, 13, 16}) EXPECT_FALSE(p.ConfRelay[k]->Checked()) << k;
    EXPECT_TRUE(p.ConfRelay[13]->Visible());
    show(6);  // ЗОЦН: hidden KL13 takes bit 12
    // 0x1000 in register 92 is 1 << 12, the bit that ConfRelay[13] shows on this section.
    EXPECT_EQ(p.MN5Conf_OutputRele->Height(), 70);
    EXPECT_TRUE(p.ConfRelay[13]->Checked());
    show(-1);  // no selection: the names
    EXPECT_TRUE(p.MN5_NameStat_Podstat->Visible());
    // With no section chosen, the names panel stands where the inputs box stands, aligned to its
    // left edge.
    EXPECT_EQ(p.MN5_NameStat_Podstat->Left(), p.MN5OutputDI->Left());
    // Emulation or register 18 hide the link settings.
    form_->Device->RegImage[18] = 1;
    // Section 3 is shown after register 18 is set, so the address edit and the new-password button
    // must be hidden while the network box stays.
    show(3);
    EXPECT_TRUE(p.MN5Net_Contr->Visible());
    EXPECT_FALSE(C<TControl>("MN5Adress_Rele_T")->Visible());
    EXPECT_FALSE(p.MN5SaveConfNew_parol->Visible());
  });
}

// ---- Saves: pairs in order at the terminal ----

using Edit = std::pair<const char*, const char*>;  // control, text ("#n": item index; "x": tick)

struct SaveCase {
  const char* label;
  const char* model;
  int section;
  std::vector<Edit> edits;
  std::vector<std::pair<int, int>> pairs;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.label; }

// Packs two characters, each converted by AnsiToLcdChar, into one word with the first in the high
// byte; Lcd2('5', ' ') pads an odd-length name with a blank.
uint16_t Lcd2(char a, char b) {
  return static_cast<uint16_t>(AnsiToLcdChar(static_cast<uint8_t>(a)) << 8 |
                               AnsiToLcdChar(static_cast<uint8_t>(b)));
}

// The pairs list the writes in the order the terminal must receive them, which need not follow the
// edits: BacklightBeforeItsTime edits the field of 224 first yet expects 225 before it. Decimal
// edits go out in hundredths, as Omp shows with "2,5" as 250 and "50" as 5000, and FR5's "1,234"
// as 123. Names interleaves the two name fields and expects only the first 16 of the 20 letters,
// in 248 to 255.
const SaveCase kSaves[] = {
    {"BacklightBeforeItsTime", "VT23-MN5", 0, {{"MNPcvetT_T", "30"}, {"MNPcvet_B", "#1"}},
     {{225, 1}, {224, 30}}},
    {"InvertedInputRelaysFirst", "VT23-MN5", 1, {{"MN5DI7Invers", "x"}, {"MN5DI7KL3", "x"}},
     {{107, 4}, {104, 1}}},
    {"HighestLed", "VT23-MN5", 1, {{"MN5DI11VD2", "x"}, {"MN5DI11VD9", "x"}}, {{122, 9}}},
    {"StageAndAssignment", "VT23-MN5", 1, {{"MN5DI8MTZ_B", "#3"}, {"Rez_Rab_DI8_B", "#1"}},
     {{108, 0x0310}}},
    {"DI10Time", "VT23-MN5", 1, {{"MN5DI14_Time_T", "7"}}, {{133, 7}}},
    {"RelayTimesAndMode", "VT23-MN5", 2,
     {{"MN5T_KL_16_T", "50"}, {"MN5T_P_KL_1_T", "0"}, {"MN5KL16_R_B", "#1"}},
     {{175, 50}, {192, 0}, {191, 1}}},
    {"Link", "VT23-MN5", 3, {{"MN5Speed_RS485_B", "#10"}, {"MN5NetControlRS854_B", "#1"}},
     {{88, 1}, {17, 10}}},
    {"Clock", "VT23-MN5", 4, {{"MN5Synchr_Time_B", "#11"}, {"MN5_Time_trans_B", "#1"}},
     {{46, 13}, {45, 1}}},
    {"Zocn", "VT23-MN5", 6, {{"MN5Conf_OutputReleKL16", "x"}, {"ZOCNEn_B", "#14"}},
     {{92, 0x8000}, {94, 16}}},
    {"Omp", "VT23-MN5", 9,
     {{"MN5_KKOM_F_CUR_T", "2,5"}, {"MN5_UREZ_1_UCH_T", "0,1"}, {"MN5_UREZ_2_UCH_T", "0,1"},
      {"MN5_UREZ_3_UCH_T", "0,1"}, {"MN5_UREZ_4_UCH_T", "0,1"}, {"MN5_UREZ_5_UCH_T", "3"},
      {"MN5_LENGCH_5_UCH_T", "50"}},
     {{208, 250}, {209, 10}, {211, 10}, {213, 10}, {215, 10}, {217, 300}, {218, 5000}}},
    {"Names", "VT23-MN5", 10,
     {{"MN5_NameStation_T", "AB5"}, {"MN5_NameSoed_T", "ABCDEFGHIJKLMNOPQRST"}},
     {{240, Lcd2('A', 'B')},
      {248, Lcd2('A', 'B')},
      {241, Lcd2('5', ' ')},
      {249, Lcd2('C', 'D')},
      {250, Lcd2('E', 'F')},
      {251, Lcd2('G', 'H')},
      {252, Lcd2('I', 'J')},
      {253, Lcd2('K', 'L')},
      {254, Lcd2('M', 'N')},
      {255, Lcd2('O', 'P')}}},
    {"FR5RatiosInTheirOrder", "VT23-FR5", 0,
     {{"FR5_KoefTN_T", "200"}, {"MN5_KoefTT_T", "100"}, {"K_Vir_NN_T", "1,234"}},
     {{83, 100}, {81, 200}, {95, 123}}},
    {"FR5Ack", "VT23-FR5", 6, {{"ZOCNEn_B", "#14"}}, {{85, 16}}},
    {"FR5Signal", "VT23-FR5", 7, {{"MN5Conf_OutputReleKL11", "x"}}, {{92, 0x0400}}},
    {"M57Signal", "VT23-M57", 7, {{"MN5Conf_OutputReleKL12", "x"}}, {{93, 0x0800}}},
    {"M57Relay12", "VT23-M57", 2, {{"MN5T_KL_12_T", "20"}, {"MN5T_KL_13_T", "7"}}, {{171, 20}}},
    {"M57Inputs", "VT23-M57", 1, {{"MN5DI15_Time_T", "9"}, {"MN5Invers_inputD2_B", "#1"}},
     {{98, 1}, {137, 9}}},
};

// Tries the name as a check box, then as a combo box, then as an edit; a check box is ticked
// whatever the text, a combo gets the number after the first character as its item index, so "#-1"
// clears the choice, and an edit gets the text as typed.
void Apply(TMN5Page& p, const Edit& e) {
  const String text = e.second;
  if (auto* box = p.Ctl<TCheckBox>(e.first)) {
    box->SetChecked(true);
  } else if (auto* combo = p.Ctl<TComboBox>(e.first)) {
    // std::stoi throws when no number follows the first character of the text.
    combo->SetItemIndex(std::stoi(text.substr(1)));
  } else if (auto* edit = p.Ctl<TEdit>(e.first)) {
    edit->SetText(text);
  } else {
    ADD_FAILURE() << e.first;
  }
}

class Mn5Save : public Mn5Config, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(Mn5Save, WritesThePairsInOrder) {
  HeldCase([&] {
    const SaveCase& c = GetParam();
    // Open answers the password with "1234", so each save below should ask exactly once.
    TMN5Page& p = Open(3, c.model);
    FillSection(p, c.section);
    for (const Edit& e : c.edits) Apply(p, e);
    Save(c.section);
    EXPECT_EQ(Messages(), std::vector<String>{});
    // A single password dialog per save, even when the section writes several registers.
    EXPECT_EQ(passwordDialogs_, 1);
    // The frames must match in content and in order.
    EXPECT_EQ(WriteFrames(term_), c.pairs);
    // The follow-up read brought the terminal's values back.
    for (const auto& [reg, value] : c.pairs) EXPECT_EQ(form_->Device->RegImage[reg], value) << reg;
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, Mn5Save, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Checks: nothing queued, nothing written, the image unchanged ----

constexpr const char* kDataError = "Ошибка данных!";

struct CheckCase {
  const char* label;
  const char* model;
  int section;
  Edit edit;
  String message;  // empty: the save passes
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

// Limits are checked at and just past each boundary; a value out of range, a fraction where only
// whole numbers fit, an exponent, a sign, a leading blank or an unchosen list give kDataError,
// while an empty text and a point as decimal separator are refused by the number conversion with
// its own message.
const CheckCase kChecks[] = {
    {"RatioBelow", "VT23-MN5", 0, {"MN5_KoefTT_T", "0"}, kDataError},
    {"RatioTop", "VT23-MN5", 0, {"MN5_KoefTT_T", "4000"}, ""},
    {"RatioAbove", "VT23-MN5", 0, {"MN5_KoefTT_T", "4001"}, kDataError},
    {"ZeroRatioFraction", "VT23-MN5", 0, {"MN5_KoefTTO_T", "1000,5"}, kDataError},
    {"WholeNumberFraction", "VT23-MN5", 0, {"MNGist_T", "2,5"}, kDataError},
    {"SymmetricTop", "VT23-MN5", 0, {"MN5Sim_Time_T", "0,25"}, ""},
    {"SymmetricAbove", "VT23-MN5", 0, {"MN5Sim_Time_T", "0,26"}, kDataError},
    {"BacklightBelow", "VT23-MN5", 0, {"MNPcvetT_T", "9"}, kDataError},
    {"Exponent", "VT23-MN5", 0, {"MN5_KoefTT_T", "1E1"}, kDataError},
    {"LeadingPlus", "VT23-MN5", 0, {"MN5_KoefTT_T", "+5"}, kDataError},
    {"Blanks", "VT23-MN5", 0, {"MN5_KoefTT_T", " 5"}, kDataError},
    {"Empty", "VT23-MN5", 0, {"MN5_KoefTT_T", ""}, "'' не является допустимым вещественным числом."},
    {"Point", "VT23-MN5", 0, {"MN5Sim_Time_T", "0.25"},
     "'0.25' не является допустимым вещественным числом."},
    {"ListWithoutChoice", "VT23-MN5", 0, {"MN5VV_En_L_P_B", "#-1"}, kDataError},
    {"DampingBelow", "VT23-MN5", 1, {"MN5Dempf_TIme_T", "2"}, kDataError},
    {"DI16TimeTop", "VT23-MN5", 1, {"MN5DI20_Time_T", "25000"}, ""},
    {"DI16TimeAbove", "VT23-MN5", 1, {"MN5DI20_Time_T", "25001"}, kDataError},
    {"AssignmentWithoutChoice", "VT23-MN5", 1, {"Rez_Rab_DI8_B", "#-1"}, kDataError},
    {"ClosingTimeBelow", "VT23-MN5", 2, {"MN5T_KL_11_T", "4"}, kDataError},
    {"DropOffZero", "VT23-MN5", 2, {"MN5T_P_KL_11_T", "0"}, ""},
    {"ClosingTimeFraction", "VT23-MN5", 2, {"MN5T_KL_3_T", "12,5"}, kDataError},
    {"AddressFraction", "VT23-MN5", 3, {"MN5Adress_Rele_T", "247,9"}, kDataError},
    {"AddressAbove", "VT23-MN5", 3, {"MN5Adress_Rele_T", "248"}, kDataError},
    {"SyncWithoutChoice", "VT23-MN5", 4, {"MN5Synchr_Time_B", "#-1"}, kDataError},
    {"OmpResistanceBelow", "VT23-MN5", 9, {"MN5_UREZ_1_UCH_T", "0,09"}, kDataError},
    {"FR5LowRatioAbove", "VT23-FR5", 0, {"FR5_KoefTN_T", "4001"}, kDataError},
    {"FR5MatchingBelow", "VT23-FR5", 0, {"K_Vir_VN_T", "0,24"}, kDataError},
    {"FR5MatchingTop", "VT23-FR5", 0, {"K_Vir_NN_T", "4"}, ""},
    {"M57RatioBelow", "VT23-M57", 0, {"MN5_KoefTT_T", "0,99"}, kDataError},
    {"M57DampingFraction", "VT23-M57", 1, {"MN5Dempf_TIme_T", "25,5"}, kDataError},
    {"M57ClosingTimeFraction", "VT23-M57", 2, {"MN5T_KL_12_T", "4,9"}, kDataError},
};

class Mn5Check : public Mn5Config, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Mn5Check, RefusesWhatTheRegisterCannotHold) {
  HeldCase([&] {
    const CheckCase& c = GetParam();
    TMN5Page& p = Open(3, c.model);
    FillSection(p, c.section);
    // A second field of the section changed too: a refused save queues none.
    if (c.section == 0) Apply(p, {"MN5VV_En_L_P_B", "#1"});
    Apply(p, c.edit);
    // The snapshot is taken after the edits and before the save, so any change to the image would
    // come from the save itself.
    const std::vector<uint16_t> before = Image();
    Save(c.section);
    // A passing case only checks that no message came and the password was asked once.
    if (c.message.empty()) {
      EXPECT_EQ(Messages(), std::vector<String>{});
      EXPECT_EQ(passwordDialogs_, 1);
      return;
    }
    EXPECT_EQ(Messages(), std::vector<String>{c.message});
    // A refused save stops before the password dialog, so nothing is written, counted or changed
    // in the image.
    EXPECT_EQ(passwordDialogs_, 0);
    EXPECT_EQ(form_->WriteCount, 0);
    EXPECT_TRUE(WriteFrames(term_).empty());
    EXPECT_EQ(Image(), before);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, Mn5Check, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Mn5Config, RefusedPasswordOrClosedGateWritesNothing) {
  HeldCase([&] {
    TMN5Page& p = Open(3, "VT23-MN5");
    // Overrides the "1234" set by Open, so the dialog is answered with an empty text and the save
    // must send nothing.
    AnswerPassword("");
    Apply(p, {"MNPcvetT_T", "30"});
    Save(0);
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_TRUE(WriteFrames(term_).empty());
    EXPECT_EQ(form_->WriteCount, 0);
    // Reached over RS-485 without saving allowed: no password, nothing sent.
    form_->Device->RegImage[18] = 1;
    form_->Device->RegImage[88] = 0;
    Save(0);
    // The counter stays at 1: the second save asks no password at all.
    EXPECT_EQ(passwordDialogs_, 1);
    EXPECT_TRUE(WriteFrames(term_).empty());
  });
}

TEST_F(Mn5Config, EnterInAnEditSavesAndTheReadRefillsThePage) {
  HeldCase([&] {
    TMN5Page& p = Open(3, "VT23-M57");
    // The change handler is called directly after SetActivePage, inside Exchange, so whatever
    // exchange the page change starts completes before the edit.
    Exchange([&] {
      form_->PageControl1->SetActivePage(form_->TabSheet17);
      form_->PageControl1Change(form_->PageControl1);
      Settle();
    });
    p.MN5_ConfBox->SetItemIndex(0);
    TEdit* ratio = C<TEdit>("MN5_KoefTT_T");
    ratio->SetText("150");
    Exchange([&] {
      // Enter reaches the edit as a user key press; no button is clicked.
      vcl::UserKey(ratio, VK_RETURN, '\r');
      Settle();
    });
    // The single frame writes the typed 150 to register 80, and after the read that follows, the
    // edit still shows 150.
    EXPECT_EQ(WriteFrames(term_), (std::vector<std::pair<int, int>>{{80, 150}}));
    EXPECT_EQ(ratio->Text(), "150");
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// ---- Layout rules and step buttons ----

TEST_F(Mn5Config, LedBoxesAreExclusiveAndInversionExcludesKL1) {
  HeldCase([&] {
    TMN5Page& p = Open(3, "VT23-FR5");
    // Input(9) and Input(10) are two separate groups; VD indices start at 0, so VD[13] is VD14 and
    // VD[11] is VD12.
    TMN5Page::InputGroup& in = p.Input(9);
    in.VD[13]->SetChecked(true);           // VD14
    p.Input(10).VD[13]->SetChecked(true);  // another group
    // A user tick on VD12 clears VD14 in its own group only; VD14 of group 10 stays ticked.
    in.VD[11]->ToggleByUser();             // VD12
    EXPECT_TRUE(in.VD[11]->Checked());
    EXPECT_FALSE(in.VD[13]->Checked());
    EXPECT_TRUE(p.Input(10).VD[13]->Checked());
    // Unticking the only ticked LED leaves the whole row clear.
    in.VD[11]->ToggleByUser();
    for (TCheckBox* b : in.VD) EXPECT_FALSE(b->Checked());

    in.KL[0]->SetChecked(true);
    // Ticking inversion clears KL1, and ticking Razr afterwards clears inversion.
    in.Invers->ToggleByUser();
    EXPECT_TRUE(in.Invers->Checked());
    EXPECT_FALSE(in.KL[0]->Checked());
    in.Razr->ToggleByUser();
    EXPECT_FALSE(in.Invers->Checked());
    EXPECT_TRUE(in.Razr->Checked());
    // FR5 LED row: VD3..VD7, VD9..VD16 at 5..725.
    EXPECT_FALSE(in.VD[7]->Visible());
    EXPECT_EQ(in.VD[2]->Left(), 5);
    EXPECT_EQ(in.VD[15]->Left(), 725);
    EXPECT_EQ(in.VD[15]->Top(), 96);
  });
}

// One step: the spin button, the edit it changes, the text put in first, the direction and the
// text expected after one click.
struct StepCase {
  const char* spin;
  const char* edit;
  const char* text;
  bool up;
  String result;
};

// Each row is one click from the text given: "1" down stays "1", "7,5" up gives "8,5", an empty
// text down gives "0", and "0.25", written with a point, up gives "50".
const StepCase kSteps[] = {
    {"MN5_KoefTT_G", "MN5_KoefTT_T", "1", false, "1"},
    {"MN5_KoefTT_G", "MN5_KoefTT_T", "4000", true, "4000"},
    {"MN5Sim_Time_G", "MN5Sim_Time_T", "0,24", true, "0,25"},
    {"MN5T_KL_3_G", "MN5T_KL_3_T", "60", false, "5"},
    {"MN5T_KL_3_G", "MN5T_KL_3_T", "2", true, "50"},
    {"MN5T_P_KL_16_G", "MN5T_P_KL_16_T", "7,5", true, "8,5"},
    {"K_Vir_VN_G", "K_Vir_VN_T", "0,27", true, "0,28"},
    {"K_Vir_NN_G", "K_Vir_NN_T", "0", true, "4"},
    {"MN5DI20_Time_G", "MN5DI20_Time_T", "", false, "0"},
    {"MN5_LENGCH_5_UCH_G", "MN5_LENGCH_5_UCH_T", "0.25", true, "50"},
    {"MN5_KKOM_F_CUR1_G", "MN5_KKOM_F_CUR_T", "2", false, "2"},
};

TEST_F(Mn5Config, StepButtonsStayWithinTheirLimits) {
  HeldCase([&] {
    TMN5Page& p = Open(3, "VT23-FR5");
    // Steps change only the edits' texts; the image must be the same afterwards.
    const std::vector<uint16_t> before = Image();
    for (const StepCase& s : kSteps) {
      SCOPED_TRACE(s.spin);
      TEdit* e = p.Ctl<TEdit>(s.edit);
      auto* spin = p.Ctl<TCSpinButton>(s.spin);
      ASSERT_TRUE(e && spin);
      e->SetText(s.text);
      if (s.up)
        spin->UpClick();
      else
        spin->DownClick();
      EXPECT_EQ(e->Text(), s.result);
    }
    EXPECT_EQ(Image(), before);
  });
}

// Pictures of the sections for a person to look at.
TEST_F(Mn5Config, ScreenshotsOfTheSections) {
  HeldCase([&] {
    // The pictures go into the artifacts directory, which is created if missing.
    const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
    fs::create_directories(dir);
    for (const char* model : {"VT23-MN5", "VT23-FR5"}) {
      TMN5Page& p = Open(3, model);
      form_->PageControl1->SetActivePage(form_->TabSheet17);
      for (int row : {0, 1, 2, 6}) {
        FillSection(p, row);
        // Events are processed briefly so the section is painted before the grab.
        vcl::ProcessEventsFor(20);
        const fs::path png =
            dir / ("config_" + String(model).substr(5) + "_section" + std::to_string(row) + ".png");
        EXPECT_TRUE(vcl::GrabToPng(form_.get(), png.string())) << png;
      }
    }
  });
}

}  // namespace
}  // namespace opening_test
