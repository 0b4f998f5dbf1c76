#include "platform/replacefile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Past a file size limit write() fails with EFBIG, but only once the signal
// the kernel sends with it is ignored; by default that signal ends the
// process.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction old{};
    if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
  });
}

// A FIFO, a device or a socket in place of the file (Reason::NotARegularFile).
constexpr int kNotRegular = -1;

struct Target {
  std::string path;  // UTF-8, links resolved
  bool exists = false;
  struct stat st{};
};

void SplitFolder(const std::string& path, std::string& folder, std::string& base) {
  folder = ".";
  base = path;
  if (auto slash = path.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

// 0 when the target may be replaced, else the errno to report (kNotRegular
// for anything but a regular file).
int CheckTarget(const String& fileName, Target& t) {
  if (fileName.empty()) return ENOENT;
  t.path = Cp1251ToUtf8(fileName);
  t.exists = ::stat(t.path.c_str(), &t.st) == 0;
  if (t.exists) {
    if (S_ISDIR(t.st.st_mode)) return EISDIR;
    if (!S_ISREG(t.st.st_mode)) return kNotRegular;
    // A file marked read-only stays, whoever runs the program.
    if ((t.st.st_mode & 0222) == 0) return EACCES;
    if (::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;  // EROFS too
    char real[PATH_MAX];
    if (::realpath(t.path.c_str(), real)) t.path = real;
  }
  return 0;
}

// A free name beside the target, created empty with the usual permissions
// (0666 less the umask); -1 with err set when the folder refuses new files.
int CreateTemp(const std::string& target, std::string& tempPath, int& err) {
  static std::atomic<unsigned> counter{0};
  std::string dir, base;
  SplitFolder(target, dir, base);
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

bool WriteAll(int fd, std::string_view data, off_t at, String& reason) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t w = ::pwrite(fd, data.data() + done, data.size() - done, at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      reason = SystemErrorText(errno);
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

// Some file systems report a full disk only when the data is flushed.
bool Flush(const std::string& path, String& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = SystemErrorText(errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) reason = SystemErrorText(errno);
  ::close(fd);
  return ok;
}

// The existing file rewritten where it is: the room for the whole content is
// reserved first, so a full disk or a size limit refuses before a byte
// changes.
bool RewriteInPlace(const Target& t, std::string_view data, String& reason) {
  const int fd = ::open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = SystemErrorText(errno);
    return false;
  }
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) reason = ReasonText(Reason::NotARegularFile);
  // The size limit holds for every byte written, old room or not.
  rlimit limit{};
  if (ok && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      data.size() > limit.rlim_cur) {
    reason = SystemErrorText(EFBIG);
    ok = false;
  }
  if (ok && !data.empty()) {
    const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
    if (err != 0) {
      reason = SystemErrorText(err);
      ok = false;
    }
  }
  ok = ok && WriteAll(fd, data, 0, reason);
  if (ok && ::ftruncate(fd, static_cast<off_t>(data.size())) != 0) {
    reason = SystemErrorText(errno);
    ok = false;
  }
  if (ok && ::fsync(fd) != 0) {
    reason = SystemErrorText(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    reason = SystemErrorText(errno);
    ok = false;
  }
  return ok;
}

// inPlace: the content for a rewrite in place when no temporary can be made;
// nullptr when the writer cannot give its content in advance.
bool Replace(const String& fileName, const TempFileWriter& write, const std::string_view* inPlace,
             String* error) {
  auto fail = [&](String r) {
    if (error) *error = r.empty() ? String("запись не удалась") : std::move(r);
    return false;
  };
  IgnoreFileSizeSignal();
  Target t;
  if (const int err = CheckTarget(fileName, t))
    return fail(err == kNotRegular ? ReasonText(Reason::NotARegularFile) : SystemErrorText(err));
  std::string temp;
  int err = 0;
  const int fd = CreateTemp(t.path, temp, err);
  if (fd < 0) {
    String reason = SystemErrorText(err);
    if (inPlace && t.exists && RewriteInPlace(t, *inPlace, reason)) return true;
    return fail(reason);
  }
  if (t.exists) (void)::fchmod(fd, t.st.st_mode & 07777);
  ::close(fd);
  String reason;
  bool ok = false;
  try {
    ok = write(temp, reason);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  ok = ok && Flush(temp, reason);
  if (ok && ::rename(temp.c_str(), t.path.c_str()) != 0) {
    reason = SystemErrorText(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(reason);
  }
  return true;
}

}  // namespace

bool ReplaceFileVia(const String& fileName, const TempFileWriter& write, String* error) {
  return Replace(fileName, write, nullptr, error);
}

bool ReplaceFileContent(const String& fileName, std::string_view data, String* error) {
  const auto write = [data](const std::string& temp, String& reason) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
      reason = SystemErrorText(errno);
      return false;
    }
    bool ok = WriteAll(fd, data, 0, reason);
    if (::close(fd) != 0 && ok) {
      reason = SystemErrorText(errno);
      ok = false;
    }
    return ok;
  };
  return Replace(fileName, write, &data, error);
}

}  // namespace platform
