// Decoding of the journal record layouts (functions 0x20, 0x17, 0x18).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "link/comport.h"
#include "link/modbus.h"
#include "peer.h"
#include "platform/serial.h"
#include "sim/held.h"
#include "support/held_retry.h"

namespace {

using Check = std::function<void(const JournalRecord&)>;
using Call = std::function<int(TMODBUS&, JournalRecord&)>;

// One table row: name becomes the test name, call runs one decoder against a record, reply is what
// the peer sends back, result is the return code expected, and check is what the record must hold
// afterwards.
struct RecordCase {
  const char* name;
  Call call;
  Bytes reply;
  int result;
  Check check;
};

// Lets gtest print a failing parameter as its name instead of dumping the bytes and function
// objects.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Each factory binds the two request words to one decoder variant, so a row picks its decoder
// through call. Across the table, 1 means decoded, -1 silence, -2 an exception reply, -3 a reply
// of the wrong length, and -4 a bad CRC or a frame from another slave or function.
Call Fault(uint16_t w1, uint16_t w2) {
  return [=](TMODBUS& m, JournalRecord& r) { return m.ReadFaultRecord(w1, w2, r); };
}
Call FaultFR5(uint16_t w1, uint16_t w2) {
  return [=](TMODBUS& m, JournalRecord& r) { return m.ReadFaultRecord_FR5(w1, w2, r); };
}
Call FaultM57(uint16_t w1, uint16_t w2) {
  return [=](TMODBUS& m, JournalRecord& r) { return m.ReadFaultRecord_M57(w1, w2, r); };
}
Call Oltc(uint16_t w1, uint16_t w2) {
  return [=](TMODBUS& m, JournalRecord& r) { return m.ReadOltcRecord(w1, w2, r); };
}

// Every record starts from this stale content; Count 77 survives everything
// but a count request.
JournalRecord Stale() {
  // These values differ from what the replies decode to, so a check can tell a field the decoder
  // wrote from one it left alone.
  JournalRecord r;
  r.Count = 77;
  r.Year = 1999;
  r.Month = 9;
  r.Cause = 9;
  r.Inputs = r.Outputs = 0x9999;
  for (double& v : r.Values) v = -9;
  for (uint16_t& c : r.Coef) c = 9;
  r.Status = 9;
  r.Mode = r.Aux = 9;
  r.Aux32 = 9;
  return r;
}

// Samples four fields only: a decoder that rejected the reply must have left each of them as Stale
// set it.
void ExpectUntouched(const JournalRecord& r) {
  const JournalRecord s = Stale();
  EXPECT_EQ(r.Year, s.Year);
  EXPECT_EQ(r.Month, s.Month);
  EXPECT_EQ(r.Values[0], s.Values[0]);
  EXPECT_EQ(r.Coef[0], s.Coef[0]);
}

// A reply whose length matches no layout still clears the record: time, inputs, values and
// coefficients read zero, while Count keeps Stale's 77.
void ExpectEmpty(const JournalRecord& r) {
  EXPECT_EQ(r.Count, 77);
  EXPECT_EQ(r.Year, 0);
  EXPECT_EQ(r.Month, 0);
  EXPECT_EQ(r.Inputs, 0);
  for (double v : r.Values) EXPECT_EQ(v, 0.0);
  for (uint16_t c : r.Coef) EXPECT_EQ(c, 0);
}

// Time stamp 2024-05-17 13:45:59, Extra 7, Cause 0x21 from byte t on.
FrameBuilder& Stamp(FrameBuilder& f, size_t t) {
  // Bytes t to t+7 are the year offset, month, day, hour, minute, second, Extra and Cause. Year
  // byte 24 decodes as 2024, and YearByteZero shows byte 0 decoding as 2000.
  return f.Byte(t, 24).Byte(t + 1, 5).Byte(t + 2, 17).Byte(t + 3, 13).Byte(t + 4, 45).Byte(t + 5, 59)
      .Byte(t + 6, 7).Byte(t + 7, 0x21);
}
void ExpectStamp(const JournalRecord& r) {
  EXPECT_EQ(r.Year, 2024);
  EXPECT_EQ(r.Month, 5);
  EXPECT_EQ(r.Day, 17);
  EXPECT_EQ(r.Hour, 13);
  EXPECT_EQ(r.Minute, 45);
  EXPECT_EQ(r.Second, 59);
  EXPECT_EQ(r.Extra, 7);
  EXPECT_EQ(r.Cause, 0x21);
  // The stamp carries no weekday byte, and the decoded record holds zero there.
  EXPECT_EQ(r.DayOfWeek, 0);
}

// The table asks record 3, as (0, 3) or (3, 1); the frames carry the number
// in bytes 4-5 as a terminal that repeats it would.
constexpr uint16_t AskedRecord = 3;

// Builds a frame of total bytes whose last two are the CRC, with the layout length L in byte 3 and
// the record number as a word at byte 4; fill then writes the layout fields. A length that
// disagrees with total is how the table builds short and overlong replies.
Bytes Record(size_t total, uint8_t function, uint8_t length, const std::function<void(FrameBuilder&)>& fill,
             uint16_t number = AskedRecord) {
  FrameBuilder f(total, function);
  f.Byte(3, length).Word(4, number);
  fill(f);
  return f.Done();
}

// The 14-byte layout: a short head puts the stamp at byte 6 for 20 bytes in all, and a long head
// puts it at byte 7 for 21, as ExpectedRecordLength expects. Inputs and Outputs follow the stamp
// as words.
Bytes Head14(size_t total, bool longHead, uint16_t number = AskedRecord) {
  return Record(total, 0x20, 14, [&](FrameBuilder& f) {
    const size_t t = longHead ? 7 : 6;
    Stamp(f, t).Word(t + 8, 0x8001).Word(t + 10, 0x0102);
  }, number);
}

// The same frame as another slave sends it.
Bytes FromSlave(uint8_t address, Bytes frame) {
  // Drops the old CRC, rewrites the slave address and computes a new CRC, so only the address
  // tells the two frames apart.
  frame.resize(frame.size() - 2);
  frame[0] = address;
  return WithCrc(frame);
}

// Count8 answers a count request with 0x0123 in eight bytes. Count9 adds a zero byte before the
// CRC, and the table expects it rejected with -3.
const Bytes Count8 = WithCrc(Hex("01 20 00 00 01 23"));
const Bytes Count9 = WithCrc(Hex("01 20 00 00 01 23 00"));

// Request words (0, 0) ask for the count, (0, 3) for a record with the short head and (3, 1) for
// one with the long head. Each row's reply is sent for every request of its try.
const RecordCase RecordCases[] = {
    {"Count", Fault(0, 0), Count8, 1,
     [](const JournalRecord& r) {
       EXPECT_EQ(r.Count, 0x123);
       EXPECT_EQ(r.Year, 1999);  // nothing else written
     }},
    {"CountOfNineBytes", Fault(0, 0), Count9, -3, ExpectUntouched},
    {"OltcCountOfNineBytes", Oltc(0, 0), WithCrc(Hex("01 17 00 00 01 23 00")), -3, ExpectUntouched},
    {"OltcCountEndsInSilence", Oltc(0, 0), WithCrc(Hex("01 17 00 00 00 05")), 1,
     [](const JournalRecord& r) { EXPECT_EQ(r.Count, 5); }},
    {"CountBadCrc", Fault(0, 0), Hex("01 20 00 00 01 23 00 00"), -4, ExpectUntouched},
    {"Exception", Fault(3, 1), WithCrc(Hex("01 A0 02")), -2, ExpectUntouched},
    {"OltcException", Oltc(3, 1), WithCrc(Hex("01 97 02")), -2, ExpectUntouched},
    {"SingleByte", Fault(3, 1), Hex("01"), -3, ExpectUntouched},
    {"Head14Short20Bytes", Fault(0, 3), Head14(20, false), 1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_EQ(r.Inputs, 0x8001);
       EXPECT_EQ(r.Outputs, 0x0102);
       EXPECT_EQ(r.Values[0], 0.0);  // cleared
       // A record reply never touches Count.
       EXPECT_EQ(r.Count, 77);
     }},
    {"Head14Long21Bytes", Fault(3, 1), Head14(21, true), 1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_EQ(r.Inputs, 0x8001);
       EXPECT_EQ(r.Outputs, 0x0102);
     }},
    {"Head14Of22BytesIsEmpty", Fault(3, 1), Record(22, 0x20, 14, [](FrameBuilder& f) { Stamp(f, 7); }), 1,
     ExpectEmpty},
    {"Head14M57Of22BytesIsEmpty", FaultM57(3, 1), Record(22, 0x20, 14, [](FrameBuilder& f) { Stamp(f, 7); }), 1,
     ExpectEmpty},
    {"Head14FR5AlwaysLong", FaultFR5(3, 1), Record(22, 0x20, 14, [](FrameBuilder& f) { Stamp(f, 7); }), 1,
     ExpectStamp},
    {"YearByteZero", Fault(0, 3), Record(20, 0x20, 14, [](FrameBuilder&) {}), 1,
     [](const JournalRecord& r) {
       // A zero year byte still means 2000, and a zero month is kept as sent rather than rejected.
       EXPECT_EQ(r.Year, 2000);
       EXPECT_EQ(r.Month, 0);
     }},
    {"UnknownLengthIsEmpty", Fault(3, 1), Record(56, 0x20, 50, [](FrameBuilder& f) { Stamp(f, 7); }), 1,
     ExpectEmpty},
    {"BadCrc", Fault(3, 1), [] { Bytes b = Head14(21, true); b[10] ^= 1; return b; }(), -4, ExpectUntouched},
    // Length 68 announced, 30 bytes sent with a right CRC: no stale bytes read.
    {"RecordShorterThanLayout", Fault(3, 1), Record(30, 0x20, 68, [](FrameBuilder& f) { Stamp(f, 7); }), -3,
     ExpectUntouched},
    {"Layout16WithRatio", Fault(3, 1),
     Record(22, 0x20, 16, [](FrameBuilder& f) { Stamp(f, 7).Word(15, 1000).Word(17, 5); }), 1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       // The word 1000 in hundredths is 10, and times Coef[0] = 5 it gives 50. The M57 row below
       // reads the same frame as 10, with no ratio.
       EXPECT_DOUBLE_EQ(r.Values[0], 50.0);
       EXPECT_EQ(r.Coef[0], 5);
       EXPECT_EQ(r.Inputs, 0);  // not written by this layout
     }},
    {"Layout16WithoutRatio", FaultM57(3, 1),
     Record(22, 0x20, 16, [](FrameBuilder& f) { Stamp(f, 7).Word(15, 1000).Word(17, 5); }), 1,
     [](const JournalRecord& r) {
       EXPECT_DOUBLE_EQ(r.Values[0], 10.0);
       EXPECT_EQ(r.Coef[0], 5);
     }},
    {"Layout19", Fault(3, 1),
     Record(25, 0x20, 19, [](FrameBuilder& f) { Stamp(f, 7).Word(15, 3).Word(17, 4).Word(19, 22050).Word(21, 0xFFFF); }),
     1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_EQ(r.Inputs, 3);
       EXPECT_EQ(r.Outputs, 4);
       // 22050 reads as 220.5 and 0xFFFF as 655.35: these words are unsigned hundredths.
       EXPECT_DOUBLE_EQ(r.Values[6], 220.5);
       EXPECT_DOUBLE_EQ(r.Values[7], 655.35);
     }},
    {"Layout30Fault", Fault(3, 1),
     Record(36, 0x20, 30,
            [](FrameBuilder& f) {
              // Bytes 15 and 16 are single-byte Inputs and Outputs, byte 33 is Mode, and the words
              // from 17 on carry values and coefficients.
              Stamp(f, 7).Byte(15, 0xA5).Byte(16, 0x5A).Word(17, 10000).Word(19, 200).Word(21, 300).Word(23, 400)
                  .Word(25, 35).Word(27, 0).Word(29, 2).Word(31, 1).Byte(33, 0x12);
            }),
     1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_EQ(r.Inputs, 0xA5);
       EXPECT_EQ(r.Outputs, 0x5A);
       EXPECT_DOUBLE_EQ(r.Values[11], 3500.0);
       EXPECT_DOUBLE_EQ(r.Values[0], 0.0);  // ratio 0
       EXPECT_DOUBLE_EQ(r.Values[12], 6.0);
       EXPECT_DOUBLE_EQ(r.Values[1], 4.0);
       EXPECT_EQ(r.Coef[2], 35);
       EXPECT_EQ(r.Coef[5], 1);
       EXPECT_EQ(r.Mode, 0x12);
     }},
    {"Layout30Switching", Oltc(3, 1),
     Record(36, 0x17, 30, [](FrameBuilder& f) { Stamp(f, 7).Byte(15, 1).Word(17, 100).Word(25, 3).Byte(33, 2); }), 1,
     [](const JournalRecord& r) {
       // Function 0x17 at length 30 decodes Inputs from byte 15 and Mode from byte 33, the same
       // positions as the fault layout.
       ExpectStamp(r);
       EXPECT_EQ(r.Inputs, 1);
       EXPECT_DOUBLE_EQ(r.Values[11], 3.0);
       EXPECT_EQ(r.Mode, 2);
     }},
    // L = 20: the CRC sits at bytes 24-25.
    {"OltcUnknownLengthIsEmpty", Oltc(3, 1), Record(26, 0x17, 20, [](FrameBuilder& f) { Stamp(f, 7); }), 1,
     ExpectEmpty},
    {"OltcLengthPastReply", Oltc(3, 1), Record(36, 0x17, 251, [](FrameBuilder&) {}), -3, ExpectUntouched},
    {"Layout36", Fault(0, 3),
     Record(42, 0x20, 36,
            [](FrameBuilder& f) {
              // Request (0, 3) takes the short head, so the stamp starts at byte 6 and the frame
              // is 36 + 6 = 42 bytes.
              Stamp(f, 6).Word(14, 0x0003).Word(16, 0x0004).Word(18, 0xFFFF).Word(20, 100).Word(22, 200)
                  .Word(24, 1500).Word(26, 50).Word(28, 1).Word(30, 20).Word(32, 125).Word(34, 150).Word(36, 147)
                  .Byte(38, 3);
            }),
     1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_EQ(r.Inputs, 3);
       EXPECT_EQ(r.Outputs, 4);
       // 0xFFFF at byte 18 gives 655.35, so this word is unsigned too.
       EXPECT_DOUBLE_EQ(r.Values[0], 655.35);
       EXPECT_DOUBLE_EQ(r.Values[1], 1.0);
       EXPECT_DOUBLE_EQ(r.Values[2], 2.0);
       // 1500 reads as 1.5 and is scaled by 20, the word at byte 30.
       EXPECT_DOUBLE_EQ(r.Values[3], 1.5 * 20);
       EXPECT_DOUBLE_EQ(r.Values[5], 0.5);
       // The word 125 reads in tenths, while 150 and 147 read in hundredths.
       EXPECT_DOUBLE_EQ(r.Values[24], 12.5);
       EXPECT_DOUBLE_EQ(r.Values[25], 1.5);
       EXPECT_DOUBLE_EQ(r.Values[26], 1.47);
       EXPECT_EQ(r.Status, 3);
     }},
    {"Layout38Voltages", Fault(3, 1),
     Record(44, 0x20, 38,
            [](FrameBuilder& f) {
              Stamp(f, 7).Word(19, 10000).Word(21, 10005).Word(35, 1000).Word(37, 25).Word(39, 60).Byte(41, 1);
            }),
     1,
     [](const JournalRecord& r) {
       EXPECT_DOUBLE_EQ(r.Values[6], 6.0);       // 100 V x 60 = 6 kV
       EXPECT_DOUBLE_EQ(r.Values[7], 6.0);       // 100.05 V x 60 = 6003 V, cut at 10 V
       EXPECT_DOUBLE_EQ(r.Values[19], 100.0);
       EXPECT_DOUBLE_EQ(r.Values[25], 2.5);
       EXPECT_EQ(r.Coef[0], 60);
       EXPECT_EQ(r.Mode, 1);
     }},
    {"Layout38VoltagesCutAt10V", Fault(3, 1),
     Record(44, 0x20, 38, [](FrameBuilder& f) { Stamp(f, 7).Word(19, 10005).Word(39, 1); }), 1,
     [](const JournalRecord& r) { EXPECT_NEAR(r.Values[6], 0.1, 1e-12); }},
    {"Layout38Currents", FaultM57(3, 1),
     Record(44, 0x20, 38,
            [](FrameBuilder& f) {
              // The M57 variant gives length 38 a current layout: Mode comes from byte 39, Coef[1]
              // from the word at 31, and the values are plain tenths or thousandths, such as 100
              // giving 10.0.
              Stamp(f, 7).Word(19, 100).Word(21, 200).Word(23, 300).Word(25, 1234).Word(27, 400).Word(29, 10)
                  .Word(31, 7).Word(33, 55).Word(35, 30).Word(37, 31).Byte(39, 0xB3);
            }),
     1,
     [](const JournalRecord& r) {
       EXPECT_DOUBLE_EQ(r.Values[0], 10.0);
       EXPECT_DOUBLE_EQ(r.Values[2], 30.0);
       EXPECT_DOUBLE_EQ(r.Values[3], 1.234);  // no ratio
       EXPECT_DOUBLE_EQ(r.Values[5], 40.0);
       EXPECT_EQ(r.Coef[1], 7);
       EXPECT_DOUBLE_EQ(r.Values[24], 5.5);
       EXPECT_EQ(r.Mode, 0xB3);
       EXPECT_EQ(r.Status, 0);  // not written
     }},
    {"Layout68", Fault(3, 1),
     Record(74, 0x20, 68,
            [](FrameBuilder& f) {
              // The words at 47, 49 and 51 decode as tenths: 0x1C20 = 7200 gives 720, and the
              // signed 0xFFFF and 0x8000 give -0.1 and -3276.8.
              Stamp(f, 7).Word(19, 150).Word(25, 2000).Word(27, 300).Word(31, 10000).Word(45, 5000)
                  .Word(47, 0x1C20).Word(49, 0xFFFF).Word(51, 0x8000).Word(53, 900).Word(55, 0)
                  .Word(57, 40).Word(59, 3).Word(61, 100).Word(63, 500).Word(65, 20).Word(67, 21)
                  .Byte(69, 0xF3).Word(70, 0xFFFF);
            }),
     1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_DOUBLE_EQ(r.Values[0], 60.0);
       EXPECT_DOUBLE_EQ(r.Values[3], 6.0);
       EXPECT_DOUBLE_EQ(r.Values[4], 120.0);
       EXPECT_DOUBLE_EQ(r.Values[6], 10000.0);
       EXPECT_DOUBLE_EQ(r.Values[13], 5000.0);
       EXPECT_EQ(r.Values[14], 720.0);
       EXPECT_DOUBLE_EQ(r.Values[15], -0.1);
       EXPECT_DOUBLE_EQ(r.Values[16], -3276.8);
       EXPECT_DOUBLE_EQ(r.Values[17], 90.0);
       EXPECT_DOUBLE_EQ(r.Values[24], 5.0);
       EXPECT_EQ(r.Status, 3);
       EXPECT_EQ(r.Mode, 1);
       EXPECT_EQ(r.Aux, 7);
       EXPECT_EQ(r.Aux32, 65535u);
     }},
    {"Layout70", FaultFR5(3, 1),
     Record(77, 0x20, 70,
            [](FrameBuilder& f) {
              // FR5 at length 70: 0xFFF6 is -10 and reads as -1.0, again signed tenths. Byte 73
              // gives Status and byte 74 gives Mode.
              Stamp(f, 7).Word(19, 100).Word(25, 200).Word(31, 345).Word(37, 1000).Word(39, 50).Word(45, 300)
                  .Word(47, 7200).Word(49, 0xFFF6).Word(51, 2).Word(53, 3).Word(55, 4).Word(57, 5)
                  .Word(59, 11).Word(61, 12).Word(63, 13).Word(65, 14).Word(67, 15).Word(69, 16).Word(71, 17)
                  .Byte(73, 0x0A).Byte(74, 0x44);
            }),
     1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_DOUBLE_EQ(r.Values[0], 2.0);    // x Coef[3]
       EXPECT_DOUBLE_EQ(r.Values[3], 6.0);    // x Coef[5]
       EXPECT_DOUBLE_EQ(r.Values[7], 3.45);   // no ratio
       EXPECT_DOUBLE_EQ(r.Values[10], 4.0);   // 0.001 x Coef[1]
       EXPECT_DOUBLE_EQ(r.Values[11], 1.0);
       EXPECT_DOUBLE_EQ(r.Values[14], 15.0);  // x Coef[0]
       EXPECT_EQ(r.Values[15], 720.0);
       EXPECT_DOUBLE_EQ(r.Values[16], -1.0);
       EXPECT_DOUBLE_EQ(r.Values[20], 0.11);
       EXPECT_DOUBLE_EQ(r.Values[21], 1.2);
       EXPECT_DOUBLE_EQ(r.Values[22], 0.16);
       EXPECT_DOUBLE_EQ(r.Values[23], 1.7);
       EXPECT_DOUBLE_EQ(r.Values[26], 0.15);
       EXPECT_EQ(r.Status, 0x0A);
       EXPECT_EQ(r.Mode, 0x44);
     }},
    // L + 6 bytes: byte 74 is the CRC's, so Mode stays clear; the rest decodes.
    {"Layout70OfLPlusSixBytes", FaultFR5(3, 1),
     Record(76, 0x20, 70,
            [](FrameBuilder& f) { Stamp(f, 7).Word(19, 100).Word(51, 2).Word(67, 15).Byte(73, 0x0A); }),
     1,
     [](const JournalRecord& r) {
       ExpectStamp(r);
       EXPECT_DOUBLE_EQ(r.Values[0], 2.0);
       EXPECT_DOUBLE_EQ(r.Values[26], 0.15);
       EXPECT_EQ(r.Status, 0x0A);
       EXPECT_EQ(r.Mode, 0);
     }},
    {"Layout70ShortOfStatus", FaultFR5(3, 1), Record(75, 0x20, 70, [](FrameBuilder& f) { Stamp(f, 7); }), -3,
     ExpectUntouched},
    {"FR5HasNoLayout68", FaultFR5(3, 1), Record(74, 0x20, 68, [](FrameBuilder& f) { Stamp(f, 7).Word(19, 150); }), 1,
     ExpectEmpty},
    // Bytes 4-5 are not examined: a number other than the one asked changes nothing.
    {"NumberBytesOfLongHeadNotExamined", Fault(3, 1), Head14(21, true, 1), 1, ExpectStamp},
    {"NumberBytesOfShortHeadNotExamined", Fault(0, 3), Head14(20, false, 4), 1, ExpectStamp},
    {"OltcNumberBytesNotExamined", Oltc(3, 1), Record(36, 0x17, 30, [](FrameBuilder& f) { Stamp(f, 7); }, 2), 1,
     ExpectStamp},
    // Never decoded: another slave's reply, another function's, or one
    // shorter than it announces.
    {"FromAnotherSlave", Fault(3, 1), FromSlave(2, Head14(21, true)), -4, ExpectUntouched},
    {"SwitchingRecordAsFaultRecord", Fault(3, 1), Record(36, 0x17, 30, [](FrameBuilder& f) { Stamp(f, 7); }), -4,
     ExpectUntouched},
    {"ShorterThanAnnounced", Fault(0, 1), Hex("01 20 00 63 00 01 B1 D3"), -3, ExpectUntouched},
    {"ShorterThanAnnouncedGoodCrc", Fault(3, 1), WithCrc(Hex("01 20 00 30 00 03 18 01 01")), -3, ExpectUntouched},
};

