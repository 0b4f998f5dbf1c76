#pragma once
// The read request every settings page makes when it is selected.
#include <vector>

#include "app/page.h"
#include "platform/text.h"

class TForm1;

// In emulation the completion timer Timer8 fires at once; with the port open
// the worker thread runs `command` with Timer8; with the port closed "COM not
// open" is shown (and the busy animation stopped when stopBusyTimer).
void RequestPageRead(TForm1& form, int command, bool stopBusyTimer = true);

// A command refused on a closed port: why the last opening failed, when it
// did, then "COM not open".
void ShowPortNotOpen();
// Why the last opening of the port failed (nothing when it did not).
void ShowPortOpenFailure();

// What a worker command's error word says (nothing for 0): "Терминал не
// отвечает" for a failed exchange, ShowPortNotOpen for a port closed when the
// command began, "Ошибка СОМ порта" for any other value.
void ShowCommandError(int error);

// Every request and filler of the page tables, in table order (one may
// repeat); each page registers its own with TForm1::SetPageHandler.
std::vector<PageOp> PageTableOperations();
// Every list box the refresh table reads or repaints; each page registers its
// own with TForm1::SetPageList.
std::vector<PageList> PageTableLists();
