// Every visible control of every tab of every emulated terminal, at the
// window's design size: each caption fits its control in the control's font,
// no two visible controls of one parent overlap, and none reaches past its
// parent's border. The lists that choose what a page shows (the function
// editors, the configuration sections) are clicked through item by item.
#include <map>
#include <set>

#include "app/modeltable.h"
#include "app/pictures.h"
#include "opening_fixture.h"
#include "platform/text.h"
#include "vcl/extctrls.h"
#include "vcl/graphics.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

// Controls of one parent that the layouts place over each other.
struct Overlap {
  const char* a;
  const char* b;
};
constexpr Overlap kPlacedOver[] = {
    // The time and group box starts on the measurement frame's right edge.
    {"GroupBox1", "GroupBox3"},
};

// Parents that the layouts narrow or lower to cut off controls they hold
// ("*": any child).
struct Clip {
  const char* child;
  const char* parent;
};
constexpr Clip kCutOffByParent[] = {
    // The measurement frames: their width decides which columns show.
    {"*", "GroupBox1"},
    {"*", "Current"},
    {"*", "Voltage"},
    // 41 pixels high, the relay section shows the relay row only.
    {"ZOCNEn_L", "MN5Conf_OutputRele"},
    {"ZOCNEn_B", "MN5Conf_OutputRele"},
};

bool PlacedOver(const String& a, const String& b, const String& parent) {
  for (const Overlap& o : kPlacedOver)
    if ((a == o.a && b == o.b) || (a == o.b && b == o.a)) return true;
  // The stage editors: an edit 129 wide at x 344, its spin button at x 472.
  if (parent == "MTZ" || parent == "MTZ_2") {
    const auto base = [](String s) { return s.size() > 2 && s.compare(s.size() - 2, 2, "_1") == 0 ? s.substr(0, s.size() - 2) : s; };
    return base(b) == base(a) + "_G" || base(a) == base(b) + "_G";
  }
  return false;
}

bool CutOffByParent(const String& child, const String& parent) {
  for (const Clip& c : kCutOffByParent)
    if (parent == c.parent && (child == c.child || String(c.child) == "*")) return true;
  return false;
}

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }

bool Intersect(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The children of parent that show: visible, and of the tab sheets the
// active one.
std::vector<TControl*> ShownChildren(TWinControl* parent) {
  std::vector<TControl*> shown;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (auto* sheet = dynamic_cast<TTabSheet*>(c); sheet && sheet != sheet->PageControl()->ActivePage()) continue;
    shown.push_back(c);
  }
  return shown;
}

// Findings under parent, one line each, "where" naming the page shown.
void Inspect(TWinControl* parent, std::set<std::string>& out) {
  const std::vector<TControl*> shown = ShownChildren(parent);
  const bool scrolls = dynamic_cast<TScrollBox*>(parent) != nullptr;
  const bool tabs = dynamic_cast<TPageControl*>(parent) != nullptr;
  const TRect area = vcl::ChildArea(parent);
  for (TControl* c : shown) {
    if (vcl::PictureCut(c)) out.insert(U(c->Name()) + " cuts the picture drawn on it");
    for (const vcl::CaptionCut& cut : vcl::CaptionsCut(c))
      out.insert(U(c->Name()) + " \"" + U(cut.Text) + "\" needs " + std::to_string(cut.Needed) + " px, has " +
                 std::to_string(cut.Room));
    const TRect r = c->BoundsRect();
    if (!tabs && r.Width() > 0 && r.Height() > 0 && !CutOffByParent(c->Name(), parent->Name()) &&
        (r.Left < area.Left || r.Top < area.Top || (!scrolls && (r.Right > area.Right || r.Bottom > area.Bottom))))
      out.insert(U(c->Name()) + " (" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" +
                 std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ") outside " + U(parent->Name()) +
                 " (" + std::to_string(area.Left) + "," + std::to_string(area.Top) + ")-(" +
                 std::to_string(area.Right) + "," + std::to_string(area.Bottom) + ")");
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      TControl* a = shown[i];
      TControl* b = shown[j];
      if (tabs || !Intersect(a->BoundsRect(), b->BoundsRect()) || PlacedOver(a->Name(), b->Name(), parent->Name())) continue;
      out.insert(U(a->Name()) + " overlaps " + U(b->Name()) + " on " + U(parent->Name()));
    }
  for (TControl* c : shown)
    if (auto* w = dynamic_cast<TWinControl*>(c)) Inspect(w, out);
}

