// The steps of opening and refreshing a terminal name the controls of every
// variant's pages: each name they use is a control of the window.
#include "app/named.h"
#include "opening_fixture.h"

namespace opening_test {
namespace {

class StepNames : public OpeningWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpeningWindow::SetUp());
    previous_ = SetMissingControlReport([this](const char* name) { missing_[shown_].insert(name); });
  }
  void TearDown() override {
    SetMissingControlReport(previous_);
    OpeningWindow::TearDown();
  }
  // Names not found, each with the terminals whose steps used it.
  std::string Report() const {
    std::map<std::string, std::set<std::string>> byName;
    for (const auto& [terminal, names] : missing_)
      for (const std::string& n : names) byName[n].insert(terminal);
    return FindingsReport(byName);
  }

  std::string shown_;
  std::map<std::string, std::set<std::string>> missing_;
  MissingControlReport previous_;
};

TEST_F(StepNames, EveryNameOfTheRealTerminalsStepsIsAControl) {
  uint8_t address = 3;
  for (const char* model : {"VT23-M5", "KPDN7L", "VT23-M57", "VT23-M7", "VT23-UX", "VT23-FR5",
                            "VT23-MN5", "VT23-J7", "VT23-J3", "VT21", "VT22-X"}) {
    SCOPED_TRACE(model);
    shown_ = model;
    term_.AddVariant(address, model);
    OpenAddress(address++);
    // The refresh of a full read that the user asks for again.
    form_->SpeedButton11->Click();
    Settle();
  }
  EXPECT_EQ(Report(), "");
}

TEST_F(StepNames, EveryNameOfTheEmulatedTerminalsStepsIsAControl) {
  TForm1& f = *form_;
  const std::vector<String> listed = ListEmulatedNodes();
  for (const NodeFile& nf : kNodeFiles) {
    SCOPED_TRACE(nf.file);
    shown_ = nf.file;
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
  }
  EXPECT_EQ(Report(), "");
}

}  // namespace
}  // namespace opening_test