// Runs each table row as its own test on the PeerLink port and peer.
class RecordDecoding : public PeerLink, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordDecoding, Layout) {
  const RecordCase& c = GetParam();
  ASSERT_TRUE(port.ok());
  peer.ReplyAlways(c.reply);
  // Counts the log entries earlier tries produced, two per request, for the WaitForLog at the
  // start of the next try.
  size_t frames = 0;  // the peer's log of the tries before
  held::TryWhileHeld(c.name, [&]() -> held::Try {
    // A held try's request and reply are not this try's.
    peer.WaitForLog(frames, std::chrono::seconds(5));
    // Drops bytes still queued on the port from an earlier try before the peer's request list is
    // cleared.
    platform::SerialPurge(ComHandle, true, false);
    peer.ClearRequests();
    // Taken before the call so the silence check below waits for exactly this try's answers.
    const size_t answered = peer.Answered();
    TMODBUS link(1, FullImageRegs, ComHandle, 0);  // a silent try latches its link
    JournalRecord rec = Stale();
    sim::HeldBounds bounds;
    int result;
    {
      // RequestClock records when this try's requests go out. Its Bounds feed both the log count
      // and the held-up check.
      held::RequestClock clock;
      result = c.call(link, rec);
      bounds = clock.Bounds();
    }
    frames = 2 * bounds.requests;
    // Nothing received: a peer the machine held past the read window (its
    // request read late, its reply begun late) says nothing; one that never
    // got the request, or could not read it, does.
    if (result == -1 && c.result != -1) {
      peer.WaitForAnswered(answered + bounds.requests, std::chrono::seconds(5));
      // Returns HeldUp's reason instead of judging the result, so a silence caused by a held peer
      // is not reported as the row's failure.
      if (auto why = sim::HeldUp(peer.Log(), bounds)) return why;
    }
    EXPECT_EQ(result, c.result);
    c.check(rec);
    return std::nullopt;
  });
}