// The visible lists of the page whose click changes what it shows.
std::vector<TListBox*> ChoosingLists(TWinControl* parent) {
  std::vector<TListBox*> lists;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (auto* l = dynamic_cast<TListBox*>(c); l && l->OnClick && l->Count() > 0) lists.push_back(l);
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      const auto inner = ChoosingLists(w);
      lists.insert(lists.end(), inner.begin(), inner.end());
    }
  }
  return lists;
}

// The measure sees the caption of every kind of captioned control: each is
// found cut when too narrow for its caption and not when wide enough.
TEST(CaptionMeasure, EveryCaptionedKindIsMeasured) {
  struct Kind {
    const char* name;
    TControl* (*make)(TForm& form);
  };
  const Kind kinds[] = {
      {"label", [](TForm& f) -> TControl* { return new TLabel(&f); }},
      {"check box", [](TForm& f) -> TControl* { return new TCheckBox(&f); }},
      {"button", [](TForm& f) -> TControl* { return new TButton(&f); }},
      {"speed button", [](TForm& f) -> TControl* { return new TSpeedButton(&f); }},
      {"group box", [](TForm& f) -> TControl* { return new TGroupBox(&f); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 200);
    TControl* c = k.make(form);
    c->SetParent(&form);
    if (auto* label = dynamic_cast<TLabel*>(c)) label->SetAutoSize(false);
    c->SetCaption("Работа внешней защиты");
    form.Show();
    c->SetBounds(8, 8, 40, 25);
    EXPECT_EQ(vcl::CaptionsCut(c).size(), 1u) << "40 px";
    c->SetBounds(8, 8, 400, 25);
    EXPECT_EQ(vcl::CaptionsCut(c).size(), 0u) << "400 px";
  }
}

// inspect(where) on the page as shown, then once for every item of each of
// its choosing lists, settle() letting the page fill after each click.
template <class Inspect, class Settle>
void ForEveryChoice(TTabSheet* sheet, const std::string& where, Inspect inspect, Settle settle) {
  inspect(where);
  for (TListBox* list : ChoosingLists(sheet))
    for (int item = 0; item < list->Count(); ++item) {
      vcl::UserChoose(list, item);
      settle();
      vcl::ProcessEventsFor(1);
      inspect(where + " " + U(list->Name()) + " " + std::to_string(item));
    }
}

TEST_F(OpeningWindow, EveryCaptionFitsAndNoControlRunsIntoAnother) {
  TForm1& f = *form_;
  // Finding -> the pages it was seen on.
  std::map<std::string, std::set<std::string>> findings;
  const auto inspect = [&](const std::string& where) {
    std::set<std::string> out;
    Inspect(&f, out);
    for (const std::string& s : out) findings[s].insert(where);
  };
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
    ForEveryChoice(sheet, where, inspect, [this] { Settle(); });
  }));
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << FindingsReport(findings);
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// Controls under parent that the user cannot bring whole into sight by
// scrolling (those the layouts cut off on purpose aside), and pages or
// scroll boxes that show a second bar of one direction.
void InspectReach(TWinControl* parent, std::set<std::string>& out, int (&bars)[2]) {
  for (bool vertical : {true, false})
    if ((dynamic_cast<TScrollBox*>(parent) || dynamic_cast<TTabSheet*>(parent)) &&
        vcl::ShowsScrollBar(parent, vertical) && ++bars[vertical] == 2)
      out.insert(std::string("a second ") + (vertical ? "vertical" : "horizontal") + " scroll bar on " +
                 U(parent->Name()));
  for (TControl* c : ShownChildren(parent)) {
    if (CutOffByParent(c->Name(), parent->Name())) continue;
    if (!dynamic_cast<TTabSheet*>(c) && !vcl::ScrollToSee(c))
      out.insert(U(c->Name()) + " cannot be scrolled into sight on " + U(parent->Name()));
    if (auto* w = dynamic_cast<TWinControl*>(c)) InspectReach(w, out, bars);
  }
}

