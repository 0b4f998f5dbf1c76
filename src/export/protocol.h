#pragma once
// The settings protocol: the pages of the open (or emulated) terminal copied
// into sheet 1 of a new workbook, captions in column 2 and values in column
// 3 from row 10 on, under a header with the terminal's identity.
#include <span>

#include "app/page.h"
#include "app/protocolrows.h"
#include "platform/text.h"

class TControl;
class TCheckBox;
class TObject;
class TPageHost;

// One export, from the dialog to the release of the workbook: the row
// counters and the body's check-box texts. Nothing outlives it.
class ProtocolRun {
 public:
  ProtocolRun(TPageHost& host, const char* checkOn, const char* checkOff)
      : Host(host), checkOn_(checkOn), checkOff_(checkOff) {}

  TPageHost& Host;
  int CaptionRow = 10;  // next row of column 2
  int ValueRow = 10;    // next row of column 3

  // What a control shows: the caption of a label, tab sheet, group box or
  // check box, the text of an edit or of a list's chosen item.
  static String ShownText(const TControl& c);
  static String Text(const TControl* c) { return ShownText(*c); }

  // Bold title in column 2; both counters then stand on the next row.
  void SectionTitle(const String& title);
  // Plain title row; both counters then stand on the next row.
  void BlockTitle(const String& title);
  void Caption(const String& text);
  void Value(const String& text);
  // The body's pair of texts for a check box.
  String CheckText(const TCheckBox& box) const;

 private:
  const char* checkOn_;
  const char* checkOff_;
};

// From the row where the counters stand: all captions, then all values.
void WriteProtocolItems(ProtocolRun& run, std::span<const ProtocolItem> items);
// A bold title (the caption of the tab sheet) and its items.
void WriteProtocolSection(ProtocolRun& run, const TControl* titleSheet, std::span<const ProtocolItem> items);
// A plain title, then the boxes' captions and their texts.
void WriteProtocolBoxes(ProtocolRun& run, const ProtocolBoxes& boxes);

// Page operations by the names the page tables use (row, flag as they
// take them); a page not built leaves the call out.
void RunPageOperation(TPageHost& host, PageOp op, int row = -1, int flag = 0);

// The export command on the main window's menu item Excel1.
class TProtocolExport : public TMainPage {
 public:
  explicit TProtocolExport(TPageHost& host);
  void Excel1Click(TObject* Sender);
};

// The body of a variant: its rows, then (at the tail, before the save) what
// puts its pages back on the items their lists select.
struct ProtocolBody {
  int deviceType;
  void (*write)(ProtocolRun& run);
  void (*reshow)(TPageHost& host);
  const char* checkOn;
  const char* checkOff;
};
// The body of a variant code, or null when the variant has no protocol.
const ProtocolBody* FindProtocolBody(int deviceType);

// Bodies of the variants, one file each.
void WriteProtocolJ3(ProtocolRun& run);
void ReshowJ3(TPageHost& host);
void WriteProtocolJ7(ProtocolRun& run);
void WriteProtocolKPDN(ProtocolRun& run);
void WriteProtocolUX(ProtocolRun& run);
void WriteProtocolM5(ProtocolRun& run);
void ReshowM5(TPageHost& host);
void WriteProtocolM7(ProtocolRun& run);
void ReshowM7(TPageHost& host);
