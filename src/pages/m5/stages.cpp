// The stage pages of the two setting groups (TabSheet4, TabSheet5): stage
// layouts as tables, the fillers, the J3 form, the list colours, the step
// buttons and the save.
#include <algorithm>
#include <string>
#include <vector>

#include "app/convert.h"
#include "app/pagehost.h"
#include "app/pagerequest.h"
#include "app/savegate.h"
#include "app/writebatch.h"
#include "link/modbus.h"
#include "pages/m5/m5page.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

using platform::FloatToStr;

namespace {

// ---------------------------------------------------------------- layouts

enum class Enc { Choice, Tenths, Hundredths, Whole };

// One register of a stage block: offset, editor row, encoding, the value at
// which the row's label is marked (0: never) and the position in the queue
// order of the kind.
struct StageField {
  // Offset from the start of the stage's 16-register block in the register image.
  int offset;
  StageRow row;
  Enc enc;
  // The loader marks the label when the raw register is at or above this value: 2 on two-item
  // choices, 8 on the relay choices.
  int mark;
  // QueueStage sorts by this, so the write order can differ from offset order. For example, МТЗ
  // offset 7 (queue 13) is queued last.
  int queue;
  // Loaded and queued only when the terminal type is 3.
  bool code3Only = false;
};

constexpr StageField kMtzFields[] = {
    {0, RowWorck, Enc::Choice, 2, 1},       {1, RowBlock, Enc::Choice, 2, 2},
    {2, RowI, Enc::Tenths, 0, 3},           {3, RowT, Enc::Hundredths, 0, 4},
    {4, RowBehaviour, Enc::Choice, 8, 5},   {5, RowAccelerEn, Enc::Choice, 2, 6},
    {6, RowAcceler, Enc::Tenths, 0, 7},     {7, RowBlockGarm2, Enc::Choice, 2, 13},
    {8, RowStartAPV, Enc::Choice, 2, 8},    {9, RowUROV, Enc::Choice, 2, 9},
    {10, RowKL3, Enc::Choice, 2, 10},       {11, RowOutRele, Enc::Choice, 8, 11},
    {12, RowDopOutRele, Enc::Choice, 8, 12},
};
// ЗНЗ keeps current and time in hundredths, and the zone limits as whole degrees at offsets 9 and
// 10.
constexpr StageField kZnzFields[] = {
    {0, RowWorck, Enc::Choice, 2, 1},         {1, RowBlock, Enc::Choice, 2, 2},
    {2, RowI, Enc::Hundredths, 0, 3},         {3, RowT, Enc::Hundredths, 0, 6},
    {4, RowStartAPV, Enc::Choice, 2, 4},      {5, RowUROV, Enc::Choice, 2, 5},
    {6, RowKL3, Enc::Choice, 2, 9},           {7, RowOutRele, Enc::Choice, 8, 7},
    {8, RowDopOutRele, Enc::Choice, 8, 8},    {9, RowZoneBeg, Enc::Whole, 0, 10, true},
    {10, RowZoneEnd, Enc::Whole, 0, 11, true},
};
constexpr StageField kObrFields[] = {
    {0, RowWorck, Enc::Choice, 2, 1},      {1, RowBlock, Enc::Choice, 2, 2},
    {2, RowI, Enc::Tenths, 0, 3},          {3, RowT, Enc::Hundredths, 0, 4},
    {4, RowBehaviour, Enc::Choice, 8, 7},  {5, RowStartAPV, Enc::Choice, 2, 5},
    {6, RowUROV, Enc::Choice, 2, 6},       {7, RowKL3, Enc::Choice, 2, 10},
    {8, RowOutRele, Enc::Choice, 8, 8},    {9, RowDopOutRele, Enc::Choice, 8, 9},
};
// The current row of АПВ 1 holds a whole number, matching its Range kApv1I with step 1.
constexpr StageField kApv1Fields[] = {
    {0, RowWorck, Enc::Choice, 2, 1}, {1, RowBlock, Enc::Choice, 2, 2}, {2, RowI, Enc::Whole, 0, 3},
    {3, RowT, Enc::Tenths, 0, 4},     {4, RowAccelerEn, Enc::Choice, 2, 5},
};
constexpr StageField kApv2Fields[] = {{0, RowWorck, Enc::Choice, 2, 1}, {1, RowT, Enc::Tenths, 0, 2}};
constexpr StageField kUrovFields[] = {
    {0, RowT, Enc::Hundredths, 0, 1},
    {1, RowOutRele, Enc::Choice, 8, 2},
    {2, RowDopOutRele, Enc::Choice, 8, 3},
};

// Block loaders' kinds (StageKind) and the queue's own codes.
enum StageKind { KindZnz = 0, KindMtz = 1, KindApv1 = 2, KindObr = 3 };
// Queue codes are numbered apart from StageKind: МТЗ is 0 here but KindMtz is 1. No queue code 4
// exists, so QueueLayout(4) gives no layout.
enum QueueKind { QueueMtz = 0, QueueZnz = 1, QueueObr = 2, QueueApv1 = 3, QueueApv2 = 5, QueueUrov = 6 };

// Pairs a table with its element count so callers can loop without a terminator.
template <size_t N>
constexpr std::pair<const StageField*, int> Fields(const StageField (&a)[N]) {
  return {a, static_cast<int>(N)};
}
// Unknown codes give {nullptr, 0}, which QueueStage reports as failure before touching the batch.
std::pair<const StageField*, int> QueueLayout(int queueKind) {
  switch (queueKind) {
    case QueueMtz: return Fields(kMtzFields);
    case QueueZnz: return Fields(kZnzFields);
    case QueueObr: return Fields(kObrFields);
    case QueueApv1: return Fields(kApv1Fields);
    case QueueApv2: return Fields(kApv2Fields);
    case QueueUrov: return Fields(kUrovFields);
    default: return {nullptr, 0};
  }
}
// Only the four StageKind values have a loader layout; -1 (stages 9 and 10) and anything else
// return {nullptr, 0}.
std::pair<const StageField*, int> LoadLayout(int kind) {
  switch (kind) {
    case KindZnz: return Fields(kZnzFields);
    case KindMtz: return Fields(kMtzFields);
    case KindApv1: return Fields(kApv1Fields);
    case KindObr: return Fields(kObrFields);
    default: return {nullptr, 0};
  }
}

// Rows 5 to 13 the loader shows per StageKind (rows 1-3 and 10 always; row 4
// and the zone rows are not the loader's).
struct KindRows {
  bool behaviour, accelerEn, acceler, garm2, tail;  // tail: rows 9 to 13
};
// Indexed by StageKind value, so the order is ЗНЗ, МТЗ, АПВ 1, ОБР; LoadStage indexes it only
// after LoadLayout has accepted the kind.
constexpr KindRows kKindRows[4] = {
    /* ЗНЗ */ {false, false, false, false, true},
    /* МТЗ */ {true, true, true, true, true},
    /* АПВ 1 */ {false, true, false, false, false},
    /* ОБР */ {true, false, false, false, true},
};

// ---------------------------------------------------------------- stages

enum class Family { Mtz, Znz, Obr, Apv1, Apv2, Urov };

// A numeric field's range: step, minimum and maximum, and how its caption
// reads (prefix after the stage tag, unit part, unit end).
struct Range {
  double step, min, max;
  const char* prefix;
  const char* unit;
  const char* unitEnd;
};
// A null prefix marks a field with no range. SetupDiap stops on it, and QueueStage passes it for
// choice rows, where the range is not used.
constexpr Range kNone{0, 0, 0, nullptr, nullptr, nullptr};

struct StageInfo {
  const char* panel;  // panel caption
  const char* tag;    // "МТЗ 1": "-1" or "-2" follows
  Family family;
  int loadKind;  // StageKind, -1 for stages 9 and 10
  int queueKind;
  Range current, time, acceler;
};

constexpr Range kMtzI{0.1, 1, 120, " I сраб. от ", " A ш. ", " A"};
constexpr Range kTime300{0.01, 0, 300, " Тсраб. от ", " сек ш. ", " сек"};
constexpr Range kMtzAcc{0.1, 0, 1, " Т ускор. ", " сек ш. ", " сек"};
constexpr Range kZnzI{0.01, 0.05, 20, " I сраб. от ", " A ш. ", " A"};
constexpr Range kObrI{0.1, 0.5, 20, " I сраб. от ", " A ш. ", " A"};
constexpr Range kApv1I{1, 0, 120, " Т готовности от ", " сек ш. ", " сек"};
constexpr Range kApv1T{0.1, 1, 25, " Т сраб. от ", " сек ш. ", " сек"};
constexpr Range kApv1Acc{0.1, 0, 120, " Готовность от ", " сек ш. ", " сек"};
constexpr Range kApv2T{0.1, 1, 60, " Тсраб. от ", " сек ш. ", " сек"};
constexpr Range kUrovT{0.01, 0.25, 1, " Т сраб . от ", " сек ш. ", " сек"};
constexpr Range kZoneBeg{1, 0, 360, " нач. зоны раб. от ", " гр. ш. ", " гр."};
constexpr Range kZoneEnd{1, 0, 360, " конец зоны раб. от ", " гр. ш. ", " гр."};

// Indexed by list position 0 to 10. Positions 11 and 12 have no entry; ShowStage and DrawStageItem
// handle them apart, and every other user rejects them.
constexpr StageInfo kStages[11] = {
    {"МТЗ 1", "МТЗ 1", Family::Mtz, KindMtz, QueueMtz, kMtzI, kTime300, kMtzAcc},
    {"МТЗ 2", "МТЗ 2", Family::Mtz, KindMtz, QueueMtz, kMtzI, kTime300, kMtzAcc},
    {"МТЗ 3", "МТЗ 3", Family::Mtz, KindMtz, QueueMtz, kMtzI, kTime300, kMtzAcc},
    {"МТЗ 4", "МТЗ 4", Family::Mtz, KindMtz, QueueMtz, kMtzI, kTime300, kMtzAcc},
    {"ЗНЗ 1", "ЗНЗ 1", Family::Znz, KindZnz, QueueZnz, kZnzI, kTime300, kNone},
    {"ЗНЗ 2", "ЗНЗ 2", Family::Znz, KindZnz, QueueZnz, kZnzI, kTime300, kNone},
    {"ОБР 1", "ОБР 1", Family::Obr, KindObr, QueueObr, kObrI, kTime300, kNone},
    {"ОБР 2", "ОБР 2", Family::Obr, KindObr, QueueObr, kObrI, kTime300, kNone},
    {"АПВ 1", "АПВ 1", Family::Apv1, KindApv1, QueueApv1, kApv1I, kApv1T, kApv1Acc},
    {"АПВ 2", "АПВ 2", Family::Apv2, -1, QueueApv2, kNone, kApv2T, kNone},
    {"УРОВ", "УРОВ 1", Family::Urov, -1, QueueUrov, kNone, kUrovT, kNone},
};

// Caption of a row: a text after the tag, or not set (keeps its text), or
// empty (hidden by SetupStageFields).
struct RowCaption {
  enum Kind { NotSet, Text, Empty, RangeOf } kind;
  const char* text = nullptr;  // after "<tag> "
};

// Captions of rows 1, 2, 5, 6, 8 to 13 per family (rows 3, 4, 7 and the zones
// are range captions or as the family gives).
RowCaption CaptionOf(Family f, StageRow r, int stage) {
  using K = RowCaption;
  // Stages 5 and 7 spell the extra-relay caption differently from stages 4 and 6.
  const bool second = stage == 5 || stage == 7;
  switch (f) {
    case Family::Mtz:
      switch (r) {
        case RowWorck: return {K::Text, "Работа"};
        case RowBlock: return {K::Text, "Блок. по DI3"};
        case RowBehaviour: return {K::Text, "Характеристика"};
        case RowAccelerEn: return {K::Text, "Ускорение"};
        case RowBlockGarm2: return {K::Text, "Блок. по 2-й гарм."};
        case RowStartAPV: return {K::Text, "ПУСК АПВ"};
        case RowUROV: return {K::Text, "УРОВ"};
        case RowKL3: return {K::Text, "Срабатывание KL3"};
        case RowOutRele: return {K::Text, "Назначение выходных реле"};
        case RowDopOutRele: return {K::Text, "Назначение доп. выходных реле"};
        case RowI: case RowT: case RowAcceler: return {K::RangeOf};
        default: return {K::NotSet};
      }
    case Family::Znz:
    case Family::Obr: {
      const bool znz = f == Family::Znz;
      switch (r) {
        case RowWorck: return {K::Text, "Работа"};
        case RowBlock: return {K::Text, "Блок. по DI3"};
        case RowBehaviour: return znz ? RowCaption{K::NotSet} : RowCaption{K::Text, "Характеристика"};
        case RowStartAPV: return {K::Text, "ПУСК АПВ"};
        case RowUROV: return {K::Text, "УРОВ"};
        case RowKL3: return {K::Text, "Срабатывание KL3"};
        case RowOutRele: return {K::Text, "Назначение выходных реле"};
        case RowDopOutRele:
          if (second) return {K::Text, "Назначение доп. выходных реле"};
          return {K::Text, znz ? "Назначение доп.выходных реле" : "Назначение доп выходных реле"};
        case RowI: case RowT: return {K::RangeOf};
        default: return {K::NotSet};
      }
    }
    case Family::Apv1:
      switch (r) {
        case RowWorck: return {K::Text, "Работа"};
        case RowBlock: return {K::Text, "Блок. по DI3"};
        case RowI: case RowT: case RowAcceler: return {K::RangeOf};
        default: return {K::NotSet};  // row 6 "ЧАПВ" is written apart
      }
    case Family::Apv2:
      if (r == RowWorck) return {K::Text, "Работа"};
      // АПВ 2 keeps only Работа and the time. Every other row gets an Empty caption, which
      // SetupStageFields turns into a hidden row.
      return r == RowT ? RowCaption{K::RangeOf} : RowCaption{K::Empty};
    case Family::Urov:
      switch (r) {
        case RowT: return {K::RangeOf};
        case RowOutRele: return {K::Text, "Назначение выходных реле"};
        case RowDopOutRele: return {K::Text, "Назначение доп выходных реле"};
        default: return {K::Empty};
      }
  }
  // Reached only for a Family value outside the enum.
  return {K::NotSet};
}

String Num(double v) { return FloatToStr(v); }

String RangeCaption(const String& tag, const Range& r) {
  // The caption is the tag, the prefix, min, " до ", max, the unit part, step and the unit end,
  // with every number written by FloatToStr. For example, kMtzI gives min 1, max 120, step 0.1.
  return tag + r.prefix + Num(r.min) + " до " + Num(r.max) + r.unit + Num(r.step) + r.unitEnd;
}

void Plain(TLabel* l) { l->Font()->SetColor(clBlack); }
// The suffix is appended to whatever the label holds, so the caption needs setting again before
// each check or the suffix builds up. Clearing the mark only resets the colour.
void MarkWhen(bool out, TLabel* l) {
  if (out) {
    l->SetCaption(l->Caption() + " Ошибка данных");
    l->Font()->SetColor(clRed);
  } else {
    Plain(l);
  }
}

// Replaces every item and selects the first, so any earlier selection is lost.
void SetItems(TComboBox* c, std::initializer_list<const char*> items) {
  TStrings* s = c->Items();
  s->Clear();
  for (const char* i : items) s->Add(i);
  c->SetItemIndex(0);
}
void SixRelayChoices(TComboBox* c) { SetItems(c, {"ОТКЛ", "KL1", "KL4", "KL7", "KL1 и KL4", "KL1 и KL7"}); }

// Distance between the group-1 and group-2 register blocks. The loader's bases 256 and 768 keep
// the same 512 gap.
constexpr int kGroup2 = 512;
// Page codes for Host.ReadPage and for the queued write that follows a save.
constexpr int kPollGroup1 = 2, kPollGroup2 = 3;

// The eight УРОВ assignments of the protection stages (group 1).
constexpr int kUrovUsers[8] = {265, 281, 297, 313, 325, 341, 358, 374};

// J3: which J3VoltageLimits pair (max, min) an item uses.
struct J3Pair {
  int maxAt, minAt;
};
// Example: item 3 reads its maximum from limit 2 and its minimum from limit 3. Items 4 to 6 all
// share limits 0 and 1.
J3Pair J3PairOf(int item) {
  if (item <= 1) return {4, 5};  // ЗМН
  if (item <= 3) return {2, 3};  // ЗПН
  return {0, 1};                 // ЗНЗ, ОБР
}
constexpr const char* kJ3Names[7] = {"ЗМН 1", "ЗМН 2", "ЗПН 1", "ЗПН 2", "ЗНЗ 1", "ЗНЗ 2", "ОБР 1"};

}  // namespace

