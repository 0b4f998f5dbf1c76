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
#include "app/pagehost.h"
#include "journals/excel_helpers.h"
#include "link/modbus.h"
#include "pages/mn5/mn5page.h"
#include "vcl/comctrls.h"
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
  TMN5Page::ProtocolPart general;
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

constexpr int Relays13[] = {1, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int Relays9[] = {1, 3, 4, 6, 7, 9, 10, 11, 12};

constexpr unsigned LoopMN5[] = {General,           Inputs, None, RelayTimes, Link, Clock,
                                Choice | Assignment, Choice | Assignment, Assignment, FaultLocator};
constexpr unsigned LoopFR5[] = {General, Inputs, None, RelayTimes, Link, Clock, Choice, Assignment, Assignment};
constexpr unsigned LoopM57[] = {General,           Inputs, None, RelayTimes, Link, Clock,
                                Choice | Assignment, Choice | Assignment, Assignment};

using Part = TMN5Page::ProtocolPart;
constexpr MN5Family FamilyMN5 = {8,    Part::GeneralMN5, 20, Relays13, LoopMN5, 93, 95, "Назначение квитирования ",
                                 true, true,       WriteMN5GroupPages, true};
constexpr MN5Family FamilyFR5 = {10,   Part::GeneralFR5, 20, Relays13, LoopFR5, 92, 85, "Назначение квитирования ",
                                 true, false,      WriteMN5GroupPages, true};
// The M57 page keeps its own acknowledgement items ("Нет", "DI3".."DI11").
constexpr MN5Family FamilyM57 = {11,    Part::GeneralM57, 15, Relays9, LoopM57, 93, 95, "Назначение квитирования ",
                                 false, false,      WriteM57GroupPages, false};

// Sections of MN5_ConfBox whose fill loads each shared group of controls.
constexpr const char* AssignmentSections[] = {"НЦЭВО", "ЗОЦН", "Сигнализация"};
constexpr const char* ChoiceSections[] = {"ЗОЦН", "Квитирование"};
constexpr const char* FaultLocatorSection = "ОМП";

void WriteInputBlock(ProtocolRun& run, const TMN5Page& page, int g) {
  const TMN5Page::ProtocolInputBlock block = page.ProtocolInput(g);
  run.BlockTitle(ProtocolRun::Text(block.title));
  for (const TMN5Page::ProtocolInputRow& r : block.rows)
    run.Caption(r.caption ? r.prefix + ProtocolRun::Text(r.caption) : String("Назначение"));
  for (const TMN5Page::ProtocolInputRow& r : block.rows)
    run.Value(r.value ? ProtocolRun::Text(r.value) : run.CheckText(dynamic_cast<const TCheckBox&>(*r.caption)));
}

// Three runs over the relay order: closing time, operating mode, drop-out delay.
void WriteRelayTimes(ProtocolRun& run, const TMN5Page& page, std::span<const int> relays) {
  for (const ProtocolItems& items : page.ProtocolRelayTimes(relays)) WriteProtocolItems(run, items);
}

// The clock rows in the order the page's writer takes them: caption,
// value, value, caption; the rows still pair.
void WriteClock(ProtocolRun& run, const TMN5Page& page) {
  const ProtocolItems clock = page.ProtocolRows(Part::Clock);
  run.Caption(ProtocolRun::Text(clock[0].caption));
  run.Value(ProtocolRun::Text(clock[0].value));
  run.Value(ProtocolRun::Text(clock[1].value));
  run.Caption(ProtocolRun::Text(clock[1].caption));
}

void WriteAssignment(ProtocolRun& run, const TMN5Page& page) {
  const std::vector<const TCheckBox*> boxes = page.ProtocolAssignment();
  for (const TCheckBox* b : boxes) run.Caption(ProtocolRun::ShownText(*b));
  for (const TCheckBox* b : boxes) run.Value(run.CheckText(*b));
}

// Inversion rows of DI1 to DI3 and the DI4 row, then one block per input
// group from GroupBoxDI7 (input DI3) to the last group.
void WriteMN5InputSection(ProtocolRun& run, const TMN5Page& page, int lastGroup) {
  WriteProtocolItems(run, page.ProtocolRows(Part::InputGeneral));
  for (int g = TMN5Page::FirstInputGroup; g <= lastGroup; ++g) WriteInputBlock(run, page, g);
}

void WriteStep(ProtocolRun& run, const TMN5Page& page, const MN5Family& fam, unsigned steps) {
  if (steps & General) WriteProtocolItems(run, page.ProtocolRows(fam.general));
  if (steps & Inputs) WriteMN5InputSection(run, page, fam.lastInputGroup);
  if (steps & RelayTimes) WriteRelayTimes(run, page, fam.relays);
  if (steps & Link) WriteProtocolItems(run, page.ProtocolRows(Part::Link485));
  if (steps & Clock) WriteClock(run, page);
  if (steps & Choice) WriteProtocolItems(run, page.ProtocolRows(Part::Choice));
  if (steps & Assignment) WriteAssignment(run, page);
  if (steps & FaultLocator) WriteProtocolItems(run, page.ProtocolRows(Part::FaultLocator));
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
void LoadSharedControls(TPageHost& host, const MN5Family& fam) {
  TMN5Page* page = host.Page<TMN5Page>();
  if (!page || !host.Terminal()) return;
  TListBox* box = page->MN5_ConfBox;
  const int i = box->ItemIndex();
  const String shown = i >= 0 && i < box->Count() ? box->Items()->Strings(i) : String();
  if (!Among(AssignmentSections, shown)) page->FillRelayRowMasks(fam.relayMaskReg);
  if (!Among(ChoiceSections, shown)) page->LoadConfInputChoice(fam.choiceCaption, fam.choiceReg, fam.choiceRefill);
  if (fam.faultLocator && shown != FaultLocatorSection) page->LoadFaultLocator();
}

void WriteConfigBlock(ProtocolRun& run, const MN5Family& fam) {
  run.SectionTitle(ProtocolRun::Text(run.Host.TabSheet(3)));
  const TListBox* list = run.Host.FindPageList(PageList::MN5Group1);
  const TMN5Page* page = run.Host.Page<TMN5Page>();
  // The bound is read anew at every index.
  for (int i = 0; page && list && i < list->Count(); ++i)
    if (static_cast<size_t>(i) < fam.loop.size()) WriteStep(run, *page, fam, fam.loop[static_cast<size_t>(i)]);
}

void WriteFamily(ProtocolRun& run, const MN5Family& fam) {
  TPageHost& f = run.Host;
  const TMODBUS* device = f.Terminal();
  const RegWord* regs = device ? device->RegImage : nullptr;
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
