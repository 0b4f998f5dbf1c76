#pragma once
// The settings-file commands of the main menu: "Сохранение уставок в ПК"
// (N6) writes the register image to a .ust file, "Загрузка уставок в
// устройство" (N5) reads one into the image, uploads the changed settings
// and redisplays the pages.
#include "app/page.h"
#include "platform/text.h"

class TObject;
class TOpenDialog;
class TSaveDialog;

class TSettingsFilePage : public TMainPage {
 public:
  explicit TSettingsFilePage(TPageHost& host);

  TSaveDialog* SaveDialog1;
  TOpenDialog* OpenDialog1;

  void N6Click(TObject* Sender);
  void N5Click(TObject* Sender);

 private:
  // Asks for the path, with the replace question; false on cancel.
  bool ChooseSavePath(String& path);
  // After an upload that failed with that error: the message, and the image
  // back to what the terminal holds.
  void RecoverFailedUpload(int error);
  void RefreshAfterLoad();
};
