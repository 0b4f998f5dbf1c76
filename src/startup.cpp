/*
 * Registers every page before creating the main form, then returns the form.
 */
#include "startup.h"

#include "app/mainform.h"
#include "vcl/forms.h"
#include "wiring.h"

TForm1* StartMainWindow() {
  RegisterAllPages();
  return Application->CreateForm<TForm1>();
}