// ---------------------------------------------------------------- requests

void TM5Page::ListBox1Click(TObject*) { RequestGroup1Read(); }
void TM5Page::ListBox2Click(TObject*) { RequestGroup2Read(); }
// Clicking a stage in either list rereads that group's page.
void TM5Page::RequestGroup1Read() { Host.ReadPage(kPollGroup1); }
void TM5Page::RequestGroup2Read() { Host.ReadPage(kPollGroup2); }

// ---------------------------------------------------------------- fillers

void TM5Page::ShowGroup1Stage(int stage) { ShowStage(Group1, stage); }
void TM5Page::ShowGroup2Stage(int stage) { ShowStage(Group2, stage); }
void TM5Page::LoadGroup1StagePage(int kind, int stage) { LoadStage(Group1, kind, stage); }
void TM5Page::LoadGroup2StagePage(int kind, int stage) { LoadStage(Group2, kind, stage); }

void TM5Page::ShowStage(StagePanel& p, int stage) {
  // With no terminal nothing changes, not even the zone rows.
  if (!Host.Terminal()) return;
  // The zone rows start hidden for every stage; only stages 4 and 5 on terminal type 3 bring them
  // back below.
  p.SetRowAvailable(RowZoneBeg, false);
  p.SetRowAvailable(RowZoneEnd, false);
  // Checked before the 0 to 10 bound, so stages 11 and 12 hide every row and clear the panel
  // caption.
  if (stage == 11 || stage == 12) {
    // The ЗМН items of code 1: nothing of them is shown.
    for (int r = 0; r < StageRowCount; ++r) p.SetRowAvailable(static_cast<StageRow>(r), false);
    p.box->SetCaption("");
    return;
  }
  if (stage < 0 || stage > 10) return;

  const StageInfo& s = kStages[stage];
  // Example: stage 0 on group 2 gets the tag "МТЗ 1-2".
  const String tag = String(s.tag) + (p.group ? "-2" : "-1");
  p.box->SetCaption(s.panel);
  for (int r = 0; r < StageRowCount; ++r) {
    const auto row = static_cast<StageRow>(r);
    const RowCaption c = CaptionOf(s.family, row, stage);
    TLabel* l = p.labels[r];
    // NotSet rows keep their previous caption text.
    if (c.kind == RowCaption::Text)
      l->SetCaption(tag + " " + c.text);
    else if (c.kind == RowCaption::Empty)
      l->SetCaption("");
    else if (c.kind == RowCaption::RangeOf)
      l->SetCaption(RangeCaption(tag, row == RowI ? s.current : row == RowT ? s.time : s.acceler));
  }
  // Row 6 is NotSet for АПВ 1, so its caption is written here in place of the family table's.
  if (s.family == Family::Apv1) p.labels[RowAccelerEn]->SetCaption(String("ЧАПВ 1") + (p.group ? "-2" : "-1"));

  if ((stage == 4 || stage == 5) && Host.TerminalType() == 3) {
    p.SetRowAvailable(RowZoneBeg, true);
    p.SetRowAvailable(RowZoneEnd, true);
    p.labels[RowZoneBeg]->SetCaption(RangeCaption(tag, kZoneBeg));
    p.labels[RowZoneEnd]->SetCaption(RangeCaption(tag, kZoneEnd));
  }

  // Stages 0 to 8 have a loader kind. Stages 9 and 10 (loadKind -1) are read below.
  if (stage <= 8) {
    LoadStage(p, s.loadKind, stage);
    return;
  }
  // SetupStageFields decides visibility from the captions just written, so it must come after
  // them. It also rebuilds the rows of both panels, not only p.
  SetupStageFields();
  const RegWord* image = Host.Terminal()->RegImage;
  // Example: stage 10 on group 2 reads from 512 + 416 = 928.
  const int base = (p.group ? kGroup2 : 0) + (stage == 9 ? 400 : 416);
  const auto reg = [&](int off) { return static_cast<uint16_t>(image[base + off]); };
  if (stage == 9) {
    MarkWhen(reg(0) >= 2, p.labels[RowWorck]);
    p.Choice(RowWorck)->SetItemIndex(reg(0));
    // The АПВ 2 time is in tenths: a register value of 35 shows as 3.5.
    p.Edit(RowT)->SetText(Num(reg(1) * 0.1));
  } else {
    MarkWhen(reg(1) > 7, p.labels[RowOutRele]);
    MarkWhen(reg(2) > 7, p.labels[RowDopOutRele]);
    p.Choice(RowOutRele)->SetItemIndex(reg(1));
    p.Choice(RowDopOutRele)->SetItemIndex(reg(2));
    // The УРОВ time is in hundredths: 25 shows as 0.25.
    p.Edit(RowT)->SetText(Num(reg(0) * 0.01));
  }
}