// At the smallest size the window takes and at its design size: the top
// panel whole, every control of every page within reach of the page's
// scroll bars, and no page with two bars of one direction.
TEST_F(OpeningWindow, EveryControlCanBeScrolledToAtTheSmallestWindow) {
  TForm1& f = *form_;
  f.Show();
  ResizeClient(1, 1);
  const int minWidth = f.ClientWidth(), minHeight = f.ClientHeight();
  EXPECT_LT(minWidth, 1029);
  EXPECT_LT(minHeight, 562);
  // The loading label shows at the right end of the panel.
  f.Data_Input->SetVisible(true);
  vcl::ProcessEventsFor(1);
  const TRect panel = vcl::ChildArea(f.Panel1);
  for (TControl* c : ShownChildren(f.Panel1)) {
    SCOPED_TRACE(U(c->Name()));
    EXPECT_LE(c->BoundsRect().Right, panel.Right);
    EXPECT_TRUE(vcl::ScrollToSee(c));
  }
  f.Data_Input->SetVisible(false);
  EXPECT_TRUE(vcl::MenuBarWhole(&f));

  std::map<std::string, std::set<std::string>> findings;
  const auto inspect = [&](const std::string& where) {
    std::set<std::string> out;
    int bars[2] = {0, 0};
    InspectReach(f.PageControl1->ActivePage(), out, bars);
    for (const std::string& s : out) findings[s].insert(where);
  };
  for (const auto& [width, height] : {std::pair{minWidth, minHeight}, std::pair{1029, 562}}) {
    ResizeClient(width, height);
    const std::string at = " at " + std::to_string(width) + "x" + std::to_string(height);
    ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet* sheet) {
      ASSERT_EQ(f.ClientWidth(), width);
      ForEveryChoice(sheet, where + at, inspect, [this] { Settle(); });
    }));
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << FindingsReport(findings);
  EXPECT_EQ(Messages(), std::vector<String>{});
}

// Stored values outside their lists mark the rows' labels with
// " Ошибка данных": each marked caption shows whole beside its list.
TEST_F(OpeningWindow, MarkedCaptionsShowWhole) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 2 трансформатора"));
  // Every register the configuration page marks, past its list.
  for (int reg : {17, 45, 46, 80, 83, 128, 129, 131, 134, 135, 136, 137, 138, 139, 140, 150, 151, 152, 153, 154,
                  155, 156})
    f.Device->RegImage[reg] = 200;
  f.SpeedButton11->Click();
  Settle();
  ASSERT_TRUE(f.PageControl1->SelectPageByUser(f.TabSheet3->PageIndex()));
  Settle();
  ASSERT_EQ(f.Find<TLabel>("VD_In_4_L")->Caption(), "Действие входа 4 на Ошибка данных");
  std::set<std::string> out;
  Inspect(f.TabSheet3, out);
  EXPECT_EQ(out, std::set<std::string>{});
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  EXPECT_TRUE(vcl::GrabToPng(&f, (dir / "M5-2T-2-marked.png").string()));
}

// The angle marks of the phasor diagram: no pixel of the grid's rings,
// radial lines or axes inside a mark's text.
TEST(DiagramPicture, AngleMarksClearOfTheGrid) {
  RegisterProgramPictures();
  TBitmap b;
  b.LoadFromResourceName("DIAGR");
  TCanvas* c = b.Canvas();
  for (const DiagramMark& m : kDiagramMarks) {
    SCOPED_TRACE(U(m.text));
    const TRect r{m.left, m.top, m.left + c->TextWidth(m.text), m.top + c->TextHeight(m.text)};
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, b.Width());
    EXPECT_LE(r.Bottom, b.Height());
    int crossed = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        for (uint32_t grid : kDiagramGridColors) crossed += c->Pixels(x, y) == grid;
    EXPECT_EQ(crossed, 0) << "grid pixels in (" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
  }
}

// Journal grids after a read from a simulated terminal: every cell whole in
// its column, whatever width the opening gave it.
struct JournalVariant {
  const char* model;
  uint8_t length;     // fault record layout
  uint8_t cause;      // one that fills the value columns
  size_t valuesFrom;  // first body byte after the cause, inputs and outputs
};
constexpr JournalVariant kJournalVariants[] = {
    {"VT23-M5", 36, 1, 12}, {"VT23-MN5", 68, 1, 12}, {"VT23-FR5", 70, 10, 12}, {"VT23-M57", 38, 92, 12},
    {"VT23-J3", 38, 1, 12},  {"VT23-J7", 30, 3, 10},  {"VT23-M7", 16, 18, 8},    {"VT23-UX", 16, 5, 8},
};

std::vector<std::string> CellsCut(TStringGrid* grid) {
  std::vector<std::string> cut;
  for (const vcl::CaptionCut& c : vcl::CaptionsCut(grid))
  {
    std::string line = "\"";
    line += U(c.Text);
    line += "\" needs " + std::to_string(c.Needed) + " px, has " + std::to_string(c.Room);
    cut.push_back(std::move(line));
  }
  return cut;
}

