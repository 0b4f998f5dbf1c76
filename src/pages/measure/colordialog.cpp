/*
 * Builds the dialog in code. Each colour box is preselected from its pointed int, or 0 when the
 * pointer is null. Pressing "Ок" copies the three selected indices and the check state, as 1 or 0,
 * back through the non-null pointers and closes the dialog. Closing it any other way leaves the
 * ints untouched.
 */
#include "pages/measure/colordialog.h"

#include "app/placement.h"
#include "pages/measure/measurepage.h"

TForm12::TForm12(TComponent* Owner, int* lvColour, int* hvColour, int* diffColour, int* showDiff)
    : TForm(Owner),
      lvColour_(lvColour),
      hvColour_(hvColour),
      diffColour_(diffColour),
      showDiff_(showDiff) {
  SetName("Form12");
  SetCaption("Настройка векторов");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poDesigned);
  SetLeft(0);
  SetTop(0);
  SetClientWidth(228);
  SetClientHeight(185);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-10);

  const auto label = [this](const char* name, const char* caption, int left, int top) {
    return PlaceLabel(this, this, name, caption, left, top);
  };
  const auto colorBox = [this](const char* name, int top, int index) {
    TColorBox* b = PlaceControl<TColorBox>(this, this, name, 76, top, 109, 22);
    TMeasurePage::FillColorBox(b, index);
    return b;
  };
  Label1 = label("Label1", "Iвн", 48, 45);
  Label2 = label("Label2", "Iнн", 48, 71);
  // The HV colour feeds the first box and the LV colour the second, the reverse of the
  // constructor's parameter order.
  FR5Ivn_B = colorBox("FR5Ivn_B", 43, hvColour_ ? *hvColour_ : 0);
  FR5Inn_B = colorBox("FR5Inn_B", 63, lvColour_ ? *lvColour_ : 0);
  FR5Id_c = PlaceCaptioned<TCheckBox>(this, this, "FR5Id_c", "  Iд", 26, 87, 36, 13);
  // Checked only when the pointer is set and the int is nonzero, so 2 or -1 also count as checked.
  FR5Id_c->SetChecked(showDiff_ && *showDiff_ != 0);
  FR5Id_B = colorBox("FR5Id_B", 84, diffColour_ ? *diffColour_ : 0);
  FR5Id_B->SetAccessibleName("Цвет Iд");

  Button1 = PlaceCaptioned<TButton>(this, this, "Button1", "Ок", 66, 132, 85, 25);
  Button1->SetDefault(true);  // Return anywhere on the dialog
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  DoCreate();
}

void TForm12::Button1Click(TObject*) {
  if (hvColour_) *hvColour_ = FR5Ivn_B->ItemIndex();
  if (lvColour_) *lvColour_ = FR5Inn_B->ItemIndex();
  if (diffColour_) *diffColour_ = FR5Id_B->ItemIndex();
  if (showDiff_) *showDiff_ = FR5Id_c->Checked() ? 1 : 0;
  Close();
}
