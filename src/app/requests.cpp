// Page requests and completion: what selecting a tab starts (PageRequestTable)
// and what the completion of a page command refills (PageRefreshTable), by
// the handlers and lists the pages register.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "app/savegate.h"
#include "link/thread.h"
#include "vcl/dialogs.h"

namespace {

// Request of a page: the handler of the page that owns it; until that page
// registers it, the plain read of its command (-1: nothing).
struct PageRequestRow {
  int page;
  PageOp handler;
  int command;
  bool stopBusyTimer;
};

constexpr PageRequestRow PageRequestTable[] = {
    {2, PageOp::RequestConfRead, PollConfigCommand, true},
    {3, PageOp::ListBox1Click, PollGroup1Command, true},
    {4, PageOp::ListBox2Click, PollGroup2Command, true},
    {5, PageOp::RequestJ7Config, PollJ7ConfigCommand, true},
    {6, PageOp::RequestJ7Group1, PollJ7Group1Command, true},
    {7, PageOp::RequestJ7Group2, PollJ7Group2Command, true},
    {8, PageOp::RequestKPDNConfig, PollKpdnConfigCommand, true},
    {9, PageOp::RequestKPDNSettings, PollKpdnSettingsCommand, true},
    {10, PageOp::MN5_ConfBoxClick, PollMN5ConfigCommand, false},
    {11, PageOp::MN5ListBoxClick, PollMN5Group1Command, true},
    {12, PageOp::MN5ListBox_2Click, PollMN5Group2Command, true},
    {13, PageOp::MN5_ConfBoxClick, PollMN5ConfigCommand, false},
    {14, PageOp::MN5ListBoxClick, PollMN5Group1Command, true},
    {15, PageOp::RequestUXConfig, PollUXPageCommand, true},
    {19, PageOp::RequestOscSettings, PollOscSettingsCommand, true},
    {20, PageOp::RequestTechnical, PollTechnicalCommand, true},
    {21, PageOp::RequestVT21Settings, PollVT21SettingsCommand, true},
};

constexpr uint16_t AnyCode = 0xFFFF;
constexpr uint16_t Codes(std::initializer_list<int> codes) {
  uint16_t m = 0;
  for (int c : codes) m = static_cast<uint16_t>(m | 1u << c);
  return m;
}

// Every row of the active page whose codes hold DeviceType runs, in order.
// list: the list box whose item index is the filler's row (none: the row is
// -1; nothing selected: not called); repaint: a list repainted after the
// fillers.
constexpr std::optional<PageList> NoList;

struct PageRefreshRow {
  int page;
  uint16_t codes;
  std::optional<PageOp> filler;
  std::optional<PageList> list;
  int flag;
  std::optional<PageList> repaint;
};

constexpr PageRefreshRow PageRefreshTable[] = {
    {2, AnyCode, PageOp::ShowConf, NoList, 0, NoList},
    {3, Codes({0, 1, 3}), PageOp::ShowGroup1Stage, PageList::Group1, 0, NoList},
    {3, Codes({2}), PageOp::ShowJ3Group, PageList::Group1, 0, NoList},
    {4, Codes({0, 1, 3}), PageOp::ShowGroup2Stage, PageList::Group2, 0, NoList},
    {4, Codes({2}), PageOp::ShowJ3Group, PageList::Group2, 1, NoList},
    {4, AnyCode, std::nullopt, NoList, 0, PageList::Group2},
    {5, AnyCode, PageOp::ShowJ7Config, NoList, 0, NoList},
    {6, AnyCode, PageOp::ShowJ7Group1, NoList, 0, NoList},
    {7, AnyCode, PageOp::ShowJ7Group2, NoList, 0, NoList},
    {8, AnyCode, PageOp::ShowKPDNConfig, NoList, 0, NoList},
    {9, AnyCode, PageOp::ShowKPDNSettings, NoList, 0, NoList},
    {10, Codes({10}), PageOp::ShowFR5Config, NoList, 0, NoList},
    {10, static_cast<uint16_t>(AnyCode & ~Codes({10})), PageOp::ShowMN5Config, NoList, 0, NoList},
    {11, AnyCode, PageOp::MN5ListBoxMacke, PageList::MN5Group1, 0, NoList},
    {12, AnyCode, PageOp::MN5ListBox_2Macke, PageList::MN5Group2, 0, NoList},
    {13, AnyCode, PageOp::ShowM57Config, NoList, 0, NoList},
    {14, AnyCode, PageOp::M57ListBoxMacke, PageList::M57Group, 0, NoList},
    {15, AnyCode, PageOp::ShowUXConfig, NoList, 0, NoList},
    {19, AnyCode, PageOp::ShowOscSettings, NoList, 0, NoList},
    {20, AnyCode, PageOp::ShowTechnical, NoList, 0, NoList},
    {21, AnyCode, PageOp::ShowVT21Settings, NoList, 0, NoList},
};

constexpr int MeasurementPage = 1;
constexpr int ConnectionPage = 0;

}  // namespace

