#pragma once
// The save gate of the open terminal. Every save handler, the settings-file
// load and save and the protocol export run only while it is open.
class TForm1;
class TPageHost;

// False when the terminal is reached over RS-485 (register 18) and its
// setting that allows saving over RS-485 is off; true without a terminal.
bool SaveGateOpen(const TPageHost& host);

// The password dialog unless in emulation; false when the password was
// refused.
bool PasswordAccepted(TForm1& form);

// N5, N6 and Excel1 (settings-file load and save, protocol export) as the
// variant's rules switch them. Over a real terminal they stay disabled until
// a full read has filled its image whole: a file saved, loaded or exported
// over a part-read image would carry registers the terminal does not hold.
void SwitchSettingsFileMenus(TForm1& form, bool on);
// Nothing of the terminal's image is read yet (a real terminal's opening,
// emulation switched): the three items are disabled.
void ForgetImageRead(TForm1& form);
// The items as the variant's rules last switched them, now that a full read
// may have filled the image whole: the completion of a full read runs it
// before its refresh, for variants whose refresh leaves them as their
// opening switched them.
void ShowSettingsFileMenus(TForm1& form);