void TM5Page::SetupStageFields() {
  for (StagePanel* p : {&Group1, &Group2}) {
    for (int r = 0; r < StageRowCount; ++r) {
      const auto row = static_cast<StageRow>(r);
      // A row is available exactly when its label caption is non-empty.
      p->SetRowAvailable(row, !p->labels[r]->Caption().empty());
      if (row == RowWorck) {
        // An empty Работа caption (the УРОВ stage) gets the three-item relay list; every other
        // stage gets the six relay choices.
        if (p->labels[r]->Caption().empty())
          SetItems(p->Choice(RowOutRele), {"ОТКЛ", "KL6", "KL7 и KL6"});
        else
          SixRelayChoices(p->Choice(RowOutRele));
      }
    }
  }
}

void TM5Page::LoadStage(StagePanel& p, int kind, int stage) {
  // These rows are enabled before the layout check, so an unknown kind still shows them.
  for (StageRow r : {RowWorck, RowBlock, RowI, RowUROV}) p.SetRowAvailable(r, true);
  // Restores the six relay items before any index is set, since the stages loaded here all use
  // them.
  SixRelayChoices(p.Choice(RowOutRele));
  const auto [fields, count] = LoadLayout(kind);
  if (!fields || !Host.Terminal()) return;

  const KindRows& rows = kKindRows[kind];
  p.SetRowAvailable(RowBehaviour, rows.behaviour);
  p.SetRowAvailable(RowAccelerEn, rows.accelerEn);
  p.SetRowAvailable(RowAcceler, rows.acceler);
  p.SetRowAvailable(RowBlockGarm2, rows.garm2);
  for (StageRow r : {RowStartAPV, RowUROV, RowKL3, RowOutRele, RowDopOutRele}) p.SetRowAvailable(r, rows.tail);

  const RegWord* image = Host.Terminal()->RegImage;
  // 16 registers per stage from 256 (group 1) or 768 (group 2). Example: group 1 stage 2 starts at
  // 288. АПВ 1 always uses block 8, which is 384 on group 1.
  const int base = (p.group ? 768 : 256) + 16 * (kind == KindApv1 ? 8 : stage);
  for (int i = 0; i < count; ++i) {
    const StageField& f = fields[i];
    if (f.code3Only && Host.TerminalType() != 3) continue;
    const uint16_t v = image[base + f.offset];
    // A mark of 0 skips the check, leaving the label's caption and colour as they were.
    if (f.mark) MarkWhen(v >= f.mark, p.labels[f.row]);
    switch (f.enc) {
      // A choice register is shown directly as the list index; a value at or past the item count
      // is still passed through after being marked.
      case Enc::Choice: p.Choice(f.row)->SetItemIndex(v); break;
      case Enc::Tenths: p.Edit(f.row)->SetText(Num(v * 0.1)); break;
      case Enc::Hundredths: p.Edit(f.row)->SetText(Num(v * 0.01)); break;
      case Enc::Whole: p.Edit(f.row)->SetText(platform::IntToStr(v)); break;
    }
  }
}

