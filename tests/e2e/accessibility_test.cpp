// Every visible control of every tab of every emulated terminal, as an
// assistive tool asks Qt's accessibility interface of its widget: check boxes
// are check boxes named by their caption and checked as the control, labels
// are static text with their caption, buttons are push buttons with a name,
// the arrows of a spin button two named buttons; an enabled control can be
// acted on; edits, lists and spin edits are named by the caption before them.
// A box or label without a caption takes the name Qt gives it (its group's).
#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <map>
#include <set>

#include "opening_fixture.h"
#include "platform/text.h"
#include "vcl/extctrls.h"
#include "vcl/qtbridge.h"

namespace opening_test {
namespace {

std::string U(const String& s) { return platform::Cp1251ToUtf8(s); }
std::string U(const QString& s) { return s.toStdString(); }

// A caption as it shows: "&&" is one '&', a single '&' marks the mnemonic.
QString Shown(const String& caption) {
  QString q = vcl::ToQ(caption), out;
  for (qsizetype i = 0; i < q.size(); ++i) {
    if (q[i] == u'&' && i + 1 < q.size()) ++i;
    out += q[i];
  }
  return out;
}

// What an assistive tool reads of one widget.
struct Seen {
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  QAccessible::State state;
  QStringList actions;
};

Seen Ask(QWidget* w) {
  Seen s;
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return s;
  s.role = a->role();
  s.name = a->text(QAccessible::Name);
  s.state = a->state();
  if (QAccessibleActionInterface* act = a->actionInterface()) s.actions = act->actionNames();
  return s;
}

bool TakesName(TControl* c) {
  return dynamic_cast<TEdit*>(c) || dynamic_cast<TComboBox*>(c) || dynamic_cast<TListBox*>(c) ||
         dynamic_cast<TMemo*>(c);
}

// The name a tool reads for an edit or list. A drop-down list's own name is
// its current text on some desktops: there the tool reads its label through
// the label relation.
QString SpokenName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  if (!a) return {};
  if (a->role() != QAccessible::ComboBox) return a->text(QAccessible::Name);
  // The group box around it is a label relation too: its own label first.
  for (const auto& [label, relation] : a->relations(QAccessible::Label))
    if (label->role() == QAccessible::StaticText) return label->text(QAccessible::Name);
  return w->accessibleName();
}

// What is wrong with how the control shows to assistive tools ("" if nothing).
std::string Finding(TControl* c) {
  c->SyncViewInternal();
  QWidget* w = c->Widget();
  if (!w) return {};
  const Seen s = Ask(w);
  std::ostringstream out;
  if (auto* box = dynamic_cast<TCheckBox*>(c)) {
    if (s.role != QAccessible::CheckBox) out << "role " << s.role << " not CheckBox; ";
    if (!box->Caption().empty() && s.name != Shown(box->Caption())) out << "named \"" << U(s.name) << "\"; ";
    if (!s.state.checkable) out << "not checkable; ";
    if (bool(s.state.checked) != box->Checked()) out << "checked " << bool(s.state.checked) << " against " << box->Checked() << "; ";
    if (c->Enabled() && !s.actions.contains(QAccessibleActionInterface::toggleAction())) out << "no toggle action; ";
  } else if (auto* label = dynamic_cast<TLabel*>(c)) {
    if (s.role != QAccessible::StaticText) out << "role " << s.role << " not StaticText; ";
    if (!label->Caption().empty() && s.name != Shown(label->Caption())) out << "named \"" << U(s.name) << "\"; ";
  } else if (dynamic_cast<TButton*>(c) || (dynamic_cast<TSpeedButton*>(c) && !c->Caption().empty())) {
    if (s.role != QAccessible::Button) out << "role " << s.role << " not PushButton; ";
    if (s.name.isEmpty()) out << "no name; ";
    if (c->Enabled() && !s.actions.contains(QAccessibleActionInterface::pressAction())) out << "no press action; ";
  } else if (dynamic_cast<TCSpinButton*>(c)) {
    // Two named arrow buttons an assistive tool can press.
    const QList<QWidget*> arrows = w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    int pressable = 0;
    for (QWidget* a : arrows) {
      const Seen as = Ask(a);
      if (as.role == QAccessible::Button && !as.name.isEmpty() &&
          (!c->Enabled() || as.actions.contains(QAccessibleActionInterface::pressAction())))
        ++pressable;
    }
    if (pressable != 2) out << pressable << " named pressable arrows; ";
  } else if (TakesName(c)) {
    if (SpokenName(w).isEmpty()) out << "no name; ";
  } else {
    return {};
  }
  return out.str();
}

// Findings under parent, one line each.
void Inspect(TWinControl* parent, std::set<std::string>& out, int& asked) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (auto* sheet = dynamic_cast<TTabSheet*>(c); sheet && sheet != sheet->PageControl()->ActivePage()) continue;
    const std::string finding = Finding(c);
    if (!finding.empty()) out.insert(U(c->Name()) + " \"" + U(c->Caption()) + "\": " + finding);
    ++asked;
    if (auto* w = dynamic_cast<TWinControl*>(c)) Inspect(w, out, asked);
  }
}

TEST_F(OpeningWindow, EveryControlShowsItsRoleNameAndStateToAssistiveTools) {
  std::map<std::string, std::set<std::string>> findings;  // finding -> where
  int asked = 0;
  ASSERT_NO_FATAL_FAILURE(ForEveryTabOfEveryTerminal([&](const std::string& where, TTabSheet*) {
    std::set<std::string> out;
    Inspect(form_.get(), out, asked);
    for (const std::string& s : out) findings[s].insert(where);
  }));
  EXPECT_GT(asked, 1000);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << FindingsReport(findings);
}

// Fields and the caption that stands before them.
struct NameCase {
  const char* node;
  const char* sheet;
  const char* control;
  const char* name;
};
constexpr NameCase kNames[] = {
    // The label to the left on its row.
    {"MN5", "TabSheet1", "NumAdrT", "адресов от 1 до"},
    // The label above it, with the caption the terminal gives it.
    {"MN5", "TabSheet7", "OScPovtStart_B", "Разр. повт. пуска"},
    {"MN5", "TabSheet7", "Oscillog_all_T", "Т зап. осcциллог от 3 до15c ш. 0,1"},  // Latin "c"s
    {"7L", "TabSheet16", "KPDN_avar_Umin_T", "Uмин. авар.  от  160 до 230 В ш. 1 В"},
    {"7L", "TabSheet15", "Time_trans_KPDN_B", "Перевод времени "},
    // No label: the page's title.
    {"MN5", "TabSheet1", "Memo2", "Связь с устройством"},
};

TEST_F(OpeningWindow, EditsAndListsAreNamedByTheCaptionBeforeThem) {
  form_->Show();
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(std::string(c.node) + " " + c.control);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(c.node, c.sheet));
    auto* control = form_->Find<TWinControl>(c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(U(SpokenName(control->Widget())), U(String(c.name)));
  }
}

TEST_F(OpeningWindow, APictureButtonIsNamedByItsHint) {
  TForm1& f = *form_;
  f.Show();
  // The port button shows only its picture; moving over it sets its hint.
  ASSERT_TRUE(f.SpeedButton1->Caption().empty());
  f.SpeedButton1->SetHint("COM");
  EXPECT_EQ(U(Ask(f.SpeedButton1->Widget()).name), "COM");
  // A captioned one is read by its caption.
  EXPECT_EQ(U(Ask(f.Emul_Worck->Widget()).name), U(f.Emul_Worck->Caption()));
}

}  // namespace
}  // namespace opening_test
