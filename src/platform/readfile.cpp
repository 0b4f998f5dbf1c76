#include "platform/readfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

ReadFileStatus ReadOpen(int fd, std::string& out, size_t maxSize) {
  // The path may have been swapped between the check and the open.
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadFileStatus::Unreadable;
  if (static_cast<unsigned long long>(st.st_size) > maxSize) return ReadFileStatus::TooLarge;
  // Regular files never block; reads go on as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return ReadFileStatus::Unreadable;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadFileStatus::Unreadable;
    if (n == 0) return ReadFileStatus::Ok;
    // A file that grows while it is read is held to the same limit.
    if (out.size() + static_cast<size_t>(n) > maxSize) return ReadFileStatus::TooLarge;
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

ReadFileStatus ReadRegularFile(const String& fileName, std::string& out, size_t maxSize) {
  out.clear();
  const std::string path = Cp1251ToUtf8(fileName);
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadFileStatus::Missing : ReadFileStatus::Unreadable;
  if (!S_ISREG(st.st_mode)) return ReadFileStatus::Unreadable;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadFileStatus::Missing : ReadFileStatus::Unreadable;
  const ReadFileStatus status = ReadOpen(fd, out, maxSize);
  ::close(fd);
  if (status != ReadFileStatus::Ok) {
    out.clear();
    out.shrink_to_fit();
  }
  return status;
}

bool ReadFileContents(const String& fileName, std::string& out) {
  return ReadRegularFile(fileName, out) == ReadFileStatus::Ok;
}

}  // namespace platform
