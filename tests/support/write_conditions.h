#pragma once
// Conditions a file writer meets on a real disk, for the table tests of every
// writer: the old files are put in a folder, the condition is made, the write
// runs, and the condition is lifted again before anything is checked.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/refused_folder.h"

namespace test_support {

enum class WriteCondition {
  Plain,                 // existing files are replaced
  ReadOnlyFolder,        // the folder refuses new files and the file is not writable to the program
  ReadOnlyFile,          // the folder is writable, the file is marked read-only
  FullDisk,              // a full file system (a small tmpfs as root; the size limit otherwise)
  SizeLimit,             // the process's file size limit (RLIMIT_FSIZE)
  NoTempFileWritable,    // the folder refuses new files, the file itself is writable
  NoTempFileNoRoom,      // as above, and the new content would pass the size limit
  ReadOnlyFileSystem,    // the folder is a file system mounted read-only (a read-only folder when not root)
};

inline const char* WriteConditionName(WriteCondition c) {
  switch (c) {
    case WriteCondition::Plain: return "existing file replaced";
    case WriteCondition::ReadOnlyFolder: return "read-only folder";
    case WriteCondition::ReadOnlyFile: return "existing file read-only";
    case WriteCondition::FullDisk: return "full file system";
    case WriteCondition::SizeLimit: return "file size limit";
    case WriteCondition::NoTempFileWritable: return "no temporary file, file writable";
    case WriteCondition::NoTempFileNoRoom: return "no temporary file, no room";
    case WriteCondition::ReadOnlyFileSystem: return "read-only file system";
  }
  return "";
}

inline std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// One folder under one condition. The folder is created inside `parent`.
class WriteUnder {
 public:
  WriteUnder(WriteCondition c, const std::filesystem::path& parent)
      : condition_(c), folder_(parent / "w") {
    RefusedFolderAccess::MakeTraversable(parent.string());
    std::filesystem::create_directories(folder_);
    RefusedFolderAccess::MakeTraversable(folder_.string());
    if ((c == WriteCondition::FullDisk || c == WriteCondition::ReadOnlyFileSystem) && ::geteuid() == 0 &&
        ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0)
      mounted_ = true;
  }
  ~WriteUnder() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  WriteUnder(const WriteUnder&) = delete;
  WriteUnder& operator=(const WriteUnder&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  // How the condition is made, for a trace.
  std::string How() const {
    if (condition_ == WriteCondition::FullDisk) return mounted_ ? "64 KB tmpfs" : "file size limit";
    if (condition_ == WriteCondition::ReadOnlyFileSystem)
      return mounted_ ? "tmpfs mounted read-only" : "read-only folder";
    return WriteConditionName(condition_);
  }
  // The reason a writer gives under the condition, as the user reads it;
  // inPlace: the writer rewrites the file itself when no temporary can be made.
  const char* Reason(bool inPlace) const {
    constexpr const char* denied = "доступ запрещён";
    constexpr const char* tooLarge = "файл слишком велик";
    switch (condition_) {
      case WriteCondition::Plain: return "";
      case WriteCondition::ReadOnlyFolder:
      case WriteCondition::ReadOnlyFile: return denied;
      case WriteCondition::FullDisk: return mounted_ ? "на диске нет места" : tooLarge;
      case WriteCondition::SizeLimit: return tooLarge;
      case WriteCondition::NoTempFileWritable: return inPlace ? "" : denied;
      case WriteCondition::NoTempFileNoRoom: return inPlace ? tooLarge : denied;
      case WriteCondition::ReadOnlyFileSystem:
        return mounted_ ? "файловая система доступна только для чтения" : denied;
    }
    return "";
  }

  // An old file, put there before the condition holds.
  void Old(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    old_[name] = bytes;
    if (condition_ == WriteCondition::NoTempFileWritable || condition_ == WriteCondition::NoTempFileNoRoom)
      ::chmod((folder_ / name).c_str(), 0666);
    if (condition_ == WriteCondition::ReadOnlyFile ||
        ((condition_ == WriteCondition::ReadOnlyFolder || RefusesAsFolder()) && ::geteuid() != 0))
      ::chmod((folder_ / name).c_str(), 0444);
  }

  // Runs the write with the condition in force.
  template <class Write>
  auto Run(Write&& write) {
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    std::unique_ptr<RefusedFolderAccess> refuse;
    std::unique_ptr<ReadOnlyMount> readOnly;
    switch (condition_) {
      case WriteCondition::ReadOnlyFolder:
      case WriteCondition::NoTempFileWritable:
        refuse = std::make_unique<RefusedFolderAccess>(folder_.string());
        break;
      case WriteCondition::ReadOnlyFileSystem:
        if (mounted_)
          readOnly = std::make_unique<ReadOnlyMount>(folder_);
        else
          refuse = std::make_unique<RefusedFolderAccess>(folder_.string());
        break;
      case WriteCondition::NoTempFileNoRoom:
        refuse = std::make_unique<RefusedFolderAccess>(folder_.string());
        Limit(saved);
        break;
      case WriteCondition::FullDisk:
        if (mounted_)
          Fill();
        else
          Limit(saved);
        break;
      case WriteCondition::SizeLimit:
        Limit(saved);
        break;
      default:
        break;
    }
    struct Restore {
      rlimit saved;
      void (*handler)(int);
      ~Restore() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
      }
    } restore{saved, oldHandler};
    return write();
  }

  // Every old file still holds its old bytes.
  bool OldFilesIntact() const {
    for (const auto& [name, bytes] : old_)
      if (FileBytes(folder_ / name) != bytes) return false;
    return true;
  }
  // Names in the folder other than the ones given and the filler.
  std::vector<std::string> Others(const std::vector<std::string>& expected) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      const std::string n = e.path().filename().string();
      if (n != kFiller && std::find(expected.begin(), expected.end(), n) == expected.end()) names.push_back(n);
    }
    return names;
  }

 private:
  static constexpr const char* kFiller = "filler";

  // The mounted folder read-only while it lives.
  struct ReadOnlyMount {
    explicit ReadOnlyMount(const std::filesystem::path& f) : folder(f) {
      ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    }
    ~ReadOnlyMount() { ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr); }
    std::filesystem::path folder;
  };
  bool RefusesAsFolder() const { return condition_ == WriteCondition::ReadOnlyFileSystem && !mounted_; }

  // Small enough that no new content fits.
  static void Limit(const rlimit& saved) {
    rlimit small = saved;
    small.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  // Takes every free block of the small file system.
  void Fill() const {
    std::ofstream f(folder_ / kFiller, std::ios::binary);
    const std::string block(1024, 'f');
    while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {
    }
  }

  WriteCondition condition_;
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::map<std::string, std::string> old_;
};

inline constexpr WriteCondition kAllWriteConditions[] = {
    WriteCondition::Plain,     WriteCondition::ReadOnlyFolder,     WriteCondition::ReadOnlyFile,
    WriteCondition::FullDisk,  WriteCondition::SizeLimit,          WriteCondition::NoTempFileWritable,
    WriteCondition::NoTempFileNoRoom, WriteCondition::ReadOnlyFileSystem,
};

}  // namespace test_support
