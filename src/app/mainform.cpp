/*
 * Builds the main window entirely in code. The constructor shows the splash, creates the menu, top
 * panel, the 22 tab sheets, the connection page, the journal grids and the timers, and then runs
 * FormCreate through DoCreate. FormCreate loads pictures and grid headers, opens the port, reads
 * section "f1" of settings.ini and hides the terminal tabs. Pages of a terminal family are built
 * later by BuildFamily and are kept in registration order. The port button, refresh, auto-update
 * and the 1000 ms tick all work on the shared flags AutoUpdate, ThreadBusy and ComPortOpen.
 */
#include "app/mainform.h"

#include <algorithm>
#include <clocale>

#include "app/dialogs.h"
#include "app/pagerequest.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "link/comport.h"
#include "link/comui.h"
#include "link/modbus.h"
#include "link/portdialog.h"
#include "vcl/dialogs.h"
#include "vcl/inifiles.h"

TForm1* Form1 = nullptr;

const char* const SettingsIniName = "settings.ini";

namespace {

// VCL component name and tab caption of one sheet.
struct SheetDef {
  const char* name;
  const char* caption;
};

// By page index: hidden sheets keep theirs.
constexpr SheetDef kSheets[MainPageCount] = {
    {"TabSheet1", "Связь с устройством"},
    {"TabSheet2", "Измерения и Контроль"},
    {"TabSheet3", "Конфигурация"},
    {"TabSheet4", "1-я Группа уставок"},
    {"TabSheet5", "2-я группа уставок"},
    {"TabSheet13", "Конфигурация"},
    {"TabSheet8", "1-я Группа уставок 1U"},
    {"TabSheet9", "2-я группа уставок 2U"},
    {"TabSheet15", "Конфигурация"},
    {"TabSheet16", "Уставки"},
    {"TabSheet17", "Конфигурация"},
    {"TabSheet18", "1-я Группа уставок"},
    {"TabSheet19", "2-я Группа уставок"},
    {"TabSheet20", "Конфигурация"},
    {"TabSheet21", "Уставки"},
    {"TabSheet22", "Конфигурация и уставки"},
    {"TabSheet6", "Журнал аварий"},
    {"TabSheet11", "Журнал событий"},
    {"TabSheet14", "Журнал переключений РПН"},
    {"TabSheet7", "Осциллогаф"},
    {"TabSheet10", "Техническая"},
    {"TabSheet12", "Уставки"},
};

// 16 headers, one for each of Reestr's 16 columns set in CreateJournalGrids.
constexpr const char* kReestrHeaders[] = {
    "N пп",  "Дата события", "Событие",  "Входы",    "Выходы",     "Ia. A",       "Ib. A", "Ic. A",
    "I0. A", "I2. A",        "Уст. Ток", "Уст. Вр.", "Реал.  Вр.", "Тип характ.", "Ктт",   "Ктт0",
};
// Four headers for ReestrSb's four columns.
constexpr const char* kReestrSbHeaders[] = {"N пп", "Дата события", "Название события",
                                            "Новое значение"};
// Two headers for Oscillog's two columns.
constexpr const char* kOscillogHeaders[] = {"Номер Осциллограммы", "Дата осциллограммы"};
// Three headers for the phone book's three columns.
constexpr const char* kPhoneHeaders[] = {"N пп", "Номер телефона", "Описание"};

// Tabs hidden at start-up, in this order.
constexpr const char* kHiddenAtStart[] = {
    "TabSheet2",  "TabSheet3",  "TabSheet4",  "TabSheet5",  "TabSheet6",  "TabSheet7",  "TabSheet10",
    "TabSheet9",  "TabSheet8",  "TabSheet13", "TabSheet14", "TabSheet15", "TabSheet16", "TabSheet17",
    "TabSheet18", "TabSheet19", "TabSheet11", "TabSheet12", "TabSheet20", "TabSheet21", "TabSheet22",
};

// Pictures loaded into the shared bitmaps, in start-up order.
constexpr const char* kSharedPictures[] = {
    "AVAR",    "PREAVAR",  "NORMA",        "LEDON",         "LEDOFF",     "INPUTON",
    "INPUTOFF", "RELEON",  "RELEOFF",      "TELE_OK_TRUE",  "TELE_OK_FALSE", "Blok_En",
    "Blok_Dis", "GRAFDTICR", "GRAFDTICR5", "GRAFDOSR",      "GRAFDOSRBBOL", "BEGIN_IPUT",
    "END_INPUT", "DIAGR",
};

// N comes from the array, so exactly the array's headers go into row 0, starting at column 0.
template <size_t N>
void SetHeaders(TStringGrid* grid, const char* const (&headers)[N]) {
  for (size_t c = 0; c < N; ++c) grid->SetCells(static_cast<int>(c), 0, headers[c]);
}

// The version as the general conversion writes it with the system's decimal
// separator (the program's own ',' is forced only after the caption).
String VersionWithSystemSeparator(double version) {
  // FloatToStr's text has each ',' replaced by the C locale's decimal point. For example, "1,5"
  // with a '.' locale becomes "1.5".
  String s = platform::FloatToStr(version);
  const std::lconv* lc = std::localeconv();
  // Falls back to '.' when localeconv gives no lconv or an empty decimal_point.
  const char sep = lc && lc->decimal_point && *lc->decimal_point ? *lc->decimal_point : '.';
  for (char& c : s)
    if (c == ',') c = sep;
  return s;
}

// "Regim_delay" is a decimal integer: the hex forms that StrToInt also takes
// ("$1", "0x1") are unreadable here.
int DecimalStrToInt(const String& text) {
  // Any character other than a digit, space, '+' or '-' throws before StrToInt sees the text. So
  // "$1" fails at '$' and "0x1" fails at 'x'.
  for (char c : text)
    if (c != ' ' && c != '+' && c != '-' && (c < '0' || c > '9'))
      throw platform::EConvertError("'" + text + "' не является допустимым целым числом");
  return platform::StrToInt(text);
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  // The global is set before anything else in start-up runs.
  Form1 = this;
  // The splash comes first and is gone before start-up goes on: nothing the
  // window holds is on screen meanwhile, so its controls are made after it.
  ShowSplash();
  RegisterProgramPictures();
  CreateSharedBitmaps();
  // The controls exist before DoCreate, because FormCreate uses the menu items, buttons, grids and
  // timers.
  CreateControls();
  // OnCreate is assigned just before DoCreate so that FormCreate runs once, with the controls in
  // place.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  // The about box and the overwrite confirmation, made once after the main
  // window and kept (with their state) until it closes.
  CreateStartupDialogs(this);
}

TForm1::~TForm1() {
  // The port-loss listener captures this window. It is removed first, so a later loss cannot reach
  // ShowPortClosed during destruction.
  SetPortLossListener(nullptr);
  SerialTrafficOff = 0;
  // The worker holds pointers into this window, so it is stopped before the pages and components
  // go.
  StopWorkerThread();
  // Pages first: their controls belong to this form.
  pages_.clear();
  DestroyComponents();
  delete Device;
  delete VectDiagrBitmap;
  delete VectDiagrBitmap_2;
  // Form1 is cleared only while it still names this window.
  if (Form1 == this) Form1 = nullptr;
}

// built_ grows to the registry's size with new entries false. Each registered page serving the
// type is attempted once. upper_bound on the sorted pageOrder_ gives the slot: with pageOrder_
// {0,5} and i=3, the page goes in at position 1 and pageOrder_ becomes {0,3,5}.
void TForm1::BuildFamily(int type) {
  const std::vector<RegisteredPage>& registered = RegisteredMainPages();
  built_.resize(registered.size(), false);
  std::vector<TMainPage*> added;
  for (size_t i = 0; i < registered.size(); ++i) {
    if (built_[i] || !registered[i].Serves(type)) continue;
    built_[i] = true;
    auto page = registered[i].Make(*this);
    // built_ is already true here, so a page whose Make gave null is never tried again.
    if (!page) continue;
    added.push_back(page.get());
    // The pages stay in registration order, whatever family came first.
    const auto at = std::upper_bound(pageOrder_.begin(), pageOrder_.end(), i);
    pages_.insert(pages_.begin() + (at - pageOrder_.begin()), std::move(page));
    pageOrder_.insert(at, i);
  }
  // ForgetTerminal runs only after all of this call's pages are inserted, and only on those pages.
  for (TMainPage* p : added) p->ForgetTerminal();
}

TTabSheet* TForm1::Sheet(int pageIndex) const {
  // Null for an index outside 0..21.
  return pageIndex >= 0 && pageIndex < MainPageCount ? sheets_[pageIndex] : nullptr;
}

void TForm1::CreateControls() {
  SetName("Form1");
  SetPosition(poDesigned);
  SetLeft(100);
  SetTop(1);
  CreateMenu();
  // The client area lies under the menu bar.
  SetClientWidth(1029);
  SetClientHeight(562);

  // The save dialog of every spreadsheet export: only the filter is set.
  SaveDialog2 = new TSaveDialog(this);
  SaveDialog2->SetName("SaveDialog2");
  SaveDialog2->SetFilter("Excel (*.xls,*.xlsx)|*.xls;*.xlsx");

  // Aligned to the top at 25 pixels high. PageControl1 begins at 25 below it.
  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 0, 0, 1029, 25);
  Panel1->SetAlign(alTop);
  Panel1->SetCaption("");

