// The settings-file reader against any bytes. The first byte picks the open
// variant (0 to 13), the rest is the file.
//
// Oracles: a failed read leaves the image as it was; a good one never
// touches the identity block or the link report (18), takes a legacy file
// only for a variant with a table, and never takes a file whose last line has
// no line end; a good file cut inside a line is refused and changes nothing;
// the image read, written as a
// current-form file and read again, comes back the same (checked on one
// good read in 16).
#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz.h"
#include "settingsfile/ustformat.h"

namespace {

using fuzz::Bytes;
using ustfile::UstImage;

UstImage StartImage() {
  UstImage image{};
  for (size_t r = 0; r < image.size(); ++r) image[r] = static_cast<uint16_t>(r * 97 + 5);
  return image;
}

void RunSettingsFile(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const int variant = data[0] % 14;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const UstImage start = StartImage();
  UstImage image = start;
  const ustfile::UstReadResult result = ustfile::ReadUstFile(bytes, variant, image);
  if (result.Error != ustfile::UstReadError::Ok) {
    if (image != start) fuzz::Fail("settingsfile", "a failed read changed the image", data, size);
    return;
  }
  for (int r = 0; r < ustfile::FirstLoadedRegister; ++r)
    if (image[r] != start[r]) fuzz::Fail("settingsfile", "an identity register was loaded", data, size);
  if (image[ustfile::LinkReportRegister] != start[ustfile::LinkReportRegister])
    fuzz::Fail("settingsfile", "register 18 was loaded", data, size);
  if (result.Form == ustfile::UstForm::Legacy && ustfile::LegacyUstKeys(variant).empty())
    fuzz::Fail("settingsfile", "a legacy file read without a table", data, size);
  if (!bytes.empty() && bytes.back() != '\n')
    fuzz::Fail("settingsfile", "a file without a final line end was read", data, size);

  // The same file cut at a point the input picks.
  if (bytes.size() > 1) {
    size_t at = 0;
    for (size_t i = 0; i < size; ++i) at = at * 31 + data[i];
    at = 1 + at % (bytes.size() - 1);
    if (bytes[at - 1] != '\n') {
      UstImage cut = start;
      if (ustfile::ReadUstFile(bytes.substr(0, at), variant, cut).Error != ustfile::UstReadError::Cut ||
          cut != start)
        fuzz::Fail("settingsfile", "a file cut inside a line was read", data, size);
    }
  }

  // Writing and reading all 1616 keys costs more than the read itself: the
  // round trip is checked on one good read in 16.
  static unsigned goodReads = 0;
  if (goodReads++ % 16 != 0) return;
  UstImage again{};
  const ustfile::UstReadResult back = ustfile::ReadUstFile(ustfile::UstFileText(image), variant, again);
  if (back.Error != ustfile::UstReadError::Ok || back.Form != ustfile::UstForm::Current)
    fuzz::Fail("settingsfile", "a written file does not read back", data, size);
  for (int r = ustfile::FirstLoadedRegister; r < ustfile::UstRegisterCount; ++r)
    if (r != ustfile::LinkReportRegister && again[r] != image[r])
      fuzz::Fail("settingsfile", "a register does not survive the round trip", data, size);
}

Bytes Input(int variant, std::string_view file) {
  Bytes b(file.size() + 1);
  b[0] = static_cast<uint8_t>(variant);
  std::copy(file.begin(), file.end(), b.begin() + 1);
  return b;
}

std::vector<Bytes> SettingsFileStartInputs() {
  std::string current = "[Адресс модбас]\r\n";
  for (int r = 0; r < 60; ++r) current += std::to_string(r * 27) + "=" + std::to_string(r * 1111) + "\r\n";
  const std::string cutValue = current.substr(0, current.find("=1111") + 3);
  const std::string cutKey = current.substr(0, current.find("\r\n54=") + 3);
  return {
      Input(0, current),
      Input(0, cutValue),
      Input(0, cutKey),
      Input(0, current.substr(0, current.size() - 1)),
      Input(0, "[Адресс модбас]\r\n17=0x1F\r\n18=5\r\n500=-1\r\n501=$10\r\n"),
      Input(0, "[Параметры]\r\nКоэффициент трансформации Ктт=200\r\nKL3=1\r\n"
               "УРОВ 1-1 Т сраб.x 0.01=25\r\nЗМН 1-2 Работа=1\r\nМТЗ 1-1 Т ускор. =20\r\n"),
      Input(2, "[Параметры]\r\nКоэффициент трансформации Ктт=100\r\nJ3 ОБР 2-1 Работа=1\r\n"
               "J3 ЗНЗ 1-1 Тсраб. =0x1F\r\n"),
      Input(8, "[Параметры]\r\nКоэффициент трансформации Ктт=65535\r\n[Адресс модбас]\r\n20=1\r\n"),
  };
}

}  // namespace

FUZZ_TARGET(settingsfile, RunSettingsFile, SettingsFileStartInputs);
