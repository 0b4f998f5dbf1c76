// MN5 family (MN5 code 8, FR5 code 10, M57 code 11): the station and feeder names, the
// configuration page copied section by section (one loop index per row of
// the group-1 function list), the group pages and the oscillograph section. A variant is a row of data: its general
// rows, last input group, relay order, loop steps and the registers that
// load the page's shared controls.
#include "export/protocol_mn5.h"

#include <algorithm>
#include <span>
#include <string>

#include "app/convert.h"
#include "app/mainform.h"
#include "journals/excel_helpers.h"
#include "link/modbus.h"
#include "pages/mn5/mn5page.h"
#include "vcl/stdctrls.h"

namespace {

// What one index of the configuration loop writes, in this order.
enum Step : unsigned {
  None = 0,
  General = 1 << 0,
  Inputs = 1 << 1,
  RelayTimes = 1 << 2,
  Link = 1 << 3,
  Clock = 1 << 4,
  Choice = 1 << 5,      // ZOCNEn_L / ZOCNEn_B
  Assignment = 1 << 6,  // the 12 boxes of MN5Conf_OutputRele
  FaultLocator = 1 << 7,
};

struct MN5Family {
  int deviceType;
  std::span<const ProtocolItem> general;
  int lastInputGroup;
  std::span<const int> relays;  // rows of the relay section, in this order
  std::span<const unsigned> loop;  // steps by loop index; later indexes write nothing
  // The shared controls as the filler loads them for the last section of
  // the variant's list that loads them (used when the page shows none).
  uint16_t relayMaskReg;
  uint16_t choiceReg;
  const char* choiceCaption;
  bool choiceRefill;
  bool faultLocator;
  void (*groupPages)(ProtocolRun& run);
  bool fullOscForm;
};

constexpr ProtocolItem GeneralMN5[] = {
    {"MN5_KoefTT", "MN5_KoefTT_T"},        {"MN5_KoefTTO", "MN5_KoefTTO_T"},
    {"MN5_KoefTN", "MN5_KoefTN_T"},        {"MN5Type_dim_L", "MN5Type_dim_B"},
    {"MN5Sim_Time_L", "MN5Sim_Time_T"},    {"MN5Dempf_TIme_L", "MN5Dempf_TIme_T"},
    {"MN5VV_En_L_P_L", "MN5VV_En_L_P_B"},  {"MNGist_L", "MNGist_T"},
    {"MNPcvet_L", "MNPcvet_B"},            {"MNPcvetT_L", "MNPcvetT_T"},
};
constexpr ProtocolItem GeneralFR5[] = {
    {"MN5_KoefTT", "MN5_KoefTT_T"},        {"MN5_KoefTTO", "MN5_KoefTTO_T"},
    {"MN5_KoefTN", "MN5_KoefTN_T"},        {"FR5_KoefTN", "FR5_KoefTN_T"},
    {"MN5Sim_Time_L", "MN5Sim_Time_T"},    {"MN5Dempf_TIme_L", "MN5Dempf_TIme_T"},
    {"MN5VV_En_L_P_L", "MN5VV_En_L_P_B"},  {"MNGist_L", "MNGist_T"},
    {"MNPcvet_L", "MNPcvet_B"},            {"MNPcvetT_L", "MNPcvetT_T"},
};
constexpr ProtocolItem GeneralM57[] = {
    {"MN5_KoefTT", "MN5_KoefTT_T"},          {"MN5_KoefTTO", "MN5_KoefTTO_T"},
    {"MN5Sim_Time_L", "MN5Sim_Time_T"},      {"MN5Dempf_TIme_L", "MN5Dempf_TIme_T"},
    {"MN5VV_En_L_P_L", "MN5VV_En_L_P_B"},
};

constexpr int Relays13[] = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int Relays9[] = {1, 3, 4, 6, 7, 9, 10, 11, 12};

constexpr unsigned LoopMN5[] = {General,           Inputs, None, RelayTimes, Link, Clock,
                                Choice | Assignment, Choice | Assignment, Assignment, FaultLocator};
constexpr unsigned LoopFR5[] = {General, Inputs, None, RelayTimes, Link, Clock, Choice, Assignment, Assignment};
constexpr unsigned LoopM57[] = {General,           Inputs, None, RelayTimes, Link, Clock,
                                Choice | Assignment, Choice | Assignment, Assignment};

constexpr MN5Family FamilyMN5 = {8,    GeneralMN5, 20, Relays13, LoopMN5, 93, 95, "Назначение квитирования ",
                                 true, true,       WriteMN5GroupPages, true};
constexpr MN5Family FamilyFR5 = {10,   GeneralFR5, 20, Relays13, LoopFR5, 92, 85, "Назначение квитирования ",
                                 true, false,      WriteMN5GroupPages, true};
// The M57 page keeps its own acknowledgement items ("Нет", "DI3".."DI11").
constexpr MN5Family FamilyM57 = {11,    GeneralM57, 15, Relays9, LoopM57, 93, 95, "Назначение квитирования ",
                                 false, false,      WriteM57GroupPages, false};

// Sections of MN5_ConfBox whose fill loads each shared group of controls.
constexpr const char* AssignmentSections[] = {"НЦЭВО", "ЗОЦН", "Сигнализация"};
constexpr const char* ChoiceSections[] = {"ЗОЦН", "Квитирование"};
constexpr const char* FaultLocatorSection = "ОМП";

constexpr ProtocolItem Link485[] = {
    {"MN5NetControlRS854_L", "MN5NetControlRS854_B"},
    {"MN5Adress_Rele_L", "MN5Adress_Rele_T"},
    {"MN5Speed_RS485_L", "MN5Speed_RS485_B"},
};
constexpr ProtocolItem InputGeneral[] = {
    {"MN5Invers_inputD1_L", "MN5Invers_inputD1_B"},
    {"MN5Invers_inputD2_L", "MN5Invers_inputD2_B"},
    {"MN5Invers_inputD3_L", "MN5Invers_inputD3_B"},
    {"MN5inputD4_L", "MN5inputD4_B"},
};
constexpr int AssignmentRelays[] = {3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};

// One row of an input block; '#' stands for the group's number. A row
// without a value control is a check box (its caption, "Вкл"/"Откл"); a
// row without a caption control is the purpose row.
struct InputRow {
  const char* caption;
  const char* value;
  const char* prefix = "";
};
constexpr InputRow InputBlock[] = {
    {"MN5DI#Invers", nullptr},
    {"MN5DI#APV", nullptr},
    {"MN5DI#UROV", nullptr},
    {"MN5DI#UROVKL7", nullptr},
    {"MN5DI#MTZ_L", "MN5DI#MTZ_B"},
    {"MN5DI#LSHKL3", nullptr, "ЛЗШ "},
    {"MN5DI#LSHKL6", nullptr, "ЛЗШ "},
    {"MN5DI#_Time_L", "MN5DI#_Time_T"},
    {nullptr, "Rez_Rab_DI#_B"},
    {"MN5DI#KL1", nullptr},
    {"MN5DI#KL3", nullptr},
    {"MN5DI#KL4", nullptr},
    {"MN5DI#KL6", nullptr},
    {"MN5DI#KL7", nullptr},
    {"MN5DI#KL9", nullptr},
    {"MN5DI#KL10", nullptr},
    {"MN5DI#KL11", nullptr},
    {"MN5DI#KL12", nullptr},
    {"MN5DI#VD11", nullptr},
    {"MN5DI#VD12", nullptr},
    {"MN5DI#VD13", nullptr},
    {"MN5DI#VD14", nullptr},
    {"MN5DI#VD15", nullptr},
};
// Inputs DI4 to DI6: the only groups whose purpose list the page loads.
constexpr int FirstPurposeGroup = 8;
constexpr int LastPurposeGroup = 10;

std::string Named(const char* pattern, int n) {
  std::string s = pattern;
  const size_t at = s.find('#');
  if (at != std::string::npos) s.replace(at, 1, std::to_string(n));
  return s;
}

String CheckText(const ProtocolRun& run, const std::string& name) {
  return run.CheckText(dynamic_cast<const TCheckBox&>(run.Control(name.c_str())));
}

void WriteInputBlock(ProtocolRun& run, int g) {
  run.BlockTitle(run.Text(Named("GroupBoxDI#", g).c_str()));
  const bool purpose = g >= FirstPurposeGroup && g <= LastPurposeGroup;
  for (const InputRow& r : InputBlock) {
    if (!r.caption) {
      if (purpose) run.Caption("Назначение");
    } else {
      run.Caption(r.prefix + run.Text(Named(r.caption, g).c_str()));
    }
  }
  for (const InputRow& r : InputBlock) {
    if (!r.caption && !purpose) continue;
    run.Value(r.value ? run.Text(Named(r.value, g).c_str()) : CheckText(run, Named(r.caption, g)));
  }
}

// Three runs over the relay order: closing time, operating mode, drop-out delay.
void WriteRelayTimes(ProtocolRun& run, std::span<const int> relays) {
  static constexpr std::pair<const char*, const char*> Runs[] = {
      {"MN5T_KL_#_L", "MN5T_KL_#_T"}, {"MN5KL#_R_L", "MN5KL#_R_B"}, {"MN5T_P_KL_#_L", "MN5T_P_KL_#_T"}};
  for (const auto& [caption, value] : Runs) {
    for (int k : relays) run.Caption(run.Text(Named(caption, k).c_str()));
    for (int k : relays) run.Value(run.Text(Named(value, k).c_str()));
  }
}

// The clock rows in the order the page's writer takes them: caption,
// value, value, caption; the rows still pair.
void WriteClock(ProtocolRun& run) {
  run.Caption(run.Text("MN5Synchr_Time_L"));
  run.Value(run.Text("MN5Synchr_Time_B"));
  run.Value(run.Text("MN5_Time_trans_B"));
  run.Caption(run.Text("MN5_Time_trans_L"));
}

void WriteAssignment(ProtocolRun& run) {
  for (int k : AssignmentRelays) run.Caption(run.Text(Named("MN5Conf_OutputReleKL#", k).c_str()));
  for (int k : AssignmentRelays) run.Value(CheckText(run, Named("MN5Conf_OutputReleKL#", k)));
}

void WriteFaultLocator(ProtocolRun& run) {
  std::vector<std::pair<std::string, std::string>> rows = {{"MN5_KKOM_F_CUR1_L", "MN5_KKOM_F_CUR_T"}};
  for (int n = 1; n <= 5; ++n) {
    rows.emplace_back(Named("MN5_UREZ_#_UCH_L", n), Named("MN5_UREZ_#_UCH_T", n));
    rows.emplace_back(Named("MN5_LENGCH_#_UCH_L", n), Named("MN5_LENGCH_#_UCH_T", n));
  }
  for (const auto& r : rows) run.Caption(run.Text(r.first.c_str()));
  for (const auto& r : rows) run.Value(run.Text(r.second.c_str()));
}

// Inversion rows of DI1 to DI3 and the DI4 row, then one block per input
// group from GroupBoxDI7 (input DI3) to the last group.
void WriteMN5InputSection(ProtocolRun& run, int lastGroup) {
  WriteProtocolItems(run, InputGeneral);
  for (int g = TMN5Page::FirstInputGroup; g <= lastGroup; ++g) WriteInputBlock(run, g);
}

void WriteStep(ProtocolRun& run, const MN5Family& fam, unsigned steps) {
  static constexpr ProtocolItem ChoiceRow[] = {{"ZOCNEn_L", "ZOCNEn_B"}};
  if (steps & General) WriteProtocolItems(run, fam.general);
  if (steps & Inputs) WriteMN5InputSection(run, fam.lastInputGroup);
  if (steps & RelayTimes) WriteRelayTimes(run, fam.relays);
  if (steps & Link) WriteProtocolItems(run, Link485);
  if (steps & Clock) WriteClock(run);
  if (steps & Choice) WriteProtocolItems(run, ChoiceRow);
  if (steps & Assignment) WriteAssignment(run);
  if (steps & FaultLocator) WriteFaultLocator(run);
}

template <size_t N>
bool Among(const char* const (&list)[N], const String& s) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* x) { return s == x; });
}

