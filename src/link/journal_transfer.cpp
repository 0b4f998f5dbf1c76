// Journal record transfers: fault records (0x20), tap-changer switching
// records (0x17) and event records (0x18).
#include <algorithm>
#include <cstddef>
#include <span>

#include "link/frame.h"
#include "link/modbus.h"

using link_frame::BuildRequest8;
using link_frame::CrcMatches;
using link_frame::WordAt;

namespace {

// Where the time stamp starts and whether Inputs/Outputs words follow Cause.
//   Short:    Year 6 .. Extra 12, Cause 13, Inputs 14-15, Outputs 16-17
//   Long:     everything one byte later, Inputs 15-16, Outputs 17-18
//   LongTime: Year 7 .. Cause 14 only
enum class Head : uint8_t { Short, Long, LongTime };

enum class Kind : uint8_t {
  Value,        // Values[index] := word × scale (× Coef[coef]) (kilo)
  Angle,        // Values[index] := signed word × 0.1; 7200 marks a missing angle
  Coef,         // Coef[index] := word
  InputsByte,
  OutputsByte,
  ModeByte,
  StatusByte,
  Mn5Flags,     // Status bits 0-3, Mode bit 4, Aux bits 5-7
  Aux32Word,
};

constexpr int8_t NoCoef = -1;

struct Field {
  uint8_t at;
  Kind kind;
  uint8_t index = 0;
  double scale = 0;
  int8_t coef = NoCoef;
  bool kilo = false;  // volts to kilovolts, cut at 10 V
  // Lies past the record's L bytes: decoded only when the reply holds it
  // before its CRC, and no reason to reject a reply without it.
  bool beyondRecord = false;
};

struct Layout {
  uint8_t length;  // record length byte L
  Head head;
  std::span<const Field> fields;
};

using K = Kind;

// Time, cause, inputs and outputs only.
constexpr std::span<const Field> NoFields{};

// M7 fault record; the UX record is the same without the ratio.
constexpr Field Layout16Ratio[] = {
    {15, K::Value, 0, 0.01, 0},
    {17, K::Coef, 0},
};
constexpr Field Layout16Plain[] = {
    {15, K::Value, 0, 0.01},
    {17, K::Coef, 0},
};

// KPDN7L: battery voltage, charge or discharge current.
constexpr Field Layout19[] = {
    {19, K::Value, 6, 0.01},
    {21, K::Value, 7, 0.01},
};

// J7 fault records and every switching record.
constexpr Field Layout30[] = {
    {15, K::InputsByte},          {16, K::OutputsByte},
    {17, K::Value, 11, 0.01, 2},  // U1
    {19, K::Value, 0, 0.01, 3},   // I1
    {21, K::Value, 12, 0.01, 4},  // U2
    {23, K::Value, 1, 0.01, 5},   // I2
    {25, K::Coef, 2},             {27, K::Coef, 3},
    {29, K::Coef, 4},             {31, K::Coef, 5},
    {33, K::ModeByte},
};

// M5.
constexpr Field Layout36[] = {
    {18, K::Value, 0, 0.01, 0},  {20, K::Value, 1, 0.01, 0}, {22, K::Value, 2, 0.01, 0},
    {24, K::Value, 3, 0.001, 1},  // zero-sequence current
    {26, K::Value, 5, 0.01, 0},   // negative-sequence current
    {28, K::Coef, 0},            {30, K::Coef, 1},
    {32, K::Value, 24, 0.1},     {34, K::Value, 25, 0.01},   {36, K::Value, 26, 0.01},
    {38, K::StatusByte},
};

// J3: voltages.
constexpr Field Layout38V[] = {
    {19, K::Value, 6, 0.01, 0, true},  {21, K::Value, 7, 0.01, 0, true},  {23, K::Value, 8, 0.01, 0, true},
    {25, K::Value, 9, 0.01, 0, true},  {27, K::Value, 10, 0.01, 0, true}, {29, K::Value, 11, 0.01, 0, true},
    {31, K::Value, 12, 0.01, 0, true}, {33, K::Value, 13, 0.01, 0, true},
    {35, K::Value, 19, 0.1},           {37, K::Value, 25, 0.1},
    {39, K::Coef, 0},                  {41, K::ModeByte},
};

// M57: currents.
constexpr Field Layout38C[] = {
    {19, K::Value, 0, 0.01, 0}, {21, K::Value, 1, 0.01, 0}, {23, K::Value, 2, 0.01, 0},
    {25, K::Value, 3, 0.001},   {27, K::Value, 5, 0.01, 0},
    {29, K::Coef, 0},           {31, K::Coef, 1},
    {33, K::Value, 24, 0.1},    {35, K::Value, 25, 0.01},   {37, K::Value, 26, 0.01},
    {39, K::ModeByte},
};

// MN5.
constexpr Field Layout68[] = {
    {19, K::Value, 0, 0.01, 0},  {21, K::Value, 1, 0.01, 0},  {23, K::Value, 2, 0.01, 0},
    {25, K::Value, 3, 0.001, 1}, {27, K::Value, 4, 0.01, 0},  {29, K::Value, 5, 0.01, 0},
    {31, K::Value, 6, 0.01, 2},  {33, K::Value, 7, 0.01, 2},  {35, K::Value, 8, 0.01, 2},   // Uab Ubc Uca
    {37, K::Value, 9, 0.01, 2},  {39, K::Value, 10, 0.01, 2}, {41, K::Value, 11, 0.01, 2},  // 3U0 U2 Ua
    {43, K::Value, 12, 0.01, 2}, {45, K::Value, 13, 0.01, 2},                               // Ub Uc
    {47, K::Angle, 14},          {49, K::Angle, 15},          {51, K::Angle, 16},
    {53, K::Angle, 17},          {55, K::Angle, 18},
    {57, K::Coef, 0},            {59, K::Coef, 1},            {61, K::Coef, 2},
    {63, K::Value, 24, 0.01},    {65, K::Value, 25, 0.01},    {67, K::Value, 26, 0.01},
    {69, K::Mn5Flags},           {70, K::Aux32Word},
};

// FR5.
constexpr Field Layout70[] = {
    {19, K::Value, 0, 0.01, 3},  {21, K::Value, 1, 0.01, 3},  {23, K::Value, 2, 0.01, 3},   // HV side
    {25, K::Value, 3, 0.01, 5},  {27, K::Value, 5, 0.01, 5},  {29, K::Value, 6, 0.01, 5},   // LV side
    {31, K::Value, 7, 0.01},     {33, K::Value, 8, 0.01},     {35, K::Value, 9, 0.01},      // differential
    {37, K::Value, 10, 0.001, 1},                                                          // 3I0 measured
    {39, K::Value, 11, 0.01, 3}, {41, K::Value, 12, 0.01, 3}, {43, K::Value, 13, 0.01, 5},
    {45, K::Value, 14, 0.01, 0},
    {47, K::Angle, 15},          {49, K::Angle, 16},
    {51, K::Coef, 3},            {53, K::Coef, 5},            {55, K::Coef, 1},            {57, K::Coef, 0},
    {59, K::Value, 20, 0.01},    {61, K::Value, 21, 0.1},
    {63, K::Value, 24, 0.01},    {65, K::Value, 25, 0.01},    {67, K::Value, 26, 0.01},
    {69, K::Value, 22, 0.01},    {71, K::Value, 23, 0.1},
    {73, K::StatusByte},
    // Byte 74 is one past the 70 bytes the terminal announces: a reply of
    // L + 6 bytes has its CRC there. Mode is not shown anyway.
    {74, K::ModeByte, 0, 0, NoCoef, false, true},
};

// Layouts per operation, keyed by L. Length 14 of the general and M57
// operations is chosen by the byte count (SelectLayout).
constexpr Layout FaultLayouts[] = {
    {16, Head::LongTime, Layout16Ratio}, {19, Head::Long, Layout19},   {30, Head::LongTime, Layout30},
    {36, Head::Short, Layout36},         {38, Head::Long, Layout38V}, {68, Head::Long, Layout68},
};
constexpr Layout FaultLayoutsFR5[] = {
    {14, Head::Long, NoFields},
    {70, Head::Long, Layout70},
};
constexpr Layout FaultLayoutsM57[] = {
    {16, Head::LongTime, Layout16Plain},
    {38, Head::Long, Layout38C},
};
constexpr Layout OltcLayouts[] = {
    {30, Head::LongTime, Layout30},
};

constexpr Layout Head14Short{14, Head::Short, NoFields};
constexpr Layout Head14Long{14, Head::Long, NoFields};

enum FaultFlavour { General, FR5, M57 };

unsigned FieldWidth(Kind k) {
  switch (k) {
    case Kind::InputsByte:
    case Kind::OutputsByte:
    case Kind::ModeByte:
    case Kind::StatusByte:
    case Kind::Mn5Flags:
      return 1;
    default:
      return 2;
  }
}

// Bytes a reply needs for the layout: its last field, then the CRC.
unsigned BytesNeeded(const Layout& l) {
  unsigned end = l.head == Head::Short ? 18 : l.head == Head::Long ? 19 : 15;
  for (const Field& f : l.fields)
    if (!f.beyondRecord) end = std::max(end, f.at + FieldWidth(f.kind));
  return end + 2;
}

const Layout* FindLayout(std::span<const Layout> table, uint8_t length) {
  for (const Layout& l : table)
    if (l.length == length) return &l;
  return nullptr;
}

// Layout of a fault reply, or null when the operation has none for it.
const Layout* SelectFaultLayout(int flavour, uint8_t length, uint16_t received) {
  if (flavour == FR5) return FindLayout(FaultLayoutsFR5, length);
  if (length == 14) {
    // The head that the byte count tells: 20 short, 21 long, other none.
    if (received == 20) return &Head14Short;
    if (received == 21) return &Head14Long;
    return nullptr;
  }
  return FindLayout(flavour == M57 ? std::span<const Layout>(FaultLayoutsM57) : std::span<const Layout>(FaultLayouts),
                    length);
}

template <class Record>
void ClearKeepingCount(Record& r) {
  const uint16_t count = r.Count;
  r = Record{};
  r.Count = count;
}

// The seven time bytes from b[t]: year - 2000, month, day, hour, minute,
// second and the byte after the seconds.
template <class Record>
void DecodeTime(const uint8_t* b, unsigned t, Record& r) {
  r.Year = static_cast<uint16_t>(2000 + b[t]);
  r.Month = b[t + 1];
  r.Day = b[t + 2];
  r.Hour = b[t + 3];
  r.Minute = b[t + 4];
  r.Second = b[t + 5];
  r.Extra = b[t + 6];
}

void DecodeHead(const uint8_t* b, Head head, JournalRecord& r) {
  const unsigned t = head == Head::Short ? 6 : 7;
  DecodeTime(b, t, r);
  r.Cause = b[t + 7];
  if (head == Head::LongTime) return;
  r.Inputs = WordAt(b, t + 8);
  r.Outputs = WordAt(b, t + 10);
}

// Clears the record (keeping the count) and decodes the layout from a reply
// of `received` bytes. Ratios are applied after every ratio word of the
// record is stored.
void DecodeLayout(const uint8_t* b, uint16_t received, const Layout& l, JournalRecord& r) {
  ClearKeepingCount(r);
  DecodeHead(b, l.head, r);
  for (const Field& f : l.fields) {
    if (f.beyondRecord && f.at + FieldWidth(f.kind) + 2u > received) continue;
    const uint16_t w = FieldWidth(f.kind) == 2 ? WordAt(b, f.at) : b[f.at];
    switch (f.kind) {
      case Kind::Value: r.Values[f.index] = w * f.scale; break;
      case Kind::Angle: r.Values[f.index] = w == 7200 ? 720.0 : static_cast<int16_t>(w) * 0.1; break;
      case Kind::Coef: r.Coef[f.index] = w; break;
      case Kind::InputsByte: r.Inputs = w; break;
      case Kind::OutputsByte: r.Outputs = w; break;
      case Kind::ModeByte: r.Mode = w; break;
      case Kind::StatusByte: r.Status = static_cast<uint8_t>(w); break;
      case Kind::Mn5Flags:
        r.Status = static_cast<uint8_t>(w & 0x0F);
        r.Mode = (w >> 4) & 1;
        r.Aux = (w >> 5) & 7;
        break;
      case Kind::Aux32Word: r.Aux32 = w; break;
    }
  }
  for (const Field& f : l.fields) {
    if (f.kind != Kind::Value) continue;
    double& v = r.Values[f.index];
    if (f.coef != NoCoef) v *= r.Coef[f.coef];
    if (f.kilo) v = static_cast<int32_t>(v * 0.1) * 0.01;
  }
}

// Reply bytes a fault record of length byte L needs (CRC included): what the
// layout that L selects reads, or L + 6 where the operation has no layout.
// Length 14 of the general and M57 operations: the head the request asks.
template <int Flavour>
uint16_t FaultReplyBytes(uint8_t length, bool longHead) {
  const Layout* layout = Flavour != FR5 && length == 14 ? (longHead ? &Head14Long : &Head14Short)
                                                          : SelectFaultLayout(Flavour, length, 0);
  return layout ? static_cast<uint16_t>(BytesNeeded(*layout)) : ExpectedRecordLength(length, longHead);
}

}  // namespace