  // Every top-panel speed button sits at top 1, 23 pixels high, inside Panel1.
  const auto button = [this](const char* name, const char* caption, int left, int width) {
    return PlaceCaptioned<TSpeedButton>(this, Panel1, name, caption, left, 1, width, 23);
  };
  // SearchDev and SpeedButton1 have no caption and show only glyphs. The accessible names give
  // them a name. SearchDev's glyph comes from LoadPictures, and SpeedButton1's from SetComGlyph.
  SearchDev = button("SearchDev", "", 2, 25);
  SearchDev->SetAccessibleName("Поиск устройств");
  SpeedButton1 = button("SpeedButton1", "", 29, 25);
  SpeedButton1->SetAccessibleName("Открыть порт");
  SpeedButton1->SetShowHint(false);
  Emul_Worck = button("Emul_Worck", "Эмуляция", 58, 110);
  Emul_Worck->Font()->SetColor(clGreen);
  SpeedButton11 = button("SpeedButton11", "Обновить", 170, 90);
  SpeedButton11->SetEnabled(false);
  Auto = button("Auto", "Автообновление", 262, 160);
  Auto->SetEnabled(false);
  Zattr = button("Zattr", "Обычный режим", 424, 130);

  PaintBox4 = PlaceControl<TPaintBox>(this, Panel1, "PaintBox4", 560, 1, 23, 23);
  // Paints nothing while BusyFrame is null, which holds until LoadPictures sets it.
  PaintBox4->OnPaint = [this](TObject*) {
    if (BusyFrame) PaintBox4->Canvas()->Draw(0, 0, BusyFrame);
  };

