#pragma once
// The whole control layer: VCL-named classes over Qt Widgets.
//
// - Controls: `auto* e = new TEdit(form); e->SetParent(panel);
//   e->SetBounds(8, 8, 121, 21); e->SetName("Parol");` The owner deletes
//   its components; the parent places them at absolute pixels.
// - Properties are getter/setter pairs; events are std::function members
//   fired by the user or by Click(), DblClick(), ToggleByUser(),
//   SelectPageByUser(), TTimer::Fire().
// - Setters are safe from a worker thread (model at once, view queued in
//   order); events always run on the GUI thread. An exception escaping a
//   handler is shown in a message box (vcl::Fire).
// - Message boxes, modal forms and file dialogs ask the test hooks when a
//   test installed them (tests/support/testhooks.h); the program has none.
#include "vcl/classes.h"
#include "vcl/comctrls.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/grids.h"
#include "vcl/inifiles.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"
#include "vcl/thread.h"
#include "vcl/types.h"