// Sends one 8-byte record or count request. Returns 1 with the reply in
// Reply, or -1 (latch set or nothing received), -3 (no function byte, or
// more bytes than the reply), -2 (exception).
int TMODBUS::RunRecordRequest(uint8_t function, uint16_t word1, uint16_t word2, uint16_t& received,
                              RecordLengthRule recordBytes) {
  received = 0;
  if (LinkLost) return ModbusNoAnswer;
  uint8_t req[8];
  BuildRequest8(req, SlaveAddr, function, word1, word2);
  const bool countRequest = word1 == 0 && word2 == 0;
  switch (function) {
    case 0x20:
      if (countRequest)
        TransactWhole(req, received, 8, 8);
      else
        TransactVar(req, received, recordBytes);
      break;
    case 0x17:
      // The count reply is 8 bytes: expecting the 36 of a record would make
      // delay mode wait 30 silent reads after it, and reading it as a record
      // would wait out a read interval. A record reply ends with its 36th byte.
      if (countRequest)
        TransactWhole(req, received, 8, 8);
      else
        Transact(req, received, 8, 36);
      break;
    default:  // 0x18
      Transact(req, received, 8, countRequest ? 8 : word1 == 0 ? 21 : 22);
      break;
  }
  return CheckReplyHead(received, static_cast<uint8_t>(function | 0x80));
}

