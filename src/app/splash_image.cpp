#include "app/splash_image.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "vcl/graphics.h"

bool LoadSplashPicture(TPicture* picture) {
  // The picture layer reads files only: the bytes go through a private
  // temporary file that is removed at once.
  const char* dir = std::getenv("TMPDIR");
  String path = String(dir && *dir ? dir : "/tmp") + "/relaytool-splash-XXXXXX.jpg";
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) return false;
  bool ok = ::write(fd, SplashJpeg, SplashJpegSize) == static_cast<ssize_t>(SplashJpegSize);
  ::close(fd);
  if (ok) {
    try {
      picture->LoadFromFile(path);
    } catch (const std::exception&) {
      ok = false;
    }
  }
  ::unlink(path.c_str());
  return ok;
}