// ---------------------------------------------------------------- J3

void TM5Page::ShowJ3Group(int index, int group) {
  // Any group other than 0 uses the group-2 panel.
  StagePanel& p = group == 0 ? Group1 : Group2;
  const bool g1 = group == 0;
  // 1. Rows of the J3 form.
  for (StageRow r : {RowWorck, RowBlock, RowI, RowT}) p.SetRowAvailable(r, true);
  // Логика is row 5 on the group-1 form and row 2 on the group-2 form.
  p.SetRowAvailable(RowBehaviour, g1);
  if (!g1) {
    p.box->SetEnabled(true);
    p.box->SetVisible(true);
  }
  for (StageRow r : {RowAccelerEn, RowAcceler, RowStartAPV, RowKL3, RowOutRele, RowBlockGarm2})
    p.SetRowAvailable(r, false);
  // The group-2 form leaves its УРОВ and extra-relay rows as they are.
  if (g1) {
    p.SetRowAvailable(RowUROV, false);
    p.SetRowAvailable(RowDopOutRele, false);
  }
  // The row layout is set before this check, so an out-of-range item still leaves the J3 form in
  // place.
  if (index < 0 || index > 6 || !Host.Terminal()) return;

  // 3. Captions.
  const String name = kJ3Names[index];
  const String tag = g1 ? name : name + "-2";
  // Items 0 to 3 have blocking and logic registers; items 4 to 6 have only Работа, U and T.
  const bool blocked = index <= 3;  // ЗМН and ЗПН: blocking and logic rows
  p.box->SetCaption(name);
  p.labels[RowWorck]->SetCaption(tag + " Работа");
  if (g1) {
    p.labels[RowBlock]->SetCaption(tag + " Блок. по DI2");
    p.labels[RowBehaviour]->SetCaption(tag + " Логика");
  } else {
    p.labels[RowBlock]->SetCaption(tag + " Логика");
  }
  const J3Pair pair = J3PairOf(index);
  const double uMax = Host.J3VoltageLimit(pair.maxAt), uMin = Host.J3VoltageLimit(pair.minAt);
  const char* unit = blocked ? " B ш. " : " В ш. ";
  const char* unitEnd = blocked ? " B" : " В";
  p.labels[RowI]->SetCaption(tag + " U сраб. от " + Num(uMin) + " до " + Num(uMax) + unit + Num(0.1) + unitEnd);
  p.labels[RowT]->SetCaption(tag + " Тсраб. от " + Num(0) + " до " + Num(25) + " сек ш. " + Num(0.1) + " сек");
  // Items 4 to 6 hide the blocking row. On group 1 the Логика label and input are also hidden, but
  // they stay enabled.
  if (!blocked) {
    p.SetRowAvailable(RowBlock, false);
    if (g1) {
      p.labels[RowBehaviour]->SetVisible(false);
      p.inputs[RowBehaviour]->SetVisible(false);
    }
  }

  const RegWord* image = Host.Terminal()->RegImage;
  // Example: item 5 on group 1 starts at 256 + 80 = 336.
  const int base = (g1 ? 256 : 768) + 16 * index;
  const auto reg = [&](int off) { return static_cast<uint16_t>(image[base + off]); };
  // 4, 5. Marks (group 1 only) and choices.
  if (g1) {
    MarkWhen(reg(0) >= 2, p.labels[RowWorck]);
    if (blocked) {
      MarkWhen(reg(1) >= 2, p.labels[RowBlock]);
      MarkWhen(reg(2) >= 2, p.labels[RowBehaviour]);
    }
  }
  p.Choice(RowWorck)->SetItemIndex(reg(0));
  if (blocked) {
    if (g1) {
      p.Choice(RowBlock)->SetItemIndex(reg(1));
      p.Choice(RowBehaviour)->SetItemIndex(reg(2));
    } else {
      p.Choice(RowBlock)->SetItemIndex(reg(1));  // Логика
    }
  }
  // 6. Values: U and T.
  const int u = blocked ? (g1 ? 3 : 2) : 1;
  p.Edit(RowI)->SetText(Num(reg(u) * 0.1));
  p.Edit(RowT)->SetText(Num(reg(u + 1) * 0.1));
}