// Count reply of the fault and switching journals: exactly 8 bytes.
int TMODBUS::RecordCountReply(uint16_t received, uint16_t& count) {
  if (received != 8) return ModbusBadLength;
  if (!CrcMatches(Reply, 6)) return ModbusBadCheck;
  count = WordAt(Reply, 4);
  return ModbusOk;
}

int TMODBUS::FaultRecord(uint16_t word1, uint16_t word2, JournalRecord& rec, int flavour) {
  uint16_t received = 0;
  static constexpr RecordLengthRule ReplyBytes[] = {FaultReplyBytes<General>, FaultReplyBytes<FR5>,
                                                   FaultReplyBytes<M57>};
  if (int r = RunRecordRequest(0x20, word1, word2, received, ReplyBytes[flavour]); r != ModbusOk) return r;
  if (word1 == 0 && word2 == 0) return RecordCountReply(received, rec.Count);
  if (received < 4) return ModbusBadLength;  // no length byte
  // Shorter than the layout that L selects reads, plus its CRC, whatever the
  // CRC says; a length without a layout needs the L + 6 bytes it announces.
  const Layout* layout = SelectFaultLayout(flavour, Reply[3], received);
  if (received < (layout ? BytesNeeded(*layout) : Reply[3] + 6u)) return ModbusBadLength;
  // The CRC is always the last two bytes received.
  if (!CrcMatches(Reply, static_cast<uint16_t>(received - 2))) return ModbusBadCheck;
  if (layout)
    DecodeLayout(Reply, received, *layout, rec);
  else
    ClearKeepingCount(rec);  // no layout: an empty record, not the previous one
  return ModbusOk;
}

