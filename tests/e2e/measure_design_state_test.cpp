// The measurement page shows only the terminal now open: every opening puts
// the page back to its design state before the variant's set-up, so what an
// earlier terminal wrote (captions, hidden rows, moved groups) never shows.
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "app/modeltable.h"
#include "opening_fixture.h"
#include "pages/measure/measurepage.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

namespace opening_test {
namespace {

struct Shown {
  String caption;
  bool visible;
  TRect bounds;
  bool operator==(const Shown& o) const {
    return caption == o.caption && visible == o.visible && bounds.Left == o.bounds.Left &&
           bounds.Top == o.bounds.Top && bounds.Right == o.bounds.Right &&
           bounds.Bottom == o.bounds.Bottom;
  }
};
using Page = std::map<String, Shown>;

void Collect(TWinControl* parent, Page& page) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Edits hold what the user typed or the clock, not the layout.
    const bool layoutCaption = !dynamic_cast<TEdit*>(c);
    page[c->Name()] = {layoutCaption ? c->Caption() : String(), c->Visible(), c->BoundsRect()};
    if (auto* w = dynamic_cast<TWinControl*>(c)) Collect(w, page);
  }
}

Page Snapshot(TForm1& f) {
  Page page;
  Collect(f.TabSheet2, page);
  return page;
}

// Each difference as one line, so a failure names the control.
std::vector<String> Differences(const Page& want, const Page& got) {
  std::vector<String> out;
  for (const auto& [name, w] : want) {
    const auto it = got.find(name);
    if (it == got.end()) {
      out.push_back(name + " missing");
      continue;
    }
    const Shown& g = it->second;
    if (w == g) continue;
    out.push_back(name + ": \"" + g.caption + "\" " + (g.visible ? "shown" : "hidden") + " at " +
                  std::to_string(g.bounds.Left) + "," + std::to_string(g.bounds.Top) + " " +
                  std::to_string(g.bounds.Right - g.bounds.Left) + "x" +
                  std::to_string(g.bounds.Bottom - g.bounds.Top) + ", fresh: \"" + w.caption +
                  "\" " + (w.visible ? "shown" : "hidden") + " at " + std::to_string(w.bounds.Left) +
                  "," + std::to_string(w.bounds.Top) + " " +
                  std::to_string(w.bounds.Right - w.bounds.Left) + "x" +
                  std::to_string(w.bounds.Bottom - w.bounds.Top));
  }
  return out;
}

class MeasureDesignState : public OpeningWindow {
 protected:
  // A new window, as after a fresh start (emulation off).
  void Restart() {
    form_.reset();
    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    vcl::SetModalResponder(window_test::AnswerOk);
    OpenWindow();
  }
  // Opens an emulated node by its tree text.
  void OpenEmulated(const char* text) {
    if (!form_->EmulationMode) form_->Emul_Worck->Click();
    form_->SearchDev->Click();
    TTreeNode* node = nullptr;
    for (TTreeNode* n = form_->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) node = n;
    ASSERT_NE(node, nullptr) << text;
    vcl::DblClickNodeByUser(form_->TreeView1, node);
    Settle();
  }
  // Opens a simulated terminal at address 3 (emulation off).
  void OpenLive(const char* model) {
    if (form_->EmulationMode) form_->Emul_Worck->Click();
    term_.AddVariant(3, model);
    OpenAddress(3);
  }
  void Open(const char* name) {
    if (name[0] == '*')
      OpenLive(name + 1);
    else
      OpenEmulated(name);
  }
  // The page of each variant after a fresh start.
  std::map<String, Page> FreshPages(const std::vector<const char*>& names) {
    std::map<String, Page> fresh;
    for (const char* name : names) {
      Restart();
      Open(name);
      fresh[name] = Snapshot(*form_);
    }
    Restart();
    return fresh;
  }
  void ExpectFresh(const std::map<String, Page>& fresh, const char* name, const String& after) {
    SCOPED_TRACE(String(name) + " after " + after);
    const std::vector<String> diffs = Differences(fresh.at(name), Snapshot(*form_));
    EXPECT_EQ(diffs, std::vector<String>{});
  }
};

// Names are emulated tree nodes; a leading '*' marks a simulated terminal of
// that model.
TEST_F(MeasureDesignState, ASequenceOfVariantsShowsEachAsAfterAFreshStart) {
  HeldCase([&] {
    const std::vector<const char*> sequence = {"J7", "7L", "M7", "M57", "MN5", "*VT23-M57",
                                               "*VT22", "*VT21", "*VT23-M7", "*KPDN7L", "*VT23-M5"};
    const auto fresh = FreshPages(sequence);
    String before = "a fresh start";
    for (int round = 0; round < 2; ++round)
      for (const char* name : sequence) {
        Open(name);
        ExpectFresh(fresh, name, before);
        before = name;
      }
  });
}

// Every emulated node after every other one: a walk through all ordered
// pairs (an Euler circuit of the complete directed graph).
TEST_F(MeasureDesignState, EveryEmulatedVariantAfterEveryOther) {
  HeldCase([&] {
    // The openable nodes of the emulated tree.
    form_->Emul_Worck->Click();
    form_->SearchDev->Click();
    std::vector<String> texts;
    for (TTreeNode* n = form_->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (FindEmulatedNode(n->Text())) texts.push_back(n->Text());
    ASSERT_GE(texts.size(), 10u);
    std::vector<const char*> nodes;
    for (const String& t : texts) nodes.push_back(t.c_str());
    const auto fresh = FreshPages(nodes);
    const int n = static_cast<int>(nodes.size());
    std::vector<int> next(n, 0), walk, stack = {0};
    while (!stack.empty()) {
      const int v = stack.back();
      if (next[v] < n && next[v] == v) ++next[v];
      if (next[v] < n) {
        const int w = next[v]++;
        stack.push_back(w);
      } else {
        walk.push_back(v);
        stack.pop_back();
      }
    }
    ASSERT_EQ(walk.size(), static_cast<size_t>(n * (n - 1) + 1));
    String before = "a fresh start";
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
      Open(nodes[*it]);
      ExpectFresh(fresh, nodes[*it], before);
      before = nodes[*it];
    }
  });
}

// Groups of the measurement page that show do not overlap, and a group the
// variant does not fill is hidden.
TEST_F(MeasureDesignState, ShownGroupsDoNotOverlap) {
  HeldCase([&] {
    for (const char* name : {"7L", "M7", "*KPDN7L", "*VT23-M7"}) {
      SCOPED_TRACE(name);
      Open(name);
      TMeasurePage& p = *form_->Page<TMeasurePage>();
      std::vector<TControl*> groups;
      for (int i = 0; i < p.MeasureScroll->ControlCount(); ++i)
        if (TControl* c = p.MeasureScroll->Controls(i); c->Visible()) groups.push_back(c);
      for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = i + 1; j < groups.size(); ++j) {
          const TRect a = groups[i]->BoundsRect(), b = groups[j]->BoundsRect();
          // Neighbours may share their one-pixel border (GroupBox3 stands at
          // the right edge of GroupBox1 - 1).
          const int across = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
          const int down = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
          const bool overlap = across > 1 && down > 1;
          EXPECT_FALSE(overlap) << groups[i]->Name() << " and " << groups[j]->Name();
        }
      for (const char* unfilled : {"WW_State", "WW_State_2", "Dop_in_out", "Dop_in_out_2"})
        EXPECT_FALSE(form_->Find<TControl>(unfilled)->Visible()) << unfilled;
    }
  });
}

}  // namespace
}  // namespace opening_test