// The table's names become the test names, so each must be a unique gtest identifier made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Journal, RecordDecoding, ::testing::ValuesIn(RecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EventRecords : public PeerLink {};

// Builds a 0x18 event reply of 21 bytes with a short head or 22 with a long one. Year byte 23
// decodes as 2023, byte t+6 is Extra, and three words follow.
Bytes EventReply(bool longHead, uint16_t number = 5) {
  const size_t t = longHead ? 7 : 6;
  FrameBuilder f(longHead ? 22 : 21, 0x18);
  f.Word(4, number);
  f.Byte(t, 23).Byte(t + 1, 12).Byte(t + 2, 31).Byte(t + 3, 23).Byte(t + 4, 59).Byte(t + 5, 58).Byte(t + 6, 99);
  f.Word(t + 7, 0x0102).Word(t + 9, 0x0304).Word(t + 11, 0x0506);  // Code, Value, Source
  return f.Done();
}

TEST_F(EventRecords, ShortAndLongHeadsKeepCodeSourceValue) {
  for (bool longHead : {false, true}) {
    SCOPED_TRACE(longHead ? "long head" : "short head");
    peer.ReplyAlways(EventReply(longHead));
    Judged([&] {
      EventRecord rec;
      rec.Count = 12;
      // (5, 1) asks for record 5 with the long head and (0, 5) with the short one; the request
      // carries both words high byte first.
      EXPECT_EQ(m.ReadEventRecord(longHead ? 5 : 0, longHead ? 1 : 5, rec), 1);
      EXPECT_EQ(peer.Requests(),
                std::vector<Bytes>{WithCrc(longHead ? Hex("01 18 00 05 00 01") : Hex("01 18 00 00 00 05"))});
      // A Count set before the call survives a record reply.
      EXPECT_EQ(rec.Count, 12);
      EXPECT_EQ(rec.Year, 2023);
      EXPECT_EQ(rec.Month, 12);
      EXPECT_EQ(rec.Day, 31);
      EXPECT_EQ(rec.Hour, 23);
      EXPECT_EQ(rec.Minute, 59);
      EXPECT_EQ(rec.Second, 58);
      EXPECT_EQ(rec.Extra, 99);
      EXPECT_EQ(rec.Code, 0x0102);
      EXPECT_EQ(rec.Value, 0x0304);
      EXPECT_EQ(rec.Source, 0x0506);
    });
  }
}

