#pragma once
// The read request every settings page makes when it is selected.
class TForm1;

// In emulation the completion timer Timer8 fires at once; with the port open
// the worker thread runs `command` with Timer8; with the port closed "COM not
// open" is shown (and the busy animation stopped when stopBusyTimer).
void RequestPageRead(TForm1& form, int command, bool stopBusyTimer = true);
