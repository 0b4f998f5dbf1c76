/*
 * Gives a test a fresh folder under /tmp that is the working directory while the object lives, so
 * tests can use relative names, plus whole-file byte read and write helpers.
 */
#pragma once
// A fresh directory that is the current one for the life of the object.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempCurrentDir {
 public:
  TempCurrentDir() {
    char tmpl[] = "/tmp/relaytool-platform-XXXXXX";
    path_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  // Returns to the old directory before removing the folder so the process is never left inside a
  // deleted one; removal errors are ignored.
  ~TempCurrentDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline void WriteFileBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string ReadFileBytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