TEST_F(EventRecords, ResultCodes) {
  // A valid reply with a byte behind it is a reply longer than its layout.
  Bytes longAsShort = EventReply(false, 1);
  longAsShort.push_back(0x00);  // 22 bytes to a short-head request
  Bytes countOfNine = WithCrc(Hex("01 18 00 00 00 09"));
  // A count reply with a byte after its CRC is rejected with -3, and Count stays at 3.
  countOfNine.push_back(0xFF);
  Bytes badCrc = EventReply(true, 1);
  // Flips a bit of the day byte, so the CRC no longer matches and the read returns -4.
  badCrc[9] ^= 1;
  Bytes cutLong = EventReply(true, 1);
  // Drops the last byte, leaving 21 bytes where the long head needs 22.
  cutLong.resize(21);
  struct Row {
    const char* name;
    uint16_t w1, w2;
    Bytes reply;
    int result;
    uint16_t count;
  };
  const Row rows[] = {
      {"count", 0, 0, WithCrc(Hex("01 18 00 00 02 00")), 1, 512},
      {"count of nine bytes", 0, 0, countOfNine, -3, 3},
      {"22 bytes to a short-head request", 0, 1, longAsShort, -3, 3},
      {"fewer than 8", 0, 0, Hex("01 18 00 00 00 09 00"), -3, 3},
      {"long head cut short", 1, 1, cutLong, -3, 3},
      {"bad crc", 1, 1, badCrc, -4, 3},
      {"exception", 1, 1, WithCrc(Hex("01 98 01")), -2, 3},
      {"bytes 4-5 not examined: 2 for record 1", 1, 1, EventReply(true, 2), 1, 3},
      {"short head: 5 for record 1", 0, 1, EventReply(false, 5), 1, 3},
      {"silence", 1, 1, {}, -1, 3},  // latches: last
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    peer.ReplyAlways(r.reply);
    Judged([&] {
      EventRecord rec;
      rec.Count = 3;
      EXPECT_EQ(m.ReadEventRecord(r.w1, r.w2, rec), r.result);
      // Only a count reply changes Count: 0x0200 in the first row gives 512, and every other row
      // keeps 3.
      EXPECT_EQ(rec.Count, r.count);
    });
  }
}

