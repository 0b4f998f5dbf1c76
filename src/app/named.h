#pragma once
// Controls of the main window reached by name. Pages build their controls
// themselves; the set-up and refresh steps name the controls of every
// variant. A name the window has no control of goes to the test hooks (a
// renamed or forgotten control) and the step goes on without it.
#include <initializer_list>

#include "vcl/controls.h"
#include "vcl/grids.h"

class TComponent;

class NamedControls {
 public:
  // Controls owned by root (the main window) or by its components.
  explicit NamedControls(const TComponent& root) : form_(root) {}
  using Names = std::initializer_list<const char*>;

  TControl* operator()(const char* name) const;

  void Show(Names names) const { SetVisible(names, true); }
  void Hide(Names names) const { SetVisible(names, false); }
  void SetVisible(Names names, bool on) const;
  void SetEnabled(Names names, bool on) const;
  void Enable(Names names) const { SetEnabled(names, true); }
  void Disable(Names names) const { SetEnabled(names, false); }
  // Enabled and shown, or disabled and hidden.
  void SetAvailable(Names names, bool on) const;
  void SetCaption(const char* name, const String& caption) const;
  // Tabs of tab sheets named "TabSheetN".
  void ShowTabs(std::initializer_list<int> sheetNumbers, bool on = true) const;
  void HideTabs(std::initializer_list<int> sheetNumbers) const { ShowTabs(sheetNumbers, false); }

  // Geometry; an absent control reads 0 and takes nothing.
  int Left(const char* name) const;
  int Top(const char* name) const;
  int Width(const char* name) const;
  int Height(const char* name) const;
  void SetLeft(const char* name, int v) const;
  void SetTop(const char* name, int v) const;
  void SetWidth(const char* name, int v) const;

 private:
  const TComponent& form_;
};

// Row 0 of a grid with its column count and, when given, column widths.
struct GridColumn {
  const char* header;
  int width;
};
void SetGridHeaders(TStringGrid* grid, const GridColumn* columns, int count, bool withWidths);
