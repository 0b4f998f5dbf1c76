#include "link/comui.h"

#include <mutex>

#include "link/portdialog.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"

namespace {

// A small plug: body, two prongs and a cable, green when the port is open and
// red when it is closed.
void DrawPlug(TBitmap& b, TColor body) {
  b.SetSize(20, 20);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 20, 20));
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(body);
  c->Rectangle(4, 6, 13, 15);       // body
  c->Brush()->SetColor(clGray);
  c->Rectangle(13, 7, 18, 9);       // prongs
  c->Rectangle(13, 12, 18, 14);
  c->MoveTo(4, 10);                 // cable
  c->LineTo(1, 10);
  b.SetTransparent(true);
  b.SetTransparentColor(clBtnFace);
}

}  // namespace

void RegisterComGlyphs() {
  static std::once_flag once;
  std::call_once(once, [] {
    vcl::RegisterBitmapResource("COM_OPEN", [](TBitmap& b) { DrawPlug(b, clLime); });
    vcl::RegisterBitmapResource("COM_CLOSE", [](TBitmap& b) { DrawPlug(b, clRed); });
  });
}

void SetComGlyph(TSpeedButton* button, bool open) {
  if (!button) return;
  RegisterComGlyphs();
  button->Glyph()->LoadFromResourceName(open ? "COM_OPEN" : "COM_CLOSE");
  // Read by what a click does.
  button->SetAccessibleName(open ? "Закрыть порт" : "Открыть порт");
}

void ShowPortMessage(const String& text) { ShowMessage(text); }

void ComPortUnexpectedError() {
  if (TForm2* dialog = TForm2::Current()) dialog->Close();
  if (Application && Application->MainForm()) Application->MainForm()->Close();
}