// ---------------------------------------------------------------- list colours

void TM5Page::DrawStageItem(StagePanel& p, int index, const TRect& rect, TOwnerDrawState state) {
  TCanvas* canvas = p.list->Canvas();
  // With no terminal the image is null: no colouring is done, but the text is still drawn.
  const RegWord* image = Host.Terminal() ? Host.Terminal()->RegImage : nullptr;
  const int offset = p.group ? kGroup2 : 0;
  // The ЗМН blocks of group 2 sit one block further on than group 1 + 512.
  const int shift = p.group && (index == 11 || index == 12) ? 16 : 0;
  const int reg = 256 + 16 * index + offset + shift;
  // A value of 1 in the first register of the stage's block paints the item red. The bound check
  // keeps items past the image from reading outside it.
  if (image && index >= 0 && reg < static_cast<int>(FullImageRegs) && image[reg] == 1) {
    canvas->Font()->SetColor(RowTextColor(canvas, state, clRed));
    canvas->FillRect(rect);
  }
  const String text = index >= 0 && index < p.list->Items()->Count() ? p.list->Items()->Strings(index) : "";
  canvas->TextRect(rect, rect.Left + 2, rect.Top, text);
  // On terminal type 0, the УРОВ item is drawn again: black, or red if any of the eight stage
  // registers is non-zero.
  if (Host.TerminalType() == 0 && index == 10 && image) {
    canvas->Font()->SetColor(clBlack);
    for (int r : kUrovUsers)
      if (image[r + offset] != 0) {
        canvas->Font()->SetColor(RowTextColor(canvas, state, clRed));
        canvas->FillRect(rect);
        break;
      }
    canvas->TextRect(rect, rect.Left + 2, rect.Top, text);
  }
}

