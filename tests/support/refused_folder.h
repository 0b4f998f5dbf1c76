#pragma once
// A folder that refuses new files to this process, root included: mode 0555,
// and while a RefusedFolderAccess lives the calling thread's file accesses
// are checked as an ordinary user's (root passes any mode bits otherwise).
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

class RefusedFolderAccess {
 public:
  // `folder` is made read-only; every folder above it must let others pass
  // (a fresh mkdtemp folder is 0700: MakeTraversable opens it).
  explicit RefusedFolderAccess(const std::string& folder) : folder_(folder) {
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() == 0) {
      ::setfsuid(65534);
      dropped_ = true;
    }
  }
  ~RefusedFolderAccess() {
    if (dropped_) ::setfsuid(0);
    ::chmod(folder_.c_str(), 0755);
  }
  RefusedFolderAccess(const RefusedFolderAccess&) = delete;
  RefusedFolderAccess& operator=(const RefusedFolderAccess&) = delete;

  static void MakeTraversable(const std::string& folder) { ::chmod(folder.c_str(), 0755); }

 private:
  std::string folder_;
  bool dropped_ = false;
};

}  // namespace test_support