// The page loads its shared controls (relay boxes, ZOCNEn pair, fault
// locator) only for the section it shows, so they may still hold another
// terminal's values or the design texts. Those the shown section loads are
// copied as they stand (typing included); the others are loaded first from
// this terminal's registers, as the filler loads them.
void LoadSharedControls(TForm1& form, const MN5Family& fam) {
  TMN5Page* page = form.Page<TMN5Page>();
  if (!page || !form.Device) return;
  TListBox* box = page->MN5_ConfBox;
  const int i = box->ItemIndex();
  const String shown = i >= 0 && i < box->Count() ? box->Items()->Strings(i) : String();
  if (!Among(AssignmentSections, shown)) page->FillRelayRowMasks(fam.relayMaskReg);
  if (!Among(ChoiceSections, shown)) page->LoadConfInputChoice(fam.choiceCaption, fam.choiceReg, fam.choiceRefill);
  if (fam.faultLocator && shown != FaultLocatorSection) page->LoadFaultLocator();
}

void WriteConfigBlock(ProtocolRun& run, const MN5Family& fam) {
  run.SectionTitle(run.Text("TabSheet3"));
  const TListBox* list = run.F.FindPageList(PageList::MN5Group1);
  // The bound is read anew at every index.
  for (int i = 0; list && i < list->Count(); ++i)
    if (static_cast<size_t>(i) < fam.loop.size()) WriteStep(run, fam, fam.loop[static_cast<size_t>(i)]);
}

void WriteFamily(ProtocolRun& run, const MN5Family& fam) {
  TForm1& f = run.F;
  const RegWord* regs = f.Device ? f.Device->RegImage : nullptr;
  SetExcelCell(f, 2, 2, "Назв. станц.");
  SetExcelCell(f, 3, 2, "Назв. прис.");
  SetExcelCell(f, 2, 3, regs ? RegsToText(regs, 240, 8) : String());
  SetExcelCell(f, 3, 3, regs ? RegsToText(regs, 248, 8) : String());
  LoadSharedControls(f, fam);
  WriteConfigBlock(run, fam);
  fam.groupPages(run);
  WriteMN5OscSection(run, fam.fullOscForm);
}

}  // namespace

void WriteProtocolMN5(ProtocolRun& run) { WriteFamily(run, FamilyMN5); }
void WriteProtocolFR5(ProtocolRun& run) { WriteFamily(run, FamilyFR5); }
void WriteProtocolM57(ProtocolRun& run) { WriteFamily(run, FamilyM57); }