std::vector<PageOp> PageTableOperations() {
  std::vector<PageOp> ops;
  for (const PageRequestRow& row : PageRequestTable) ops.push_back(row.handler);
  for (const PageRefreshRow& row : PageRefreshTable)
    if (row.filler) ops.push_back(*row.filler);
  return ops;
}

std::vector<PageList> PageTableLists() {
  std::vector<PageList> lists;
  for (const PageRefreshRow& row : PageRefreshTable)
    for (const std::optional<PageList>& l : {row.list, row.repaint})
      if (l) lists.push_back(*l);
  return lists;
}

void TForm1::PageControl1Change(TObject*) {
  Timer1->SetEnabled(false);
  const int page = PageControl1->ActivePageIndex();
  if (page == MeasurementPage) {
    if (StartRequest) StartRequest(Timer8, PollMeasurementsCommand);
    Timer1->SetEnabled(true);
    return;
  }
  for (const PageRequestRow& row : PageRequestTable) {
    if (row.page != page) continue;
    if (const PageHandler* h = FindPageHandler(row.handler)) {
      (*h)(-1, 0);
    } else if (page == 2 && EmulationMode) {
      // The configuration page fills itself at once in emulation.
      if (const PageHandler* show = FindPageHandler(PageOp::ShowConf)) (*show)(-1, 0);
    } else if (page == 2) {
      // Its read does not look at the port.
      if (StartRequest) StartRequest(Timer8, row.command);
    } else {
      RequestPageRead(*this, row.command, row.stopBusyTimer);
    }
    return;
  }
}

void TForm1::Timer7Timer(TObject*) {
  Timer4->SetEnabled(false);
  if (AutoUpdate == 0) Auto->SetCaption("Автообновление");
  Data_Input->SetVisible(false);
  Timer7->SetEnabled(false);
  Timer2->SetEnabled(false);
  PaintBox4->SetVisible(false);
  // A full read or clock write that failed says so now, and leaves nothing
  // for a later command to report.
  ReportPendingError();
  ShowSettingsFileMenus(*this);
  if (RefreshDevice) RefreshDevice();
}

void TForm1::ReportPendingError() {
  ShowCommandError(ThreadError.exchange(0));
}

void TForm1::Timer8Timer(TObject*) {
  Timer4->SetEnabled(false);
  if (AutoUpdate == 0) Auto->SetCaption("Автообновление");
  Data_Input->SetVisible(false);
  Timer2->SetEnabled(false);
  PaintBox4->SetVisible(false);
  Timer8->SetEnabled(false);
  FinishJournalJob(LinkHost);

  ReportPendingError();

  const int page = PageControl1->ActivePageIndex();
  if (page == ConnectionPage) {
    if (RefreshDevice) RefreshDevice();
    if (InputOutput) InputOutput();
    return;
  }
  if (page == MeasurementPage) {
    if (InputOutput) InputOutput();
    return;
  }
  for (const PageRefreshRow& row : PageRefreshTable) {
    if (row.page != page || DeviceType < 0 || DeviceType > 15 || !(row.codes & (1u << DeviceType)))
      continue;
    if (row.filler) {
      int index = -1;
      if (row.list) {
        // Nothing selected: the filler would read outside the image.
        TListBox* list = FindPageList(*row.list);
        index = list ? list->ItemIndex() : -1;
        if (index < 0) continue;
      }
      if (const PageHandler* h = FindPageHandler(*row.filler))
        (*h)(index, row.flag);
      else
        vcl::LookupMissed("page operation " + std::to_string(static_cast<int>(*row.filler)));
    }
    if (row.repaint)
      if (TListBox* list = FindPageList(*row.repaint)) list->Repaint();
  }
}
