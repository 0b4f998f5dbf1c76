#pragma once
// What a page may ask of the main window: the open terminal, starting a
// request, a journal job or a write, the write queue, the page tables, the
// tab sheet it builds on and the other pages. The main window implements it;
// a page holds a TPageHost& and never the window itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/page.h"

class TForm;
class TObject;
class TTabSheet;
class TPageControl;
class TStringGrid;
class TListBox;
class TLabel;
class TProgressBar;
class TTimer;
class TMenuItem;
class TBitmap;
class TSaveDialog;
namespace automation {
class Variant;
}
class TMODBUS;
struct TLinkHost;

// The grids the window creates and writes the headers of at start-up.
enum class HostGrid { Reestr, ReestrSb, Reestr_RPN, Oscillog };
// The window's menu items and buttons whose work a page does: settings file
// load (N5) and save (N6), protocol export (Excel1), the journal erase
// buttons of the technical page. The window switches them on and off.
enum class HostAction { N5, N6, Excel1, Evens_Erase, Alam_Erase, Osc_Erase };

class TPageHost {
 public:
  virtual ~TPageHost() = default;

  // The window: owner of the pages' controls, parent of their dialogs.
  virtual TForm& Window() = 0;
  // The tab sheet named "TabSheet<number>", and the page control.
  virtual TTabSheet* TabSheet(int number) const = 0;
  virtual TPageControl* Tabs() const = 0;
  virtual TStringGrid* Grid(HostGrid grid) const = 0;
  virtual void SetAction(HostAction item, std::function<void(TObject*)> action) = 0;

  // The open terminal: null before the first opening.
  virtual TMODBUS* Terminal() const = 0;
  virtual int TerminalType() const = 0;
  virtual bool Emulating() const = 0;

  // Auto-update: a command clears it while it runs and restores it after.
  virtual uint8_t AutoUpdateState() const = 0;
  virtual void SetAutoUpdateState(uint8_t on) = 0;
  // Auto-update off as the user sees it (the button's caption too).
  virtual void AutoUpdateOff() = 0;

  // The password dialog (not in emulation); false when refused.
  virtual bool AcceptPassword() = 0;
  virtual bool PasswordEntered() const = 0;
  // The dialog that sets a new password.
  virtual void NewPassword() = 0;

  // The link as the launchers see it, and waiting for the worker thread
  // (false: the wait gave up, start nothing).
  virtual TLinkHost& Link() = 0;
  virtual bool WaitForIdleWorker() = 0;
  virtual bool WorkerBusy() const = 0;
  // The wait dialog while the worker runs, closing after maxLooks.
  virtual void WaitForWorker(int maxLooks) = 0;

  // A page's read request with the page completion (app/pagerequest.h).
  virtual void ReadPage(int command, bool stopBusyTimer) = 0;
  void ReadPage(int command) { ReadPage(command, true); }
  // The same command started straight away (the caller has checked the port).
  virtual void StartPageRequest(int command) = 0;
  // A journal or list read; done gets its outcome (false: nothing started).
  virtual bool StartJournalJob(int command, TStringGrid* grid,
                               std::function<void(bool whole, int rows)> done) = 0;

  // The write queue: a register write queued (false when full), the queue
  // written with the page completion and nextCommand after it, loaded with a
  // progress bar and its own completion, or discarded.
  virtual bool QueueWrite(uint16_t reg, uint16_t value) = 0;
  virtual int QueuedWrites() const = 0;
  // Drops the writes queued after the first count.
  virtual void KeepQueuedWrites(int count) = 0;
  virtual void DiscardWriteQueue() = 0;
  virtual void StartQueuedWrite(TLabel* status, int nextCommand) = 0;
  virtual void StartQueuedLoad(TTimer* done, TProgressBar* progress) = 0;
  // A block of count words from reg, written by the worker with the full
  // read's completion and nextCommand after it. block stays alive until then.
  virtual void StartBlockWrite(uint16_t reg, const uint16_t* block, int count, TLabel* status,
                               int nextCommand) = 0;
  // The worker's error code of the last job, taken (cleared).
  virtual int TakeWorkerError() = 0;
  // The full read's completion: the pages redisplayed from the image, owed
  // until it has run (a command started meanwhile waits for it).
  virtual void CompleteFullRead() = 0;
  // The status label of the top panel.
  virtual TLabel* StatusLabel() const = 0;

  // "Обновить".
  virtual void RefreshNow() = 0;
  // The measurement page's redraw from the register image, run by the window.
  virtual void SetInputOutput(std::function<void()> redraw) = 0;

  // Page requests and fillers, and the list boxes the fillers show.
  using PageHandler = std::function<void(int row, int flag)>;
  virtual void SetPageHandler(PageOp op, PageHandler handler) = 0;
  virtual const PageHandler* FindPageHandler(PageOp op) const = 0;
  virtual void SetPageList(PageList list, TListBox* box) = 0;
  virtual TListBox* FindPageList(PageList list) const = 0;

  // Shared with the window: the group the refresh keeps in step (1 or 2), and
  // the vector diagram pictures loaded at start-up (1 or 2).
  virtual int SyncedSettingGroup() const = 0;
  virtual void SetSyncedSettingGroup(int group) = 0;
  virtual TBitmap* VectorPicture(int n) const = 0;
  // J3: the voltage limits of its class (100 V or 220 V) as the opening set them.
  virtual double J3VoltageLimit(int i) const = 0;
  // What the measurement page last drew of the telecontrol word and of the
  // relays; the opening's steps set them so that all is drawn again.
  virtual uint16_t& LastTelecontrol() = 0;
  virtual int& LastRelays() = 0;

  // A spreadsheet export while it runs: the application, the workbook it
  // added and that workbook's sheet 1; and the save dialog exports share.
  virtual automation::Variant& ExportApp() = 0;
  virtual automation::Variant& ExportBook() = 0;
  virtual automation::Variant& ExportSheet() = 0;
  virtual TSaveDialog* ExportDialog() const = 0;

  // The pages, in registration order.
  virtual const std::vector<std::unique_ptr<TMainPage>>& Pages() const = 0;
  template <class P>
  P* Page() const {
    for (const auto& p : Pages())
      if (auto* q = dynamic_cast<P*>(p.get())) return q;
    return nullptr;
  }
};