void TM5Page::ListBox1DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  DrawStageItem(Group1, Index, Rect, State);
}
void TM5Page::ListBox2DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  DrawStageItem(Group2, Index, Rect, State);
}

// ---------------------------------------------------------------- stepping

namespace {
void Step(TEdit* e, double step, double min, double max, bool down) {
  // Passes max before min to StepValueDown and StepValueUp, and writes the returned value back
  // through FloatToStr.
  e->SetText(FloatToStr(down ? StepValueDown(e->Text(), max, min, step) : StepValueUp(e->Text(), max, min, step)));
}
}  // namespace

void TM5Page::SetupDiap(int group, int field, bool down) {
  // field 0 is the current row, 1 the time, 2 the acceleration time.
  if ((group != 0 && group != 1) || field < 0 || field > 2) return;
  StagePanel& p = group == 0 ? Group1 : Group2;
  const int stage = p.list->ItemIndex();
  if (stage < 0 || stage > 10) return;
  const StageInfo& s = kStages[stage];
  const Range& r = field == 0 ? s.current : field == 1 ? s.time : s.acceler;
  // A stage without this range, such as the ЗНЗ acceleration, leaves the edit unchanged.
  if (!r.prefix) return;
  Step(p.Edit(field == 0 ? RowI : field == 1 ? RowT : RowAcceler), r.step, r.min, r.max, down);
}

void TM5Page::StepJ3OrDiap(int field, bool down) {
  // Only terminal type 2 uses the J3 form, and only on group 1; other types step the group-1 stage
  // range.
  if (Host.TerminalType() != 2) {
    SetupDiap(0, field, down);
    return;
  }
  const int item = Group1.list->ItemIndex();
  if (field == 0) {
    if (item < 0 || item > 6) return;
    const J3Pair pair = J3PairOf(item);
    Step(Group1.Edit(RowI), 0.1, Host.J3VoltageLimit(pair.minAt), Host.J3VoltageLimit(pair.maxAt), down);
  } else if (field == 1) {
    // Field 2 has no J3 step, so an acceleration click on that form does nothing here.
    Step(Group1.Edit(RowT), 0.1, 0, 25, down);
  }
}

