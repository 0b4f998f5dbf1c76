/*
 * Looks up controls and menu items of the main window by name through FindComponent, then changes
 * their visibility, enabled state, caption, tab visibility or geometry. A name that finds nothing,
 * or finds a component of another kind, is passed to vcl::LookupMissed, and the call goes on with
 * the remaining names. SetGridHeaders fills row 0 of a string grid from a column table.
 */
#include "app/named.h"

#include "app/mainform.h"
#include "vcl/comctrls.h"
#include "vcl/menus.h"

namespace {

void Missing(const char* name) { vcl::LookupMissed(name); }

}  // namespace

TControl* NamedControls::operator()(const char* name) const {
  // A component of that name that is not a TControl also counts as missing and gives null.
  auto* c = dynamic_cast<TControl*>(form_.FindComponent(name));
  if (!c) Missing(name);
  return c;
}

// Controls and menu items.
template <class Fn>
void ForEachNamed(const TComponent& form, NamedControls::Names names, Fn&& fn) {
  for (const char* n : names) {
    TComponent* c = form.FindComponent(n);
    // The generic lambda is called with the concrete type, TControl or TMenuItem, so each uses its
    // own SetVisible or SetEnabled.
    if (auto* control = dynamic_cast<TControl*>(c))
      fn(*control);
    else if (auto* item = dynamic_cast<TMenuItem*>(c))
      fn(*item);
    else
      Missing(n);
  }
}

void NamedControls::SetVisible(Names names, bool on) const {
  ForEachNamed(form_, names, [on](auto& c) { c.SetVisible(on); });
}

void NamedControls::SetEnabled(Names names, bool on) const {
  ForEachNamed(form_, names, [on](auto& c) { c.SetEnabled(on); });
}

void NamedControls::SetAvailable(Names names, bool on) const {
  // Enables before showing; each call looks every name up again, so a missing name is reported
  // twice.
  SetEnabled(names, on);
  SetVisible(names, on);
}

void NamedControls::SetCaption(const char* name, const String& caption) const {
  if (TControl* c = (*this)(name)) c->SetCaption(caption);
}

void NamedControls::ShowTabs(std::initializer_list<int> sheetNumbers, bool on) const {
  for (int n : sheetNumbers) {
    // Example: sheet number 3 looks up "TabSheet3".
    const String name = "TabSheet" + std::to_string(n);
    if (auto* t = form_.Find<TTabSheet>(name))
      t->SetTabVisible(on);
    else
      Missing(name.c_str());
  }
}

int NamedControls::Left(const char* name) const {
  const TControl* c = (*this)(name);
  return c ? c->Left() : 0;
}
int NamedControls::Top(const char* name) const {
  const TControl* c = (*this)(name);
  return c ? c->Top() : 0;
}
int NamedControls::Width(const char* name) const {
  const TControl* c = (*this)(name);
  return c ? c->Width() : 0;
}
int NamedControls::Height(const char* name) const {
  const TControl* c = (*this)(name);
  return c ? c->Height() : 0;
}
void NamedControls::SetLeft(const char* name, int v) const {
  if (TControl* c = (*this)(name)) c->SetLeft(v);
}
void NamedControls::SetTop(const char* name, int v) const {
  if (TControl* c = (*this)(name)) c->SetTop(v);
}
void NamedControls::SetWidth(const char* name, int v) const {
  if (TControl* c = (*this)(name)) c->SetWidth(v);
}

void SetGridHeaders(TStringGrid* grid, const GridColumn* columns, int count, bool withWidths) {
  if (!grid) return;
  // The column count is set before the cells are written; columns must hold at least count
  // entries.
  grid->SetColCount(count);
  for (int c = 0; c < count; ++c) {
    grid->SetCells(c, 0, columns[c].header);
    if (withWidths) grid->SetColWidths(c, columns[c].width);
  }
}
