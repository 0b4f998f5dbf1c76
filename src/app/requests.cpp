// Page requests and completion: what selecting a tab starts (PageRequestTable)
// and what the completion of a page command refills (PageRefreshTable).
#include <cstdint>
#include <vector>

#include "app/mainform.h"
#include "app/pagerequest.h"
#include "app/savegate.h"
#include "link/thread.h"
#include "vcl/dialogs.h"

namespace {

// Request of a page: the named handler of the page that owns it; until that
// page registers it, the plain read of its command (-1: nothing).
struct PageRequestRow {
  int page;
  const char* handler;
  int command;
  bool stopBusyTimer;
};

constexpr PageRequestRow PageRequestTable[] = {
    {2, "RequestConfRead", PollConfigCommand, true},
    {3, "ListBox1Click", PollGroup1Command, true},
    {4, "ListBox2Click", PollGroup2Command, true},
    {5, "RequestJ7Config", PollJ7ConfigCommand, true},
    {6, "RequestJ7Group1", PollJ7Group1Command, true},
    {7, "RequestJ7Group2", PollJ7Group2Command, true},
    {8, "RequestKPDNConfig", PollKpdnConfigCommand, true},
    {9, "RequestKPDNSettings", PollKpdnSettingsCommand, true},
    {10, "MN5_ConfBoxClick", PollMN5ConfigCommand, false},
    {11, "MN5ListBoxClick", PollMN5Group1Command, true},
    {12, "MN5ListBox_2Click", PollMN5Group2Command, true},
    {13, "MN5_ConfBoxClick", PollMN5ConfigCommand, false},
    {14, "MN5ListBoxClick", PollMN5Group1Command, true},
    {15, "RequestUXConfig", PollUXPageCommand, true},
    {19, "RequestOscSettings", PollOscSettingsCommand, true},
    {20, "RequestTechnical", PollTechnicalCommand, true},
    {21, "RequestVT21Settings", PollVT21SettingsCommand, true},
};

constexpr uint16_t AnyCode = 0xFFFF;
constexpr uint16_t Codes(std::initializer_list<int> codes) {
  uint16_t m = 0;
  for (int c : codes) m = static_cast<uint16_t>(m | 1u << c);
  return m;
}

// Every row of the active page whose codes hold DeviceType runs, in order.
// list: the list box whose item index is the filler's row (-1: not called);
// repaint: a control repainted after the fillers.
struct PageRefreshRow {
  int page;
  uint16_t codes;
  const char* filler;
  const char* list;
  int flag;
  const char* repaint;
};

constexpr PageRefreshRow PageRefreshTable[] = {
    {2, AnyCode, "ShowConf", nullptr, 0, nullptr},
    {3, Codes({0, 1, 3}), "ShowGroup1Stage", "ListBox1", 0, nullptr},
    {3, Codes({2}), "ShowJ3Group", "ListBox1", 0, nullptr},
    {4, Codes({0, 1, 3}), "ShowGroup2Stage", "ListBox2", 0, nullptr},
    {4, Codes({2}), "ShowJ3Group", "ListBox2", 1, nullptr},
    {4, AnyCode, nullptr, nullptr, 0, "ListBox2"},
    {5, AnyCode, "ShowJ7Config", nullptr, 0, nullptr},
    {6, AnyCode, "ShowJ7Group1", nullptr, 0, nullptr},
    {7, AnyCode, "ShowJ7Group2", nullptr, 0, nullptr},
    {8, AnyCode, "ShowKPDNConfig", nullptr, 0, nullptr},
    {9, AnyCode, "ShowKPDNSettings", nullptr, 0, nullptr},
    {10, Codes({10}), "ShowFR5Config", nullptr, 0, nullptr},
    {10, static_cast<uint16_t>(AnyCode & ~Codes({10})), "ShowMN5Config", nullptr, 0, nullptr},
    {11, AnyCode, "MN5ListBoxMacke", "MN5ListBox", 0, nullptr},
    {12, AnyCode, "MN5ListBox_2Macke", "MN5ListBox_2", 0, nullptr},
    {13, AnyCode, "ShowM57Config", nullptr, 0, nullptr},
    {14, AnyCode, "M57ListBoxMacke", "M57ListBox", 0, nullptr},
    {15, AnyCode, "ShowUXConfig", nullptr, 0, nullptr},
    {19, AnyCode, "ShowOscSettings", nullptr, 0, nullptr},
    {20, AnyCode, "ShowTechnical", nullptr, 0, nullptr},
    {21, AnyCode, "ShowVT21Settings", nullptr, 0, nullptr},
};

constexpr int MeasurementPage = 1;
constexpr int ConnectionPage = 0;

}  // namespace

std::vector<String> PageTableOperations() {
  std::vector<String> names;
  for (const PageRequestRow& row : PageRequestTable) names.push_back(row.handler);
  for (const PageRefreshRow& row : PageRefreshTable)
    if (row.filler) names.push_back(row.filler);
  return names;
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
      if (const PageHandler* show = FindPageHandler("ShowConf")) (*show)(-1, 0);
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

bool TForm1::ReportPendingError() {
  const int error = ThreadError;
  if (error == 0) return false;
  Application->MessageBox(error == 1 ? "Терминал не отвечает" : "Ошибка СОМ порта", "", MB_OK);
  ThreadError = 0;
  return true;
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
        auto* list = Find<TListBox>(row.list);
        index = list ? list->ItemIndex() : -1;
        if (index < 0) continue;
      }
      if (const PageHandler* h = FindPageHandler(row.filler))
        (*h)(index, row.flag);
      else
        vcl::LookupMissed(row.filler);
    }
    if (row.repaint)
      if (auto* c = Find<TControl>(row.repaint)) c->Repaint();
  }
}