  // Hidden until needed. The link host shows it as its busy label.
  Data_Input = new TLabel(this);
  Data_Input->SetName("Data_Input");
  Data_Input->SetParent(Panel1);
  Data_Input->SetLeft(592);
  Data_Input->SetTop(5);
  Data_Input->Font()->SetColor(clRed);
  Data_Input->Font()->SetStyle({fsBold});
  Data_Input->SetCaption("Загрузка данных");
  Data_Input->SetVisible(false);

  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  SpeedButton1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
    SpeedButton1MouseMove(s, sh, x, y);
  };
  SpeedButton11->OnClick = [this](TObject* s) { SpeedButton11Click(s); };
  Auto->OnClick = [this](TObject* s) { AutoClick(s); };
  Zattr->OnClick = [this](TObject* s) { ZattrClick(s); };

  // No smaller than the whole top panel over a few rows of a page: a page
  // smaller than its controls scrolls.
  int panelRight = 0;
  // panelRight is the right edge of the widest child of Panel1. Adding 4 keeps a small margin, and
  // 300 is the smallest client height.
  for (int i = 0; i < Panel1->ControlCount(); ++i)
    panelRight = std::max(panelRight, Panel1->Controls(i)->BoundsRect().Right);
  SetMinClientSize(panelRight + 4, 300);

  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 0, 25, 1029, 537);
  PageControl1->SetAlign(alClient);
  // The sheets are created in kSheets order, so a sheet's page index is its position there.
  // sheets_ keeps them by that index.
  for (int i = 0; i < MainPageCount; ++i) {
    TTabSheet* t = new TTabSheet(this);
    t->SetName(kSheets[i].name);
    t->SetCaption(kSheets[i].caption);
    t->SetPageControl(PageControl1);
    sheets_[i] = t;
  }
  // The named pointers are resolved by component name, not by index. For example, kSheets[5] is
  // "TabSheet13", so TabSheet13 is sheets_[5] and TabSheet6 is sheets_[16].
  TTabSheet** named[] = {&TabSheet1,  &TabSheet2,  &TabSheet3,  &TabSheet4,  &TabSheet5,
                         &TabSheet6,  &TabSheet7,  &TabSheet8,  &TabSheet9,  &TabSheet10,
                         &TabSheet11, &TabSheet12, &TabSheet13, &TabSheet14, &TabSheet15,
                         &TabSheet16, &TabSheet17, &TabSheet18, &TabSheet19, &TabSheet20,
                         &TabSheet21, &TabSheet22};
  // kSheets holds each of TabSheet1..TabSheet22 exactly once, so every lookup finds its sheet.
  for (int n = 1; n <= MainPageCount; ++n)
    *named[n - 1] = Find<TTabSheet>("TabSheet" + std::to_string(n));
  // The connection sheet, "Связь с устройством", is shown first.
  PageControl1->SetActivePage(TabSheet1);

  CreateConnectionPage();
  CreateJournalGrids();
  CreateTechnicalPage();
  // The timers must exist before WireWorkerThread, which takes Timer2, Timer4 and Timer8 and
  // attaches handlers to Timer4, Timer7 and Timer8.
  CreateTimers();
  WireOpening();
  WireWorkerThread();
}