int TMODBUS::ReadFaultRecord(uint16_t word1, uint16_t word2, JournalRecord& rec) {
  return FaultRecord(word1, word2, rec, General);
}

int TMODBUS::ReadFaultRecord_FR5(uint16_t word1, uint16_t word2, JournalRecord& rec) {
  return FaultRecord(word1, word2, rec, FR5);
}

int TMODBUS::ReadFaultRecord_M57(uint16_t word1, uint16_t word2, JournalRecord& rec) {
  return FaultRecord(word1, word2, rec, M57);
}

int TMODBUS::ReadOltcRecord(uint16_t word1, uint16_t word2, JournalRecord& rec) {
  uint16_t received = 0;
  if (int r = RunRecordRequest(0x17, word1, word2, received); r != ModbusOk) return r;
  if (word1 == 0 && word2 == 0) return RecordCountReply(received, rec.Count);
  if (received < 4) return ModbusBadLength;
  // The CRC follows the record: bytes L + 4 and L + 5.
  const unsigned crcAt = Reply[3] + 4u;
  if (crcAt + 2 > received) return ModbusBadLength;
  if (!CrcMatches(Reply, static_cast<uint16_t>(crcAt))) return ModbusBadCheck;
  const Layout* layout = FindLayout(OltcLayouts, Reply[3]);
  if (layout && received < BytesNeeded(*layout)) return ModbusBadLength;
  if (layout)
    DecodeLayout(Reply, received, *layout, rec);
  else
    ClearKeepingCount(rec);
  return ModbusOk;
}

int TMODBUS::ReadEventRecord(uint16_t word1, uint16_t word2, EventRecord& rec) {
  uint16_t received = 0;
  if (int r = RunRecordRequest(0x18, word1, word2, received); r != ModbusOk) return r;
  if (received < 8) return ModbusBadLength;
  if (word1 == 0 && word2 == 0) {
    if (!CrcMatches(Reply, 6)) return ModbusBadCheck;
    rec.Count = WordAt(Reply, 4);
    return ModbusOk;
  }
  // Short head (word1 0): Year at 6, CRC at 19-20; long head one byte later.
  const unsigned t = word1 == 0 ? 6 : 7;
  const unsigned crcAt = t + 13;
  if (crcAt + 2 > received) return ModbusBadLength;
  if (!CrcMatches(Reply, static_cast<uint16_t>(crcAt))) return ModbusBadCheck;
  ClearKeepingCount(rec);
  DecodeTime(Reply, t, rec);
  rec.Code = WordAt(Reply, t + 7);
  rec.Value = WordAt(Reply, t + 9);
  rec.Source = WordAt(Reply, t + 11);
  return ModbusOk;
}
