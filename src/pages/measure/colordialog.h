#pragma once
// "Настройка векторов": the colours of one FR5 phase's HV-side, LV-side and
// differential currents and whether the differential current is drawn. The
// dialog edits the phase's record of TMeasurePage::PhaseVectorSettings through
// pointers, only when "Ок" is pressed.
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

class TForm12 : public TForm {
 public:
  // lvColour, hvColour, diffColour and showDiff are the four ints of one
  // phase, in the order of PhaseVectorSettings; null for the start-up
  // instance that is never shown.
  TForm12(TComponent* Owner, int* lvColour = nullptr, int* hvColour = nullptr,
          int* diffColour = nullptr, int* showDiff = nullptr);

  TLabel* Label1;
  TLabel* Label2;
  TColorBox* FR5Ivn_B;
  TColorBox* FR5Inn_B;
  TCheckBox* FR5Id_c;
  TColorBox* FR5Id_B;
  TButton* Button1;  // "Ок"

  void Button1Click(TObject* Sender);

 private:
  int* lvColour_;
  int* hvColour_;
  int* diffColour_;
  int* showDiff_;
};
