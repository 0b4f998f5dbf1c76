#include "settingsfile/settingsfilepage.h"

#include <algorithm>
#include <memory>

#include "app/dialogs.h"
#include "app/fileexists.h"
#include "app/modeltable.h"
#include "app/pagehost.h"
#include "app/pagerequest.h"
#include "app/savegate.h"
#include "link/modbus.h"
#include "pages/m5/m5page.h"
#include "platform/readfile.h"
#include "platform/replacefile.h"
#include "settingsfile/uploadform.h"
#include "settingsfile/ustformat.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

namespace {

void ShowFileError() { Application->MessageBox("File Error", "", MB_OK); }

size_t ImageWords(const TMODBUS& device) {
  return std::min<size_t>(device.RegCount, ustfile::UstRegisterCount);
}

ustfile::UstImage CopyImage(const TMODBUS& device) {
  ustfile::UstImage image{};
  for (size_t r = 0; r < ImageWords(device); ++r) image[r] = device.RegImage[r];
  return image;
}

// Codes 0, 1 and 3 share the pages and the registers of the M5.
int VariantFamily(int deviceType) { return deviceType == DevMN8 || deviceType == DevM5Alias ? DevM5 : deviceType; }

// The model table's row of a variant's family; nullptr for a variant it lacks.
const ModelNameRow* FamilyModelRow(int deviceType) {
  for (const ModelNameRow& row : ModelNameTable)
    if (VariantFamily(row.code) == VariantFamily(deviceType)) return &row;
  return nullptr;
}

String ModelText(const RegWord* regs) {
  String name = ModelNameOf(regs);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The open terminal's model: its own name where it has one, else the model
// table's name of its variant.
String OpenModelText(const TMODBUS& device, int deviceType) {
  const std::optional<int> own = IdentifyModel(ModelNameOf(device.RegImage));
  if (own && VariantFamily(*own) == VariantFamily(deviceType)) return ModelText(device.RegImage);
  if (const ModelNameRow* row = FamilyModelRow(deviceType)) return platform::Trim(row->name);
  return platform::IntToStr(deviceType);
}

// What a saved file holds: the image, and for an emulated terminal (whose
// image names no model the table knows) the model text of its variant in
// registers 0-5, so that a load can tell which terminal the file is for.
ustfile::UstImage SavedImage(const TPageHost& host) {
  ustfile::UstImage image = CopyImage(*host.Terminal());
  const ModelNameRow* row = host.Emulating() ? FamilyModelRow(host.TerminalType()) : nullptr;
  if (row) ustfile::SetModelRegisters(image, row->name);
  return image;
}

bool AskToLoad(const String& text) {
  return Application->MessageBox(text, "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// A file that names no model the table knows (zeros, or a legacy file), or
// that names a terminal of another variant, loads only when the user agrees.
bool FileModelAccepted(const ustfile::UstReadResult& read, const TMODBUS& device, int deviceType) {
  RegWord model[ustfile::ModelRegisterCount];
  if (read.HasModel)
    for (int r = 0; r < ustfile::ModelRegisterCount; ++r) model[r] = read.Model[static_cast<size_t>(r)];
  const std::optional<int> fileVariant = IdentifyModel(ModelNameOf(model));
  const String open = OpenModelText(device, deviceType);
  if (!fileVariant)
    return AskToLoad("Файл уставок не содержит модели терминала, открыт терминал " + open +
                     ". Загрузить уставки из файла?");
  if (VariantFamily(*fileVariant) == VariantFamily(deviceType)) return true;
  return AskToLoad("Файл уставок сохранён с терминала " + ModelText(model) + ", открыт терминал " + open +
                   ". Загрузить уставки из файла?");
}

}  // namespace

TSettingsFilePage::TSettingsFilePage(TPageHost& host) : TMainPage(host) {
  TForm& main = host.Window();
  SaveDialog1 = new TSaveDialog(&main);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->SetFilter("Сохранение уставок (*.ust)|*ust");
  OpenDialog1 = new TOpenDialog(&main);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->SetFilter("File (*.ust)|*ust");
  host.SetAction(HostAction::N6, [this](TObject* s) { N6Click(s); });
  host.SetAction(HostAction::N5, [this](TObject* s) { N5Click(s); });
}

bool TSettingsFilePage::ChooseSavePath(String& path) {
  SaveDialog1->SetFileName("Noname.ust");
  for (;;) {
    if (!SaveDialog1->Execute()) return false;
    // The question is about the file that would be replaced.
    path = ustfile::UstSavePath(SaveDialog1->FileName());
    if (!FileExistsAt(path) || !Form8) return true;
    Form8->ShowModal();
    if (Form8->ReplaceConfirmed) return true;
  }
}

void TSettingsFilePage::N6Click(TObject*) {
  if (!Host.Terminal() || !SaveGateOpen(Host)) return;
  String path;
  if (!ChooseSavePath(path)) return;
  // The whole file is replaced, so no section of an older file survives.
  String reason;
  if (!platform::ReplaceFileContent(path, ustfile::UstFileText(SavedImage(Host)), &reason))
    ShowSaveFailure(SaveFailureText("файл " + path, reason));
}

void TSettingsFilePage::N5Click(TObject*) {
  if (!Host.Terminal() || !SaveGateOpen(Host)) return;
  if (!OpenDialog1->Execute()) return;
  if (!Host.AcceptPassword()) return;
  TMODBUS* device = Host.Terminal();
  if (!device) return;
  // Read and convert the whole file before anything changes; a file far
  // larger than any real one is not read at all.
  std::string bytes;
  if (platform::ReadRegularFile(OpenDialog1->FileName(), bytes, ustfile::MaxUstFileSize) !=
      platform::ReadFileStatus::Ok) {
    ShowFileError();
    return;
  }
  ustfile::UstImage image = CopyImage(*device);
  const ustfile::UstReadResult read = ustfile::ReadUstFile(bytes, Host.TerminalType(), image);
  if (read.Error != ustfile::UstReadError::Ok) {
    ShowFileError();
    return;
  }
  if (!FileModelAccepted(read, *device, Host.TerminalType())) return;
  // Auto-update goes on while the dialogs are open: a poll started meanwhile
  // would write over the loaded registers, so it ends first.
  if (Host.WorkerBusy()) Host.WaitForWorker(40);
  if (Host.WorkerBusy()) {
    Application->MessageBox("Терминал не отвечает", "", MB_OK);
    return;
  }
  // The dialogs run event loops: the terminal may have been closed meanwhile.
  if (Host.Terminal() != device) return;
  // The file again, over the image as the poll left it.
  image = CopyImage(*device);
  ustfile::ReadUstFile(bytes, Host.TerminalType(), image);
  for (size_t r = ustfile::FirstLoadedRegister; r < ImageWords(*device); ++r)
    device->RegImage[r] = image[r];

  if (!Host.Emulating()) {
    std::unique_ptr<TForm5> upload(new TForm5(&Host.Window(), Host));
    upload->CollectChangedSettings();
    upload->ShowModal();
    if (upload->JobRunning()) {
      // Closed from outside (the program is ending): the worker still holds
      // the bar, so the main window, its owner, frees it after the thread.
      upload.release();
      return;
    }
    const int error = upload->JobError();
    upload.reset();
    if (error != 0) {
      RecoverFailedUpload(error);
      return;
    }
  }
  RefreshAfterLoad();
}

void TSettingsFilePage::RecoverFailedUpload(int error) {
  // Acknowledged writes are in DevImage too; the rest never reached the
  // terminal and must not show as its values. Put back before the message:
  // its event loop runs Timer7, switched on by the upload window, which
  // redisplays the pages.
  if (TMODBUS* device = Host.Terminal())
    for (size_t r = ustfile::FirstLoadedRegister; r < ImageWords(*device); ++r)
      device->RegImage[r] = device->DevImage[r];
  ShowCommandError(error);
}

void TSettingsFilePage::RefreshAfterLoad() {
  const int code = Host.TerminalType();
  const bool m5Family = code == 0 || code == 1 || code == 3;
  // In emulation every variant is redisplayed at once from the image; on a
  // terminal the upload's completion has done that for the others.
  if (Host.Emulating() || m5Family || code == 2) Host.RefreshNow();
  TM5Page* m5 = Host.Page<TM5Page>();
  if (!m5 || !(m5Family || code == 2)) return;
  m5->ListBox1Click(nullptr);
  if (m5Family) m5->ListBox2Click(nullptr);
  m5->InitConfLists();
  m5->ShowConf();
}