TEST_F(EventRecords, CountRepliesEndTheExchangeInDelayMode) {
  // An 8-byte count reply is complete: no silent reads wait for more.
  TMODBUS slow(1, FullImageRegs, ComHandle, 1);
  struct Row {
    const char* name;
    Bytes reply;
    std::function<int(uint16_t&)> call;
  };
  JournalRecord rec;
  EventRecord ev;
  const Row rows[] = {
      {"fault", WithCrc(Hex("01 20 00 00 00 05")),
       [&](uint16_t& n) { const int r = slow.ReadFaultRecord(0, 0, rec); n = rec.Count; return r; }},
      {"switching", WithCrc(Hex("01 17 00 00 00 05")),
       [&](uint16_t& n) { const int r = slow.ReadOltcRecord(0, 0, rec); n = rec.Count; return r; }},
      {"event", WithCrc(Hex("01 18 00 00 00 05")),
       [&](uint16_t& n) { const int r = slow.ReadEventRecord(0, 0, ev); n = ev.Count; return r; }},
      {"oscillogram", WithCrc(Hex("01 14 00 00 00 05")), [&](uint16_t& n) { return slow.ReadOscCount(n); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    peer.ReplyAlways(r.reply);
    Judged(
        [&] {
          uint16_t count = 0;
          const auto t0 = std::chrono::steady_clock::now();
          EXPECT_EQ(r.call(count), 1);
          EXPECT_EQ(count, 5);
          // The bound fails the row if the reader kept reading after the eight-byte reply.
          EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
        },
        nullptr, {}, std::chrono::milliseconds(1400));
  }
}

// A record or count reply ends the exchange with its last byte rather than
// after a read interval, in delay mode too; a reply whose CRC matches at no length
// waits one read interval, not delay mode's silent reads.
TEST_F(EventRecords, RecordRepliesEndWithTheirLastByte) {
  using Clock = std::chrono::steady_clock;
  // An FR5 record of length 70. Byte 74, and so Mode, exists only when the frame is 77 bytes,
  // since at 76 bytes that position belongs to the CRC.
  auto Fr5 = [](size_t total) {
    return Record(total, 0x20, 70, [&](FrameBuilder& f) {
      Stamp(f, 7).Byte(73, 0x0A);
      if (total > 76) f.Byte(74, 0x44);
    });
  };
  const Bytes mn5 = Record(74, 0x20, 68, [](FrameBuilder& f) { Stamp(f, 7).Word(19, 150); });
  // Strips the CRC, inserts four 0xEE bytes and appends a new CRC: a 78-byte frame announcing 68
  // must still decode within the bound.
  Bytes mn5Longer = mn5;
  mn5Longer.resize(mn5Longer.size() - 2);
  mn5Longer.insert(mn5Longer.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  mn5Longer = WithCrc(mn5Longer);
  Bytes mn5BadCrc = mn5;
  // A corrupt final byte means the CRC matches at no length; this is the row allowed 250 ms.
  mn5BadCrc.back() ^= 1;
  Bytes afterForeign = FromSlave(2, Count8);
  // Another slave's eight-byte count frame comes before the record, which must still be found and
  // decoded.
  afterForeign.insert(afterForeign.end(), mn5.begin(), mn5.end());
  struct Row {
    const char* name;
    Call call;
    Bytes reply;
    int result;
    uint16_t mode;
    long maxMs;
  };
  const Row rows[] = {
      {"MN5, L + 6", Fault(3, 1), mn5, 1, 0, 40},
      {"FR5, L + 7: Mode from byte 74", FaultFR5(3, 1), Fr5(77), 1, 0x44, 40},
      {"FR5, L + 6: no Mode", FaultFR5(3, 1), Fr5(76), 1, 0, 40},
      {"MN5 with four more bytes before its CRC", Fault(3, 1), mn5Longer, 1, 0, 40},
      {"MN5 after another slave's frame", Fault(3, 1), afterForeign, 1, 0, 40},
      {"switching, 36 bytes", Oltc(3, 1), Record(36, 0x17, 30, [](FrameBuilder& f) { Stamp(f, 7).Byte(33, 2); }), 1, 2,
       40},
      {"exception", Fault(3, 1), WithCrc(Hex("01 A0 02")), -2, 9, 40},
      // Count replies are complete at 8 bytes: no read interval after them.
      {"fault count", Fault(0, 0), Count8, 1, 9, 40},
      {"switching count", Oltc(0, 0), WithCrc(Hex("01 17 00 00 00 05")), 1, 9, 40},
      {"MN5 with a bad CRC", Fault(3, 1), mn5BadCrc, -4, 9, 250},
  };
  // Every row runs against a normal link and a delay-mode link.
  for (int delayMode : {0, 1}) {
    TMODBUS link(1, FullImageRegs, ComHandle, delayMode);
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (delayMode ? ", delay mode" : ""));
      peer.ReplyAlways(r.reply);
      Judged(
          [&] {
            link.LinkLost = 0;  // what a held try left latched, of this row or the one before
            // The fastest of five exchanges is judged, so one slow scheduling slot does not fail a
            // row.
            long best = 100000;
            for (int i = 0; i < 5; ++i) {
              JournalRecord rec = Stale();
              const auto t0 = Clock::now();
              // ASSERT leaves the lambda on the first wrong code and skips the rest of the five
              // exchanges.
              ASSERT_EQ(r.call(link, rec), r.result);
              best = std::min<long>(best,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
              // Mode 9 is Stale's value, expected where the reply writes no record.
              EXPECT_EQ(rec.Mode, r.mode);
            }
            // 40 ms for replies that end with their last byte, 250 ms for the bad-CRC row that
            // waits one read interval.
            EXPECT_LT(best, r.maxMs);
          },
          nullptr, {}, std::chrono::milliseconds(r.maxMs * 3 / 4));  // what the bound leaves over the exchange
    }
  }
}

// For the long head, lengths 68 and 70 take L + 6 bytes while length 14 takes L + 7.
TEST(RecordLength, LongHeadRecordsThatOutgrowLPlusSix) {
  EXPECT_EQ(ExpectedRecordLength(14, false), 20);
  EXPECT_EQ(ExpectedRecordLength(14, true), 21);
  EXPECT_EQ(ExpectedRecordLength(68, true), 74);
  EXPECT_EQ(ExpectedRecordLength(70, true), 76);
}

TEST_F(EventRecords, FaultRecordRequestBytes) {
  Judged([&] {
    peer.ReplyAlways(Head14(21, true, 0x0102));
    JournalRecord rec;
    // Record number 0x0102 goes out as bytes 01 02 after the function code, followed by the count
    // word 00 01.
    EXPECT_EQ(m.ReadFaultRecord(0x0102, 1, rec), 1);
    EXPECT_EQ(peer.Requests(), std::vector<Bytes>{WithCrc(Hex("01 20 01 02 00 01"))});
  });
}

}  // namespace