// Called before the client size is set, so that the size is measured under the menu bar.
void TForm1::CreateMenu() {
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  SetMenu(MainMenu1);
  // Each item is owned by the form and added under parent in call order, which is also the menu
  // order.
  const auto item = [this](TMenuItem* parent, const char* name, const char* caption) {
    TMenuItem* m = new TMenuItem(this);
    m->SetName(name);
    m->SetCaption(caption);
    parent->Add(m);
    return m;
  };
  N1 = item(MainMenu1->Items(), "N1", "&Программа");
  N5 = item(N1, "N5", "&Загрузка уставок в устройство");
  N6 = item(N1, "N6", "Сохранение уставок в &ПК");
  Excel1 = item(N1, "Excel1", "&Сохранение уставок в  Excel");
  N4 = item(N1, "N4", "&Выход");
  N2 = item(MainMenu1->Items(), "N2", "&Настройки");
  N3 = item(N2, "N3", "&Настройки порта");
  N7 = item(MainMenu1->Items(), "N7", "По&мощь");
  N8 = item(N7, "N8", "&О программе");
  N3->OnClick = [this](TObject* s) { N3Click(s); };
  N4->OnClick = [this](TObject* s) { N4Click(s); };
  N8->OnClick = [this](TObject* s) { N8Click(s); };
}

