#include "platform/replacefile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

String Reason(int err) { return Utf8ToCp1251(std::strerror(err)); }

// A free name beside the target, created empty with the usual permissions
// (0666 less the umask); -1 when the directory refuses new files.
int CreateTemp(const std::string& target, std::string& tempPath, int& err) {
  static std::atomic<unsigned> counter{0};
  std::string dir = ".";
  std::string base = target;
  if (auto slash = target.rfind('/'); slash != std::string::npos) {
    dir = slash == 0 ? "/" : target.substr(0, slash);
    base = target.substr(slash + 1);
  }
  // A name near the length limit must still leave room for the suffix.
  if (base.size() > 64) base.resize(64);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (dir == "/" ? std::string() : dir) + "/." + base + "." + std::to_string(::getpid()) +
               "." + std::to_string(counter++) + ".tmp";
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  err = errno;
  return -1;
}

}  // namespace

bool ReplaceFileVia(const String& fileName, const TempFileWriter& write, String* error) {
  String reason;
  auto fail = [&](String r) {
    if (error) *error = std::move(r);
    return false;
  };
  if (fileName.empty()) return fail("empty file name");
  std::string target = Cp1251ToUtf8(fileName);
  struct stat st{};
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return fail(Reason(EISDIR));
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real)) target = real;
  }
  std::string temp;
  int err = 0;
  int fd = CreateTemp(target, temp, err);
  if (fd < 0) return fail(Reason(err));
  if (exists) (void)::fchmod(fd, st.st_mode & 07777);
  ::close(fd);
  bool ok = false;
  try {
    ok = write(temp, reason);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    reason = Reason(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(reason.empty() ? String("write failed") : reason);
  }
  return true;
}

bool ReplaceFileContent(const String& fileName, std::string_view data, String* error) {
  return ReplaceFileVia(
      fileName,
      [data](const std::string& temp, String& reason) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
          reason = Reason(errno);
          return false;
        }
        size_t done = 0;
        while (done < data.size()) {
          ssize_t w = ::write(fd, data.data() + done, data.size() - done);
          if (w < 0) {
            if (errno == EINTR) continue;
            reason = Reason(errno);
            ::close(fd);
            return false;
          }
          done += static_cast<size_t>(w);
        }
        if (::close(fd) != 0) {
          reason = Reason(errno);
          return false;
        }
        return true;
      },
      error);
}

}  // namespace platform
