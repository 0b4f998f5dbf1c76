#pragma once
// The settings protocol: the pages of the open (or emulated) terminal copied
// into sheet 1 of a new workbook, captions in column 2 and values in column
// 3 from row 10 on, under a header with the terminal's identity.
#include <span>
#include <unordered_map>

#include "app/page.h"
#include "platform/text.h"

class TControl;
class TCheckBox;
class TObject;

// One export, from the dialog to the release of the workbook: the row
// counters and the body's check-box texts. Nothing outlives it.
class ProtocolRun {
 public:
  ProtocolRun(TForm1& form, const char* checkOn, const char* checkOff)
      : F(form), checkOn_(checkOn), checkOff_(checkOff) {
    found_.reserve(2048);  // the largest body reads about 1,500 controls
  }

  TForm1& F;
  int CaptionRow = 10;  // next row of column 2
  int ValueRow = 10;    // next row of column 3

  // A control of the window by name. A name no control has is a fault of
  // the body's table: it throws, and the export ends with its text.
  TControl& Control(const char* name) const;
  // What a control shows: the caption of a label, tab sheet, group box or
  // check box, the text of an edit or of a list's chosen item.
  String Text(const char* name) const { return ShownText(Control(name)); }
  static String ShownText(const TControl& c);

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
  // Controls found so far: the group pages read the same names per function.
  mutable std::unordered_map<String, TControl*> found_;
};

// One row of a body: caption control, value control, and whether the value
// cell gets the text format again just before its value.
struct ProtocolItem {
  const char* caption;
  const char* value;
  bool textFormat = false;
};

// From the row where the counters stand: all captions, then all values.
void WriteProtocolItems(ProtocolRun& run, std::span<const ProtocolItem> items);
// A bold title (the caption of the tab sheet named) and its items.
void WriteProtocolSection(ProtocolRun& run, const char* titleSheet, std::span<const ProtocolItem> items);

// Page operations by the names the page tables use (row, flag as they
// take them); a page not built leaves the call out.
void RunPageOperation(TForm1& form, PageOp op, int row = -1, int flag = 0);

// The export command on the main window's menu item Excel1.
class TProtocolExport : public TMainPage {
 public:
  explicit TProtocolExport(TForm1& main);
  void Excel1Click(TObject* Sender);
};

// The body of a variant: its rows, then (at the tail, before the save) what
// puts its pages back on the items their lists select.
struct ProtocolBody {
  int deviceType;
  void (*write)(ProtocolRun& run);
  void (*reshow)(TForm1& form);
  const char* checkOn;
  const char* checkOff;
};
// The body of a variant code, or null when the variant has no protocol.
const ProtocolBody* FindProtocolBody(int deviceType);

// Bodies of the variants, one file each.
void WriteProtocolJ3(ProtocolRun& run);
void ReshowJ3(TForm1& form);
void WriteProtocolJ7(ProtocolRun& run);
void WriteProtocolKPDN(ProtocolRun& run);
void WriteProtocolUX(ProtocolRun& run);
void WriteProtocolM5(ProtocolRun& run);
void ReshowM5(TForm1& form);
void WriteProtocolM7(ProtocolRun& run);
void ReshowM7(TForm1& form);