void TM5Page::WireStagePanel(StagePanel& p) {
  const int g = p.group;
  if (g == 0) {
    // Group-1 current and time spins go through StepJ3OrDiap to follow the J3 form; group 2 steps
    // the stage range directly.
    p.spins[RowI]->OnDownClick = [this](TObject*) { StepJ3OrDiap(0, true); };
    p.spins[RowI]->OnUpClick = [this](TObject*) { StepJ3OrDiap(0, false); };
    p.spins[RowT]->OnDownClick = [this](TObject*) { StepJ3OrDiap(1, true); };
    p.spins[RowT]->OnUpClick = [this](TObject*) { StepJ3OrDiap(1, false); };
  } else {
    p.spins[RowI]->OnDownClick = [this](TObject*) { SetupDiap(1, 0, true); };
    p.spins[RowI]->OnUpClick = [this](TObject*) { SetupDiap(1, 0, false); };
    p.spins[RowT]->OnDownClick = [this](TObject*) { SetupDiap(1, 1, true); };
    p.spins[RowT]->OnUpClick = [this](TObject*) { SetupDiap(1, 1, false); };
  }
  p.spins[RowAcceler]->OnDownClick = [this, g](TObject*) { SetupDiap(g, 2, true); };
  p.spins[RowAcceler]->OnUpClick = [this, g](TObject*) { SetupDiap(g, 2, false); };
  for (StageRow r : {RowZoneBeg, RowZoneEnd}) {
    TEdit* e = p.Edit(r);
    // Each zone spin captures its own edit and steps by 1 between 0 and 360, whatever the stage.
    p.spins[r]->OnDownClick = [e](TObject*) { Step(e, 1, 0, 360, true); };
    p.spins[r]->OnUpClick = [e](TObject*) { Step(e, 1, 0, 360, false); };
  }
  // The draw handler keeps this pointer, so the panel must stay at the same address for as long as
  // the list can draw.
  StagePanel* panel = &p;
  p.list->OnClick = [this, g](TObject* s) {
    if (g == 0)
      ListBox1Click(s);
    else
      ListBox2Click(s);
  };
  p.list->OnDrawItem = [this, panel](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    DrawStageItem(*panel, index, rect, state);
  };
  p.save->OnClick = [this, g](TObject* s) {
    if (g == 0)
      SaveSet1Click(s);
    else
      SaveSet2Click(s);
  };
  // Enter in any input of the panel saves that group.
  for (TWinControl* input : p.inputs)
    input->OnKeyDown = [this, g](TObject* s, uint16_t& key, TShiftState shift) {
      if (g == 0)
        MTZ_Worck_BKeyDown(s, key, shift);
      else
        MTZ_Worck_B_1KeyDown(s, key, shift);
    };
}

// ---------------------------------------------------------------- saving

void TM5Page::MTZ_Worck_BKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // Key 13 is Enter; other keys are left to the control.
  if (Key == 13) SaveSet1Click(Sender);
}
void TM5Page::MTZ_Worck_B_1KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == 13) SaveSet2Click(Sender);
}

void TM5Page::SaveSet1Click(TObject*) {
  if (Host.TerminalType() == 2)
    SaveJ3Stage();
  else
    SaveStage(Group1);
}
void TM5Page::SaveSet2Click(TObject*) {
  // On terminal type 2, the group-2 save does nothing.
  if (Host.TerminalType() != 2) SaveStage(Group2);
}

namespace {

// Reads a checked decimal field: an unreadable text raises the platform's
// conversion error (reported at the handler's edge); false when out of range.
bool InRange(const TEdit* e, double min, double max) {
  // True only when the parsed value lies within min and max, both inclusive.
  const double v = platform::StrToFloat(e->Text());
  return v >= min && v <= max;
}

void AddField(WriteBatch& b, const StagePanel& p, const StageField& f, int reg, const Range& range) {
  switch (f.enc) {
    case Enc::Choice: {
      TComboBox* c = p.Choice(f.row);
      // The largest index the batch accepts is the item count minus one.
      b.AddIndex(static_cast<uint16_t>(reg), c->ItemIndex(), c->Items()->Count() - 1);
      break;
    }
    case Enc::Tenths: b.AddScaled(static_cast<uint16_t>(reg), p.Edit(f.row)->Text(), 10, range.min, range.max); break;
    case Enc::Hundredths:
      b.AddScaled(static_cast<uint16_t>(reg), p.Edit(f.row)->Text(), 100, range.min, range.max);
      break;
    case Enc::Whole: b.AddScaled(static_cast<uint16_t>(reg), p.Edit(f.row)->Text(), 1, range.min, range.max); break;
  }
}

}  // namespace

