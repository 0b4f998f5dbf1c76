#pragma once
// Creating a window's controls: each owned by the window (freed with it),
// named so that FindComponent reaches it, and placed on its parent.
#include <vector>

#include "platform/text.h"
#include "vcl/controls.h"
#include "vcl/stdctrls.h"

template <class T>
T* PlaceControl(TComponent* owner, TWinControl* parent, const String& name, int left, int top, int width,
                int height) {
  T* c;
  {
    vcl::MadeIn here(parent);
    c = new T(owner);
  }
  c->SetName(name);
  // Placed where it stands: the parent lays out and reads it once.
  c->SetBounds(left, top, width, height);
  c->SetParent(parent);
  return c;
}

// As PlaceControl, with its caption.
template <class T>
T* PlaceCaptioned(TComponent* owner, TWinControl* parent, const String& name, const String& caption, int left,
                  int top, int width, int height) {
  T* c = PlaceControl<T>(owner, parent, name, left, top, width, height);
  c->SetCaption(caption);
  return c;
}

// A label at (left, top) with the size its caption gives it.
inline TLabel* PlaceLabel(TComponent* owner, TWinControl* parent, const String& name, const String& caption,
                          int left, int top) {
  TLabel* l;
  {
    vcl::MadeIn here(parent);
    l = new TLabel(owner);
  }
  l->SetName(name);
  l->SetLeft(left);
  l->SetTop(top);
  l->SetCaption(caption);
  l->SetParent(parent);
  return l;
}

// Width of a check box captioned prefix + n ("DI3", "KL12", "VD16") in a row
// of such boxes: the 13-pixel box, the gap and the caption, one or two digits.
inline int NumberedBoxWidth(const char* prefix, int n) {
  const int letters = prefix[0] == 'V' ? 20 : prefix[0] == 'K' ? 19 : 17;  // with one digit
  return 17 + letters + (n >= 10 ? 6 : 0);
}

class TTabSheet;
class TScrollBox;

// A scroll box on a tab sheet, with a row of controls under it: as the sheet
// leaves its design size the box keeps its margins to the sheet's right and
// bottom edges and the row its distance to the bottom, so that the box
// scrolls and the page needs no bar of its own.
void KeepBoxToSheet(TTabSheet* sheet, TScrollBox* box, std::vector<TControl*> under);
