// Every visible control of every tab of every emulated terminal, as an
// assistive tool asks Qt's accessibility interface of its widget: check boxes
// are check boxes checked as the control, labels are static text, buttons
// push buttons, the arrows of a spin button two named buttons; an enabled
// control can be acted on; every control a tool reads by its name has one.
// The names and descriptions themselves are checked against a table.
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

// The name a tool reads for an edit or list: its own, a drop-down list's too
// (Qt's own reading gives a list on Linux the item it shows).
QString SpokenName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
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
    if (s.name.isEmpty()) out << "no name; ";
    if (!s.state.checkable) out << "not checkable; ";
    if (bool(s.state.checked) != box->Checked()) out << "checked " << bool(s.state.checked) << " against " << box->Checked() << "; ";
    if (c->Enabled() && !s.actions.contains(QAccessibleActionInterface::toggleAction())) out << "no toggle action; ";
  } else if (dynamic_cast<TLabel*>(c)) {
    if (s.role != QAccessible::StaticText) out << "role " << s.role << " not StaticText; ";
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
  } else if (dynamic_cast<TPaintBox*>(c) && !w->accessibleDescription().isEmpty()) {
    // A lamp that tells whether it is on, by a name of its own (Qt falls
    // back on the title of the group around it).
    auto* group = dynamic_cast<TGroupBox*>(c->Parent());
    if (s.name.isEmpty() || (group && s.name.trimmed() == vcl::ToQ(group->Caption()).trimmed()))
      out << "lamp without a name of its own; ";
  } else if (s.role == QAccessible::EditableText || s.role == QAccessible::ComboBox || s.role == QAccessible::List ||
             (s.role == QAccessible::Button && w->focusPolicy() != Qt::NoFocus)) {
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

// What a tool reads for a representative set of controls of each terminal:
// the name, and the description that tells a repeated name apart.
struct NameCase {
  const char* node;
  const char* sheet;
  const char* section;  // of the configuration page of the MN5 family, or ""
  const char* control;
  const char* name;
  const char* description;
};
constexpr NameCase kNames[] = {
    // The label to the left on its row.
    {"MN5", "TabSheet1", "", "NumAdrT", "адресов от 1 до", ""},
    // No caption of its own: what it is or does.
    {"MN5", "TabSheet1", "", "Memo2", "Журнал связи", ""},
    {"MN5", "TabSheet1", "", "TreeView1", "Найденные устройства", ""},
    {"MN5", "TabSheet1", "", "SearchDev", "Поиск устройств", ""},
    {"MN5", "TabSheet1", "", "SpeedButton1", "Закрыть порт", ""},
    {"MN5", "TabSheet1", "", "TTelefonsNumber", "Телефонная книга", ""},
    // The label above it, not the one on its row that captions a button.
    {"MN5", "TabSheet2", "", "SettingGroup", "Активная группа уставок", ""},
    {"M5 2 трансформатора", "TabSheet2", "", "SettingGroup", "Активная группа уставок: ", ""},
    // A drop-down list without a caption by what it stands for, not by the
    // item it shows.
    {"MN5", "TabSheet2", "", "MN5IIAEn_B", "Цвет IA", ""},
    {"FR5", "TabSheet2", "", "SettingGroup", "Активная группа уставок: ", ""},
    // A picture button by the label beside it, a relay by its relay.
    {"MN5", "TabSheet2", "", "SpeedButton10", "Квитирование", ""},
    {"MN5", "TabSheet2", "", "M5K1", "KL1", "откл"},
    {"MN5", "TabSheet2", "", "M5K8", "KL8", "откл"},
    // A lamp by what it stands for, with its state.
    {"MN5", "TabSheet2", "", "M5DI01", "DI01", "откл"},
    {"MN5", "TabSheet2", "", "M5LED1", "VD1", "вкл"},
    // A stage's start lamp by the stage beside it.
    {"MN5", "TabSheet2", "", "MN5_MTZ1_Z_V", "МТЗ1", "откл"},
    {"MN5", "TabSheet2", "", "MN5_ZMN2_Z_V", "ЗМН2", "откл"},
    {"MN5", "TabSheet2", "", "M5_Day", "день", ""},
    {"MN5", "TabSheet2", "", "M5_Second", "секунды", ""},
    {"MN5", "TabSheet2", "", "GroupBox2", "Релейные выходы (KL) ", ""},
    // Inner groups by their own titles; a repeated caption by its groups.
    {"MN5", "TabSheet17", "Входы DI", "GroupBoxDI9", "Вход DI 5", ""},
    {"MN5", "TabSheet17", "Входы DI", "MN5DI9KL3", "KL3", "Назначение выходных реле на работу, Вход DI 5, Входы DI"},
    {"MN5", "TabSheet17", "Входы DI", "MN5DI9LSHKL3", "KL3",
     "Назначение выходных реле на пуск(ЛЗШ), Вход DI 5, Входы DI"},
    {"MN5", "TabSheet17", "Входы DI", "MN5DI20KL6", "KL6", "Назначение выходных реле на работу, Вход DI 16, Входы DI"},
    {"MN5", "TabSheet17", "", "MN5_ConfBox", "Разделы", ""},
    {"MN5", "TabSheet7", "", "MN5OscEv_GROUP", "Старт осциллографа по:", ""},
    {"MN5", "TabSheet7", "", "OScPovtStart_B", "Разр. повт. пуска", ""},
    {"MN5", "TabSheet7", "", "Oscillog_all_T", "Т зап. осcциллог от 3 до15c ш. 0,1", ""},  // Latin "c"s
    {"FR5", "TabSheet17", "Входы DI", "MN5DI7KL3", "KL3", "Назначение выходных реле на работу, Вход DI 3, Входы DI"},
    {"7L", "TabSheet16", "", "KPDN_avar_Umin_T", "Uмин. авар.  от  160 до 230 В ш. 1 В", ""},
    {"7L", "TabSheet15", "", "Time_trans_KPDN_B", "Перевод времени ", ""},
    // The configuration page the MN5 family shares, read by each terminal's
    // own captions after another terminal showed it with its own.
    {"FR5", "TabSheet17", "Общие настройки", "MN5_KoefTT_T", "Ктн от1 до 4000 ш. 1", ""},
    {"MN5", "TabSheet17", "Общие настройки", "MN5_KoefTT_T", "Ктт  от1 до 4000 ш. 1", ""},
    {"MN5", "TabSheet17", "Общие настройки", "MN5Type_dim_B", "Тип измерения напряжения", ""},
};

TEST_F(OpeningWindow, ControlsAreReadByTheirOwnNamesAndGroups) {
  form_->Show();
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(std::string(c.node) + " " + c.control);
    ASSERT_NO_FATAL_FAILURE(ShowEmulatedSheet(c.node, c.sheet));
    if (*c.section) {
      auto* sections = form_->Find<TListBox>("MN5_ConfBox");
      ASSERT_NE(sections, nullptr);
      vcl::UserChoose(sections, sections->Items()->IndexOf(c.section));
      Settle();
    }
    vcl::ProcessEventsFor(1);
    auto* control = form_->Find<TControl>(c.control);
    ASSERT_NE(control, nullptr);
    QWidget* w = control->Widget();
    EXPECT_EQ(U(SpokenName(w)), U(String(c.name)));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(U(a->text(QAccessible::Description)), U(String(c.description)));
  }
}