void TForm1::CreateConnectionPage() {
  const auto label = [this](TWinControl* parent, const char* name, const char* caption, int left,
                            int top) {
    return PlaceLabel(this, parent, name, caption, left, top);
  };
  const auto button = [this](TWinControl* parent, const char* name, const char* caption,
                             int left, int top, int width) {
    return PlaceCaptioned<TButton>(this, parent, name, caption, left, top, width, 25);
  };

  TreeView1 = PlaceControl<TTreeView>(this, TabSheet1, "TreeView1", 8, 8, 250, 490);
  TreeView1->SetReadOnly(true);

  Memo2 = PlaceControl<TMemo>(this, TabSheet1, "Memo2", 266, 8, 300, 490);
  TreeView1->SetAccessibleName("Найденные устройства");
  Memo2->SetAccessibleName("Журнал связи");
  Memo2->SetReadOnly(true);

  GroupBox5 = PlaceCaptioned<TGroupBox>(this, TabSheet1, "GroupBox5", "", 574, 8, 440, 490);
  ScanRangeLabel1 = label(GroupBox5, "ScanRangeLabel1", "Диапазон сканирования ", 12, 20);
  ScanRangeLabel2 = label(GroupBox5, "ScanRangeLabel2", "адресов от 1 до", 12, 42);
  NumAdrT = PlaceControl<TEdit>(this, GroupBox5, "NumAdrT", 130, 38, 50, 21);
  // The initial "1" is replaced by ReadSettingsF1 from "Number_bits", or by "60" when that read
  // fails.
  NumAdrT->SetText("1");

  // ReadSettingsF1 shows this modem group only when DelayMode is nonzero.
  CSDConnect_B = PlaceCaptioned<TGroupBox>(this, GroupBox5, "CSDConnect_B", "Связь по CSD через GSM модем",
                                          8, 70, 424, 410);
  PhoneCaption_L = label(CSDConnect_B, "PhoneCaption_L", "Телефон", 12, 22);
  CSDConnect_L = label(CSDConnect_B, "CSDConnect_L", "", 12, 40);
  CSDConnect_L->Font()->SetStyle({fsBold});
  NameCaption_L = label(CSDConnect_B, "NameCaption_L", "Название соединения", 200, 22);
  CSDName_L = label(CSDConnect_B, "CSDName_L", "", 200, 40);
  CSDName_L->Font()->SetStyle({fsBold});
  CSDConnectSave = button(CSDConnect_B, "CSDConnectSave", "Связь", 12, 64, 110);
  CSDConnectset = button(CSDConnect_B, "CSDConnectset", "Сброс соединения", 132, 64, 150);
  CSDConnectL = label(CSDConnect_B, "CSDConnectL", "", 12, 96);
  CSDConnectL->Font()->SetColor(clRed);
  CSDConnectL->Font()->SetStyle({fsBold});
  CSDConnectL->SetVisible(false);
  TelefonEdit = button(CSDConnect_B, "TelefonEdit", "Редактирование телефонов", 12, 118, 200);

  // Eleven rows are one header row plus phone entries 1..10, which ReadSettingsF1 numbers and
  // fills.
  TTelefonsNumber = PlaceControl<TStringGrid>(this, CSDConnect_B, "TTelefonsNumber", 12, 150, 400, 250);
  TTelefonsNumber->SetColCount(3);
  TTelefonsNumber->SetRowCount(11);
  TTelefonsNumber->SetFixedCols(1);
  TTelefonsNumber->SetFixedRows(1);
  TTelefonsNumber->SetDefaultRowHeight(20);
  TTelefonsNumber->SetColWidths(0, 40);
  TTelefonsNumber->SetColWidths(1, 160);
  TTelefonsNumber->SetColWidths(2, 180);
  TTelefonsNumber->SetAccessibleName("Телефонная книга");

  CSDConnectSave->OnClick = [this](TObject* s) { CSDConnectSaveClick(s); };
  CSDConnectset->OnClick = [this](TObject* s) { CSDConnectsetClick(s); };
  TelefonEdit->OnClick = [this](TObject* s) { TelefonEditClick(s); };
  TTelefonsNumber->OnDblClick = [this](TObject* s) { TTelefonsNumberDblClick(s); };
}

