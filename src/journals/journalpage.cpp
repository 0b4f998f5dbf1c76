/*
 * Builds the controls of the three journal tabs on the host window and turns their clicks into
 * journal reads that the host's worker runs. LoadJournal hands the host a command, a grid and a
 * completion callback, and that callback, JournalRead, hides the status label and decides whether
 * export is allowed. Erase actions talk to the terminal directly, but only while the worker is
 * idle. Notifications that a terminal was opened or refreshed switch the fault journal's export
 * off for some variants.
 */
#include "journals/journalpage.h"

#include "app/modeltable.h"
#include "app/pagehost.h"
#include "app/placement.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/grids.h"

namespace {

// Placed beside the fault and event grids, which show the input and output bits as strings of '1'
// and '0'.
constexpr const char* InputsNote =
    "*- дискретные входы и выходы считаются с лево на право начиная с первого входа либо выхода";

TButton* LoadButton(TForm& f, TWinControl* sheet, const char* name, int left, int top) {
  // The load buttons are 150 by 25, so an export button at left 166 sits just to the right of one.
  TButton* b = PlaceCaptioned<TButton>(&f, sheet, name, "Загрузка журнала", left, top, 150, 25);
  b->Font()->SetStyle({fsBold});
  return b;
}

TLabel* StatusLabel(TForm& f, TWinControl* sheet, const char* name, int left, int top) {
  TLabel* l = PlaceLabel(&f, sheet, name, "Загрузка", left, top);
  l->Font()->SetStyle({fsBold});
  l->Font()->SetColor(clRed);
  // Hidden until LoadJournal starts a read; JournalRead hides it again.
  l->SetVisible(false);
  return l;
}

TButton* ExportButton(TForm& f, TWinControl* sheet, const char* name, int left, int top) {
  TButton* b = PlaceCaptioned<TButton>(&f, sheet, name, "Сохранить в файл", left, top, 150, 25);
  // Only JournalRead turns an export button on, after a read ends.
  b->SetEnabled(false);
  return b;
}

}  // namespace

TJournalPage::TJournalPage(TPageHost& host) : TMainPage(host) {
  TForm& f = host.Window();
  // Fault journal: buttons and note above the grid (it starts at 40 and
  // reaches the bottom of the page, so a note below it would be hidden).
  Reestr_Load = LoadButton(f, host.TabSheet(6), "Reestr_Load", 8, 8);
  SaveExcel = ExportButton(f, host.TabSheet(6), "SaveExcel", 166, 8);
  Reestr_Load_L = StatusLabel(f, host.TabSheet(6), "Reestr_Load_L", 330, 13);
  JournalNote = PlaceLabel(&f, host.TabSheet(6), "JournalNote", InputsNote, 420, 13);

  // Event journal: the grid fills the top 400 pixels.
  EventNote = PlaceLabel(&f, host.TabSheet(11), "EventNote", InputsNote, 8, 404);
  Reestr_Sb_Load = LoadButton(f, host.TabSheet(11), "Reestr_Sb_Load", 8, 424);
  SaveExcel_Sb = ExportButton(f, host.TabSheet(11), "SaveExcel_Sb", 166, 424);
  Reestr_Load_SB_L = StatusLabel(f, host.TabSheet(11), "Reestr_Load_SB_L", 330, 429);

  // Tap-changer switching journal.
  Reestr_RPN_Load = LoadButton(f, host.TabSheet(14), "Reestr_RPN_Load", 8, 8);
  SaveExcel_RPN = ExportButton(f, host.TabSheet(14), "SaveExcel_RPN", 166, 8);
  Reestr_RPN_Load_L = StatusLabel(f, host.TabSheet(14), "Reestr_RPN_Load_L", 330, 13);

  Reestr_Load->OnClick = [this](TObject* s) { Reestr_LoadClick(s); };
  Reestr_Sb_Load->OnClick = [this](TObject* s) { Reestr_Sb_LoadClick(s); };
  Reestr_RPN_Load->OnClick = [this](TObject* s) { Reestr_RPN_LoadClick(s); };

  // Its handler only disables the timer, so it fires at most once per enabling.
  Timer5 = new TTimer(&f);
  Timer5->SetName("Timer5");
  Timer5->SetEnabled(false);
  Timer5->SetInterval(10);
  Timer5->OnTimer = [this](TObject* s) { Timer5Timer(s); };

  // The erase actions are bound through the host, not to controls on these tabs; EraseJournal gets
  // 2 for Evens, 1 for Alam and 3 for Osc.
  host.SetAction(HostAction::Evens_Erase, [this](TObject* s) { Evens_EraseClick(s); });
  host.SetAction(HostAction::Alam_Erase, [this](TObject* s) { Alam_EraseClick(s); });
  host.SetAction(HostAction::Osc_Erase, [this](TObject* s) { Osc_EraseClick(s); });
}

