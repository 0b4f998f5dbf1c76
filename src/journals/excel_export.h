#pragma once
// The spreadsheet exports of the three journal pages: the grid as the user
// sees it under a header that names the open terminal.
#include "app/page.h"

class TPageHost;

void SaveExcelClick(TPageHost& f);      // fault journal, Reestr
void SaveExcel_SbClick(TPageHost& f);   // event journal, ReestrSb
void SaveExcel_RPNClick(TPageHost& f);  // tap-changer journal, Reestr_RPN

// Sets the OnClick of the journal pages' export buttons (registered after
// the journal page, which creates them).
class TJournalExports : public TMainPage {
 public:
  explicit TJournalExports(TPageHost& host);
};