void TForm1::CreateJournalGrids() {
  // Each journal grid starts with a header row and one empty row, at 0,40 and 1021x460, unless
  // resized below.
  const auto grid = [this](TTabSheet* sheet, const char* name, int cols, int fixedCols) {
    TStringGrid* g = PlaceControl<TStringGrid>(this, sheet, name, 0, 40, 1021, 460);
    g->SetColCount(cols);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(fixedCols);
    return g;
  };
  Reestr = grid(TabSheet6, "Reestr", 16, 3);
  // Event journal: at the top of its page, across it, 400 high.
  ReestrSb = grid(TabSheet11, "ReestrSb", 4, 1);
  // The bounds are set before alTop, so the top-aligned grid keeps its 400-pixel height.
  ReestrSb->SetBounds(0, 0, 1021, 400);
  ReestrSb->SetAlign(alTop);
  // The four widths add up to 800 pixels.
  const int eventWidths[] = {90, 160, 282, 268};
  for (int c = 0; c < 4; ++c) ReestrSb->SetColWidths(c, eventWidths[c]);
  Oscillog = grid(TabSheet7, "Oscillog", 2, 1);
  Oscillog->SetBounds(0, 40, 400, 460);
  Oscillog->SetColWidths(0, 122);
  Oscillog->SetColWidths(1, 247);
  // 14 in the form; opening a J7 terminal writes 15 headers and sets 15.
  Reestr_RPN = grid(TabSheet14, "Reestr_RPN", 14, 1);
  // A read shows every value whole; the user can widen a column further.
  Reestr->SetAccessibleName("Журнал аварий");
  ReestrSb->SetAccessibleName("Журнал событий");
  Oscillog->SetAccessibleName("Осциллограммы");
  Reestr_RPN->SetAccessibleName("Журнал переключений");
  // All four journal grids widen their columns to fit the text they hold. goColSizing also lets
  // the user drag the column widths.
  for (TStringGrid* g : {Reestr, ReestrSb, Oscillog, Reestr_RPN}) {
    g->SetColumnsFollowText(true);
    TGridOptions o = g->Options();
    o << goColSizing;
    g->SetOptions(o);
  }
}

// Every timer starts disabled with its interval set. A nullptr handler here is replaced later in
// WireWorkerThread.
void TForm1::CreateTimers() {
  const auto timer = [this](const char* name, int interval, TNotifyEvent handler) {
    TTimer* t = new TTimer(this);
    t->SetName(name);
    t->SetEnabled(false);
    t->SetInterval(interval);
    t->OnTimer = std::move(handler);
    return t;
  };
  Timer1 = timer("Timer1", 1000, [this](TObject* s) { Timer1Timer(s); });
  Timer2 = timer("Timer2", 100, [this](TObject* s) { Timer2Timer(s); });
  Timer3 = timer("Timer3", 10, [this](TObject* s) { Timer3Timer(s); });
  Timer4 = timer("Timer4", 60000, nullptr);
  Timer7 = timer("Timer7", 10, nullptr);
  Timer8 = timer("Timer8", 10, nullptr);
}

void TForm1::ShowSplash() {
  // unique_ptr frees the splash as soon as ShowModal returns.
  std::unique_ptr<TForm3> splash(new TForm3(this));
  splash->ShowModal();
}