bool TM5Page::QueueStage(StagePanel& p, int queueKind, WriteBatch& b) {
  const auto [fields, count] = QueueLayout(queueKind);
  const int stage = p.list->ItemIndex();
  // Returns false before adding anything for an unknown layout or a selection outside 0 to 10.
  if (!fields || stage < 0 || stage > 10) return false;
  const StageInfo& s = kStages[stage];
  const int base = (p.group ? 768 : 256) + 16 * stage;
  std::vector<const StageField*> order;
  for (int i = 0; i < count; ++i)
    if (!fields[i].code3Only || Host.TerminalType() == 3) order.push_back(&fields[i]);
  // Queue values are unique within each table, so the sort gives every stage kind one fixed write
  // order.
  std::sort(order.begin(), order.end(), [](const StageField* a, const StageField* b) { return a->queue < b->queue; });
  for (const StageField* f : order) {
    // The range is chosen by row; choice rows get kNone, which AddField does not read.
    const Range& range = f->row == RowI          ? s.current
                         : f->row == RowT        ? s.time
                         : f->row == RowAcceler  ? s.acceler
                         : f->row == RowZoneBeg  ? kZoneBeg
                         : f->row == RowZoneEnd  ? kZoneEnd
                                                 : kNone;
    AddField(b, p, *f, base + f->offset, range);
  }
  return !b.Failed();
}

bool TM5Page::QueueGroup1Stage(int kind, WriteBatch& b) { return QueueStage(Group1, kind, b); }
bool TM5Page::QueueGroup2Stage(int kind, WriteBatch& b) { return QueueStage(Group2, kind, b); }

void TM5Page::CommitAndWrite(const WriteBatch& b, StagePanel& p) {
  // If the commit fails, the same data-error dialog appears and no write starts.
  if (!b.Commit(Host)) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return;
  }
  // The write shows the group's "Запись" label and uses that group's page code.
  Host.StartQueuedWrite(p.writte, p.group ? kPollGroup2 : kPollGroup1);
}

void TM5Page::SaveStage(StagePanel& p) {
  if (!Host.Terminal() || !SaveGateOpen(Host)) return;
  const int stage = p.list->ItemIndex();
  // Only the stages of the save table: no selection and the ЗМН items save nothing.
  if (stage < 0 || stage > 10) return;
  const StageInfo& s = kStages[stage];

  // Checks in column order: current, time, acceleration time (МТЗ), zones (ЗНЗ, code 3).
  std::vector<std::pair<StageRow, Range>> checks;
  // АПВ 2 and УРОВ have no current field, so only the time is checked for them.
  if (s.family != Family::Apv2 && s.family != Family::Urov) checks.emplace_back(RowI, s.current);
  checks.emplace_back(RowT, s.time);
  if (s.family == Family::Mtz) checks.emplace_back(RowAcceler, s.acceler);
  if (s.family == Family::Znz && Host.TerminalType() == 3) {
    checks.emplace_back(RowZoneBeg, kZoneBeg);
    checks.emplace_back(RowZoneEnd, kZoneEnd);
  }
  for (const auto& [row, range] : checks)
    if (!InRange(p.Edit(row), range.min, range.max)) {
      Application->MessageBox("Ошибка данных!", "", MB_OK);
      return;
    }
  // Every pair is converted before the password.
  WriteBatch batch;
  // Every field is converted into the batch here; a failed conversion stops the save before the
  // password is asked.
  if (!QueueStage(p, s.queueKind, batch)) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return;
  }
  // A refused password returns with nothing committed.
  if (!Host.AcceptPassword()) return;
  CommitAndWrite(batch, p);
}

void TM5Page::SaveJ3Stage() {
  StagePanel& p = Group1;
  if (!Host.Terminal() || !SaveGateOpen(Host)) return;
  const int k = p.list->ItemIndex();
  // Only the seven J3 items can be saved; the list's other items save nothing.
  if (k < 0 || k > 6) return;
  const J3Pair pair = J3PairOf(k);
  const double uMin = Host.J3VoltageLimit(pair.minAt), uMax = Host.J3VoltageLimit(pair.maxAt);
  // U is checked against the host's voltage limits for the item, and T against 0 to 25 seconds.
  if (!InRange(p.Edit(RowI), uMin, uMax) || !InRange(p.Edit(RowT), 0, 25)) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return;
  }
  WriteBatch b;
  const auto choice = [&](int reg, StageRow row) {
    TComboBox* c = p.Choice(row);
    b.AddIndex(static_cast<uint16_t>(reg), c->ItemIndex(), c->Items()->Count() - 1);
  };
  // Items 0 to 3 write five registers: Работа, blocking, Логика, then U and T in tenths.
  if (k <= 3) {
    const int base = 256 + 16 * k;
    choice(base, RowWorck);
    choice(base + 1, RowBlock);
    choice(base + 2, RowBehaviour);
    b.AddScaled(static_cast<uint16_t>(base + 3), p.Edit(RowI)->Text(), 10, uMin, uMax);
    b.AddScaled(static_cast<uint16_t>(base + 4), p.Edit(RowT)->Text(), 10, 0, 25);
  } else {
    // Items 4 to 6 write three registers from 320. Example: item 5 writes Работа at 336, U at 337
    // and T at 338.
    const int base = 320 + 16 * (k - 4);
    choice(base, RowWorck);
    b.AddScaled(static_cast<uint16_t>(base + 1), p.Edit(RowI)->Text(), 10, uMin, uMax);
    b.AddScaled(static_cast<uint16_t>(base + 2), p.Edit(RowT)->Text(), 10, 0, 25);
  }
  // A failed conversion shows the dialog before any password prompt.
  if (b.Failed()) {
    Application->MessageBox("Ошибка данных!", "", MB_OK);
    return;
  }
  if (!Host.AcceptPassword()) return;
  CommitAndWrite(b, p);
}
