#pragma once
// The window described component by component: name and kind; a control's
// parent, place, flags, caption, what its view shows, its accessible name and
// focus policy; a sheet's tab. The lines are sorted, then the Tab chain.
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/mainform.h"
#include "platform/text.h"
#include "vcl/comctrls.h"

namespace opening_test {

// Which controls the Tab chain lists: every one with a name that takes Tab,
// or only those that show (the order of the ones that show does not depend on
// the order the pages were built in).
enum class TabChain { All, Shown };

inline std::vector<std::string> Describe(TForm1& f, TabChain tabs = TabChain::All) {
  const auto u = [](const String& s) { return platform::Cp1251ToUtf8(s); };
  std::vector<std::string> out;
  std::map<const QWidget*, std::string> names;
  const std::function<void(const TComponent*)> walk = [&](const TComponent* owner) {
    for (int i = 0; i < vcl::ComponentCount(owner); ++i) {
      const TComponent* c = vcl::Components(owner, i);
      std::ostringstream s;
      s << u(c->Name()) << ' ' << typeid(*c).name();
      if (auto* ctl = dynamic_cast<const TControl*>(c)) {
        const TRect r = ctl->BoundsRect();
        s << " in " << (ctl->Parent() ? u(ctl->Parent()->Name()) : "-") << " at " << r.Left << ',' << r.Top << ','
          << r.Right << ',' << r.Bottom << (ctl->Visible() ? "" : " hidden") << (ctl->Enabled() ? "" : " disabled")
          << " \"" << u(ctl->Caption()) << '"';
        if (const QWidget* w = ctl->Widget()) {
          s << (w->isVisibleTo(f.Widget()) ? " shows" : "") << " [" << w->accessibleName().toStdString() << "] "
            << int(w->focusPolicy());
          names[w] = u(c->Name());
        }
      }
      if (auto* sheet = dynamic_cast<const TTabSheet*>(c)) s << (sheet->TabVisible() ? " tab" : " no tab");
      out.push_back(s.str());
      walk(c);
    }
  };
  walk(&f);
  std::sort(out.begin(), out.end());
  std::string chain = "Tab:";
  QWidget* first = f.Widget();
  for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain()) {
    if (tabs == TabChain::Shown && !w->isVisibleTo(first)) continue;
    if (const auto it = names.find(w); it != names.end() && (w->focusPolicy() & Qt::TabFocus)) chain += ' ' + it->second;
  }
  out.push_back(chain);
  return out;
}

// The clock's fields show the time of the run: their text reads "<time>".
inline void MaskClock(std::vector<std::string>& description) {
  for (std::string& line : description)
    for (const char* clock : {"M5_Year ", "M5_Month ", "M5_Day ", "M5_Hour ", "M5_Minute ", "M5_Second "})
      if (line.rfind(clock, 0) == 0) {
        const size_t open = line.find('"'), close = line.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos) line.replace(open, close - open + 1, "\"<time>\"");
      }
}

}  // namespace opening_test
