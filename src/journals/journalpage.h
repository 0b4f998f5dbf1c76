#pragma once
// The journal pages: the fault journal (TabSheet6), the event journal
// (TabSheet11) and the tap-changer switching journal (TabSheet14). The page
// adds the load buttons, status labels, export buttons and notes to the grids
// that the main window creates, starts the journal commands (18, 19, 20) and
// decides from their outcome whether a journal is offered for export. The
// export buttons' OnClick handlers belong to the spreadsheet exports.
#include "app/page.h"

class TButton;
class TLabel;
class TStringGrid;
class TObject;
class TTimer;

class TJournalPage : public TMainPage {
 public:
  explicit TJournalPage(TPageHost& host);

  TButton *Reestr_Load, *Reestr_Sb_Load, *Reestr_RPN_Load;
  TLabel *Reestr_Load_L, *Reestr_Load_SB_L, *Reestr_RPN_Load_L;
  TButton *SaveExcel, *SaveExcel_Sb, *SaveExcel_RPN;

  // The fault journal's export waits for a read of the opened terminal's journal.
  void OnTerminalOpened(const TerminalOpened& t) override;
  void OnRefreshDone(const RefreshDone& r) override;
  TLabel *JournalNote, *EventNote;  // the note on the input and output columns
  TTimer* Timer5;

  void Reestr_LoadClick(TObject* Sender);
  void Reestr_Sb_LoadClick(TObject* Sender);
  void Reestr_RPN_LoadClick(TObject* Sender);
  void Timer5Timer(TObject* Sender);

  // Erase handlers of the technical page's invisible buttons.
  void Evens_EraseClick(TObject* Sender);
  void Alam_EraseClick(TObject* Sender);
  void Osc_EraseClick(TObject* Sender);

 private:
  void EraseJournal(uint16_t journal);
  // Starts a journal read; its status label shows and its export button is
  // off until JournalRead has the outcome.
  void LoadJournal(int command, TStringGrid* grid, TLabel* status, TButton* exportButton);
  void JournalRead(int command, bool whole, int rows, TLabel* status, TButton* exportButton);
};
