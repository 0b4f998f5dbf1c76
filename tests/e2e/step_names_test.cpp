// Every lookup by name (a control of the window, a page's operation) finds
// what it names: the window is built, every variant opened, each of its pages
// shown and refreshed, and its settings protocol exported; the names looked
// up in vain are listed, each with where it was first missed.
#include "app/named.h"
#include "opening_fixture.h"
#include "vcl/dialogs.h"

namespace opening_test {
namespace {

class StepNames : public OpeningWindow {
 protected:
  // The names missed since the last call, put down to `where`.
  void Collect(const std::string& where) {
    for (const String& n : vcl::TakeMissedLookups()) missing_[n].insert(where);
  }
  std::string Report() const { return FindingsReport(missing_); }

  // Each page whose tab shows, chosen as the user does, then its refresh.
  void ShowEveryPage(const std::string& terminal) {
    TForm1& f = *form_;
    for (int i = 0; i < MainPageCount; ++i) {
      if (!f.Sheet(i)->TabVisible()) continue;
      const std::string where = terminal + " " + f.Sheet(i)->Name();
      f.PageControl1->SelectPageByUser(i);
      Settle();
      Collect(where);
      if (f.Timer8->OnTimer) f.Timer8->OnTimer(f.Timer8);
      Settle();
      Collect(where + " refresh");
    }
  }

  // The settings protocol of the variant open, as the user exports it.
  void ExportProtocol(const std::string& terminal) {
    const fs::path path = dir_ / (terminal + ".xlsx");
    vcl::SetFileDialogResponder([path](TOpenDialog& d) {
      d.SetFileName(path.string());
      return true;
    });
    form_->Excel1->Click();
    Settle();
    Collect(terminal + " protocol");
  }

  std::map<std::string, std::set<std::string>> missing_;
};

TEST_F(StepNames, EveryNameOfTheRealTerminalsStepsIsAControl) {
  HeldCase([&] {
    Collect("window");
    uint8_t address = 3;
    for (const char* model : {"VT23-M5", "KPDN7L", "VT23-M57", "VT23-M7", "VT23-UX", "VT23-FR5",
                              "VT23-MN5", "VT23-J7", "VT23-J3", "VT21", "VT22-X"}) {
      SCOPED_TRACE(model);
      term_.AddVariant(address, model);
      OpenAddress(address++);
      Collect(model);
      // The refresh of a full read that the user asks for again.
      Exchange([&] {
        form_->SpeedButton11->Click();
        Settle();
      });
      Collect(std::string(model) + " refresh");
    }
    EXPECT_EQ(Report(), "");
  });
}

TEST_F(StepNames, EveryNameOfTheEmulatedTerminalsStepsAndOperationsIsFound) {
  TForm1& f = *form_;
  Collect("window");
  const std::vector<String> listed = ListEmulatedNodes();
  for (const NodeFile& nf : kNodeFiles) {
    SCOPED_TRACE(nf.file);
    f.PageControl1->SelectPageByUser(0);
    f.SearchDev->Click();
    // The scan does not list every node the opening knows.
    if (std::find(listed.begin(), listed.end(), String(nf.node)) == listed.end())
      f.TreeView1->Items()->Add(nullptr, nf.node);
    TTreeNode* node = nullptr;
    for (TTreeNode* n = f.TreeView1->Items()->GetFirstNode(); n && !node; n = n->GetNext())
      if (n->Text() == nf.node) node = n;
    ASSERT_NE(node, nullptr);
    vcl::DblClickNodeByUser(f.TreeView1, node);
    Settle();
    ASSERT_EQ(f.DeviceType, FindEmulatedNode(nf.node)->code);
    Collect(nf.file);
    ShowEveryPage(nf.file);
    ExportProtocol(nf.file);
  }
  EXPECT_EQ(Report(), "");
}

}  // namespace
}  // namespace opening_test