TEST_F(OpeningWindow, ThePortButtonIsReadByWhatAClickDoes) {
  TForm1& f = *form_;
  f.Show();
  ASSERT_TRUE(f.SpeedButton1->Caption().empty());
  ASSERT_TRUE(ComPortOpen);
  EXPECT_EQ(U(Ask(f.SpeedButton1->Widget()).name), U(String("Закрыть порт")));
  // Moving over it sets its hint; the name stays.
  f.SpeedButton1->OnMouseMove(f.SpeedButton1, {}, 2, 2);
  EXPECT_EQ(U(Ask(f.SpeedButton1->Widget()).name), U(String("Закрыть порт")));
  f.SpeedButton1->Click();
  ASSERT_FALSE(ComPortOpen);
  EXPECT_EQ(U(Ask(f.SpeedButton1->Widget()).name), U(String("Открыть порт")));
  f.SpeedButton1->Click();
  ASSERT_TRUE(ComPortOpen);
  EXPECT_EQ(U(Ask(f.SpeedButton1->Widget()).name), U(String("Закрыть порт")));
  // A captioned one is read by its caption.
  EXPECT_EQ(U(Ask(f.Emul_Worck->Widget()).name), U(f.Emul_Worck->Caption()));
}

}  // namespace
}  // namespace opening_test