void TJournalPage::Reestr_LoadClick(TObject*) {
  LoadJournal(ReadFaultJournalCommand, Host.Grid(HostGrid::Reestr), Reestr_Load_L, SaveExcel);
}

void TJournalPage::Reestr_Sb_LoadClick(TObject*) {
  LoadJournal(ReadEventJournalCommand, Host.Grid(HostGrid::ReestrSb), Reestr_Load_SB_L, SaveExcel_Sb);
}

void TJournalPage::Reestr_RPN_LoadClick(TObject*) {
  LoadJournal(ReadOltcJournalCommand, Host.Grid(HostGrid::Reestr_RPN), Reestr_RPN_Load_L, SaveExcel_RPN);
}

void TJournalPage::LoadJournal(int command, TStringGrid* grid, TLabel* status, TButton* exportButton) {
  // Capturing the command, label and button lets one JournalRead serve all three journals.
  const auto done = [this, command, status, exportButton](bool whole, int rows) {
    JournalRead(command, whole, rows, status, exportButton);
  };
  // If the host refuses the job, the label and button keep their previous state.
  if (!Host.StartJournalJob(command, grid, done)) return;
  // No export of a grid the worker is filling.
  exportButton->SetEnabled(false);
  status->SetVisible(true);
}

// For example, a fault read that ends with whole false after 40 rows leaves export off, while a
// switching journal read that hit a link fault still turns it on.
void TJournalPage::JournalRead(int command, bool whole, int rows, TLabel* status, TButton* exportButton) {
  // The fault journal is offered only when every record was read; the event
  // and switching journals after any outcome.
  exportButton->SetEnabled(command != ReadFaultJournalCommand || (whole && rows > 0));
  status->SetVisible(false);
}

void TJournalPage::Timer5Timer(TObject*) { Timer5->SetEnabled(false); }

void TJournalPage::Evens_EraseClick(TObject*) { EraseJournal(2); }
void TJournalPage::Alam_EraseClick(TObject*) { EraseJournal(1); }
void TJournalPage::Osc_EraseClick(TObject*) { EraseJournal(3); }

void TJournalPage::EraseJournal(uint16_t journal) {
  // Nothing is erased without an opened terminal or during emulation.
  if (!Host.Terminal() || Host.Emulating()) return;
  // The port belongs to the worker while it runs a command.
  if (Host.WorkerBusy()) Host.WaitForWorker(40);
  // If the worker is still busy after waiting 40, the erase is skipped without any message.
  if (Host.WorkerBusy()) return;
  // A negative result means no reply: auto-update is set to state 0, the message is shown, and
  // then auto-update is switched off.
  if (Host.Terminal()->EraseJournal(journal) < 0) {
    Host.SetAutoUpdateState(0);
    Application->MessageBox("Терминал не отвечает", "", MB_OK);
    Host.AutoUpdateOff();
  }
}

void TJournalPage::OnTerminalOpened(const TerminalOpened& t) {
  const int type = t.Type;
  // Only a first real open, neither emulated nor a refresh, of M5, MN5, M57 or J3 turns the fault
  // export off.
  if (!t.Emulated && !t.Refreshed && (type == DevM5 || type == DevMN5 || type == DevM57 || type == DevJ3))
    SaveExcel->SetEnabled(false);
}

void TJournalPage::OnRefreshDone(const RefreshDone& r) {
  if (r.Type == DevVT22 || r.Type == DevVT21) SaveExcel->SetEnabled(false);
}
