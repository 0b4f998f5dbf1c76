#pragma once
// The save gate of the open terminal. Every save handler, the settings-file
// load and save and the protocol export run only while it is open.
class TForm1;

// False when the terminal is reached over RS-485 (register 18) and its
// setting that allows saving over RS-485 is off; true without a terminal.
bool SaveGateOpen(const TForm1& form);

// The password dialog unless in emulation; false when the password was
// refused.
bool PasswordAccepted(TForm1& form);