void TForm1::FormCreate(TObject*) {
  // The version text uses the system's decimal separator, as VersionWithSystemSeparator explains.
  SetCaption(String(ProgramCaption) + VersionWithSystemSeparator(ProgramVersion));
  // The program's title: the caption of message boxes that give none.
  Application->SetTitle(Caption());

  VectDiagrBitmap = new TBitmap();
  // A no-op when the thread already exists.
  CreateWorkerThread();
  VectDiagrBitmap_2 = new TBitmap();

  // The shared flags start cleared before the port is opened and the settings are read.
  SyncSettingGroup = 1;
  ThreadBusy = 0;
  ThreadError = 0;

  LoadPictures();
  WriteGridHeaders();

  AutoUpdate = 0;
  EmulationMode = 0;
  SerialTrafficOff = 0;
  // A device lost in an exchange closes the port there; the button shows it
  // at once, whatever page is active.
  SetPortLossListener([this] { OnGui([this] { ShowPortClosed(); }); });
  // The settings-file menus stay disabled until a terminal's rules turn them on.
  N5->SetEnabled(false);
  N6->SetEnabled(false);
  Excel1->SetEnabled(false);

  LoadPortSettings(PortSettings);
  // Silent when it fails: a converter is often plugged in later.
  comGlyphOpen_ = OpenComPort(SpeedButton1, PortSettings) == 1;

  Writte_3->SetVisible(false);

  // The settings are read before the tabs are hidden. A read failure shows "File Error" but
  // start-up still goes on.
  ReadSettingsF1();
  HideVariantTabs();
}

void TForm1::LoadPictures() {
  for (const char* name : kSharedPictures) LoadSharedBitmap(name);
  SearchDev->Glyph()->LoadFromResourceName("READER");

  // Timer2Timer alternates from this frame. Invalidate repaints PaintBox4 with it.
  BusyFrame = ResourceBitmap("BEGIN_IPUT");
  PaintBox4->Invalidate();
}

void TForm1::WriteGridHeaders() {
  SetHeaders(Reestr, kReestrHeaders);
  SetHeaders(ReestrSb, kReestrSbHeaders);
  SetHeaders(Oscillog, kOscillogHeaders);
  SetHeaders(TTelefonsNumber, kPhoneHeaders);
}

// Each value has a default when its key is missing. Any std::exception stops the load at that
// step: controls already set keep their values and NumAdrT becomes "60".
void TForm1::ReadSettingsF1() {
  try {
    TIniFile ini(SettingsIniName);
    NumAdrT->SetText(ini.ReadString("f1", "Number_bits", "1"));
    DelayMode = DecimalStrToInt(ini.ReadString("f1", "Regim_delay", "0"));
    CSDConnect_L->SetCaption(ini.ReadString("f1", "Tel_number", ""));
    CSDName_L->SetCaption(ini.ReadString("f1", "Tel_name", ""));
    // Keys "Tel_number1".."Tel_number10" and "Tel_name1".."Tel_name10" fill rows 1..10. Column 0
    // gets the row number.
    for (int n = 1; n <= 10; ++n) {
      const String num = platform::IntToStr(n);
      TTelefonsNumber->SetCells(0, n, num);
      TTelefonsNumber->SetCells(1, n, ini.ReadString("f1", "Tel_number" + num, ""));
      TTelefonsNumber->SetCells(2, n, ini.ReadString("f1", "Tel_name" + num, ""));
    }
    // A nonzero DelayMode shows the modem group and the delay caption. Zero hides the group.
    if (DelayMode != 0) {
      Zattr->SetCaption("Задержка 10 сек");
      CSDConnect_B->SetVisible(true);
    } else {
      Zattr->SetCaption("Обычный режим");
      CSDConnect_B->SetVisible(false);
    }
  } catch (const std::exception&) {
    Application->MessageBox("File Error", "", MB_OK);
    NumAdrT->SetText("60");
  }
}