TEST_F(OpeningWindow, JournalCellsShowWholeAfterARead) {
  HeldCase([&] {
    TForm1& f = *form_;
    f.Show();
    uint8_t address = 3;
    for (const JournalVariant& v : kJournalVariants) {
      SCOPED_TRACE(v.model);
      sim::Slave& s = term_.AddVariant(address, v.model);
      OpenAddress(address++);
      // Every value word 16511, the widest a column shows (16,511 A, 165,11 kV ...).
      sim::Record r = sim::MakeFaultRecord(v.length, sim::Stamp{24, 3, 11, 12, 30, 1, 0}, v.cause, 0xFFFF, 0xFFFF);
      for (size_t i = v.valuesFrom; i + 1 < r.body.size(); i += 2) r.SetWord(i, 16511);
      {
        auto lock = term_.Lock();
        s.faults = {r, r};
        s.events = {sim::MakeEventRecord(sim::Stamp{24, 3, 11, 12, 30, 1, 0}, 0x102, 16511, 0)};
      }
      std::vector<int> widths;
      for (int c = 0; c < f.Reestr->ColCount(); ++c) widths.push_back(f.Reestr->ColWidths(c));
      Exchange([&] {
        f.Find<TButton>("Reestr_Load")->Click();
        Settle();
      });
      ASSERT_EQ(f.Reestr->RowCount(), 3);
      EXPECT_EQ(CellsCut(f.Reestr), std::vector<std::string>{});
      // Never narrower than the opening made it; a hidden column stays hidden.
      for (int c = 0; c < f.Reestr->ColCount(); ++c) {
        EXPECT_GE(f.Reestr->ColWidths(c), widths[static_cast<size_t>(c)]) << "column " << c;
        if (widths[static_cast<size_t>(c)] == 0) {
          EXPECT_EQ(f.Reestr->ColWidths(c), 0) << "column " << c;
        }
      }
    }
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// The user widens a journal column by dragging its right border in the
// header row, as far as wanted.
TEST_F(OpeningWindow, JournalColumnsWidenByDraggingTheirBorder) {
  TForm1& f = *form_;
  f.Show();
  for (TStringGrid* g : {f.Reestr, f.ReestrSb, f.Oscillog, f.Reestr_RPN}) {
    SCOPED_TRACE(U(g->Name()));
    const auto sheet = static_cast<TTabSheet*>(g->Parent());
    sheet->SetTabVisible(true);
    ASSERT_TRUE(f.PageControl1->SelectPageByUser(sheet->PageIndex()));
    vcl::ProcessEventsFor(1);
    const int before = g->ColWidths(1);
    // Column 1's right border, in the header row (the view draws no frame
    // wider than 2 pixels).
    const int border = g->ColWidths(0) + before + 1;
    vcl::UserDrag(g, border, 8, border + 60, 8);
    EXPECT_GE(g->ColWidths(1), before + 55);
    EXPECT_LE(g->ColWidths(1), before + 65);
    // A drag in a data row selects cells and sizes nothing.
    const int now = g->ColWidths(1);
    vcl::UserDrag(g, border + 60, 30, border + 120, 30);
    EXPECT_EQ(g->ColWidths(1), now);
  }
}

// An empty event journal leaves the grid 530 wide; the next read with
// records shows it across its page again, every column in sight.
TEST_F(OpeningWindow, EventGridAcrossItsPageAfterAnEmptyRead) {
  HeldCase([&] {
    TForm1& f = *form_;
    f.Show();
    sim::Slave& s = term_.AddVariant(3, "VT23-M5");
    OpenAddress(3);
    ASSERT_TRUE(f.PageControl1->SelectPageByUser(f.TabSheet11->PageIndex()));
    const int across = f.ReestrSb->Width();
    {
      auto lock = term_.Lock();
      s.events.clear();
    }
    Exchange([&] {
      f.Find<TButton>("Reestr_Sb_Load")->Click();
      Settle();
    });
    EXPECT_EQ(f.ReestrSb->Width(), 530);
    {
      auto lock = term_.Lock();
      s.events = {sim::MakeEventRecord(sim::Stamp{24, 3, 11, 12, 30, 1, 0}, 0x102, 15, 0)};
    }
    Exchange([&] {
      f.Find<TButton>("Reestr_Sb_Load")->Click();
      Settle();
    });
    ASSERT_EQ(f.ReestrSb->Cells(3, 1), "1,5 A.");
    EXPECT_EQ(f.ReestrSb->Width(), across);
    EXPECT_TRUE(vcl::ScrollToSee(f.ReestrSb));
    EXPECT_EQ(CellsCut(f.ReestrSb), std::vector<std::string>{});
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

}  // namespace
}  // namespace opening_test
