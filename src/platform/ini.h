#pragma once
// INI file as the program uses it: sections and keys case-insensitive (1251
// Cyrillic too), values trimmed, every write goes to disk at once, CRLF line
// ends, bytes kept as stored (Windows-1251). A relative name is taken in the
// current directory at the moment of each read or write.
#include <exception>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

// A write that could not reach the disk ("Unable to write to <file>"). Reads
// never throw: a missing or unreadable file gives the defaults.
struct EIniFileException : std::exception {
  String Message;
  explicit EIniFileException(String m) : Message(std::move(m)) {}
  const char* what() const noexcept override { return Message.c_str(); }
};

// Comments (';'), blank lines and lines without '=' are kept as they are. A
// key written anew goes after the last line of its section; a new section is
// appended at the end. Line breaks inside a written value become blanks.
class TIniFile {
 public:
  explicit TIniFile(String fileName);
  const String& FileName() const { return fileName_; }

  String ReadString(const String& section, const String& key, const String& def) const;
  int ReadInteger(const String& section, const String& key, int def) const;
  bool ReadBool(const String& section, const String& key, bool def) const;
  void WriteString(const String& section, const String& key, const String& value);
  void WriteInteger(const String& section, const String& key, int value);
  void WriteBool(const String& section, const String& key, bool value);

  bool SectionExists(const String& section) const;
  bool ValueExists(const String& section, const String& key) const;
  std::vector<String> ReadSection(const String& section) const;  // key names
  std::vector<String> ReadSections() const;
  void EraseSection(const String& section);
  void DeleteKey(const String& section, const String& key);

 private:
  String fileName_;
};

}  // namespace platform