void TForm1::HideVariantTabs() {
  HideAtStart();
  SetPhoneBookEditing(false);
}

void TForm1::HideAtStart() {
  // Assumes every listed sheet exists, which CreateControls ensures. A hidden tab keeps its page
  // index.
  for (const char* name : kHiddenAtStart) Find<TTabSheet>(name)->SetTabVisible(false);
}

void TForm1::SpeedButton1Click(TObject*) {
  // With the port open, a click closes it. With the port closed, a click opens it and reports a
  // failure.
  if (ComPortOpen) {
    CloseComPort(SpeedButton1);
    comGlyphOpen_ = false;
    return;
  }
  comGlyphOpen_ = OpenComPort(SpeedButton1, PortSettings) == 1;
  // comGlyphOpen_ was assigned on the previous line, so dereferencing it is defined.
  if (!*comGlyphOpen_) ShowPortOpenFailure();
}

void TForm1::SpeedButton1MouseMove(TObject*, TShiftState, int, int) {
  SpeedButton1->SetHint("COM");
}

void TForm1::SpeedButton11Click(TObject*) {
  // Emulation refreshes from the register image. An open port starts command 0, which Timer7
  // completes. Otherwise the busy animation stops and the user is told that the port is closed.
  if (EmulationMode) {
    if (RefreshDevice) RefreshDevice();
  } else if (ComPortOpen) {
    if (StartRequest) StartRequest(Timer7, 0);
  } else {
    Timer2->SetEnabled(false);
    ShowPortNotOpen();
  }
}

void TForm1::AutoClick(TObject*) {
  // Toggles between 0 and 1, and the caption names the action that the next click will take.
  AutoUpdate = AutoUpdate ? 0 : 1;
  Auto->SetCaption(AutoUpdate ? "Откл. Автообновление" : "Автообновление");
}

void TForm1::N3Click(TObject*) {
  std::unique_ptr<TForm2> dialog(new TForm2(this, SpeedButton1));
  dialog->ShowModal();
  // The dialog closed the port and set the plug; Ok and Cansel reopened it.
  comGlyphOpen_ = ComPortOpen != 0;
}

void TForm1::N4Click(TObject*) { Close(); }

void TForm1::N8Click(TObject*) {
  if (Form7) Form7->ShowModal();
}

void TForm1::ShowPortClosed() {
  // The port counts as open only when both the flag is set and the handle is valid. Otherwise the
  // closed state is shown.
  if (ComPortOpen && ComHandle != platform::InvalidSerialHandle) return;  // reopened meanwhile
  ShowComGlyph(false);
  AutoUpdate = 0;
  Auto->SetCaption("Автообновление");
}

void TForm1::ShowComGlyph(bool open) {
  // An empty optional never equals a bool, so the first call always draws. Timer1 calls this every
  // second, and only a change redraws.
  if (comGlyphOpen_ == open) return;
  SetComGlyph(SpeedButton1, open);
  comGlyphOpen_ = open;
}

void TForm1::Timer1Timer(TObject*) {
  ShowPortClosed();
  // When auto-update is off or the worker is busy, the tick only redraws the measurement page.
  // Otherwise it starts command 25 for setting group 1, which Timer8 completes.
  if (AutoUpdate == 0 || ThreadBusy) {
    if (InputOutput) InputOutput();
    return;
  }
  SyncSettingGroup = 1;
  if (StartRequest) StartRequest(Timer8, 25);
}

void TForm1::Timer2Timer(TObject*) {
  TBitmap* begin = ResourceBitmap("BEGIN_IPUT");
  // Alternates the two frames every 100 ms. Any frame other than "BEGIN_IPUT", null included,
  // switches to it. This depends on ResourceBitmap returning the same pointer for the same name.
  BusyFrame = BusyFrame == begin ? ResourceBitmap("END_INPUT") : begin;
  PaintBox4->Invalidate();
}
