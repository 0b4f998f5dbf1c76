#pragma once
// INI file as the program uses it: sections and keys case-insensitive (1251
// Cyrillic too), values trimmed of blanks (spaces and tabs), every write
// goes to disk at once, CRLF line ends, bytes kept as stored (Windows-1251). An object reads its file once
// and keeps what it wrote since; a relative name is taken in the current
// directory, and a change of that directory reads the file there.
#include <cstddef>
#include <exception>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

// A write that could not reach the disk: Message "Не удалось сохранить файл
// <file>: <reason>", Reason the failure alone (1251). Reads never
// throw: a missing, unreadable or too large file gives the defaults; a file
// that exists but cannot be read, or is too large, is never written over.
struct EIniFileException : std::exception {
  String Message;
  String Reason;
  explicit EIniFileException(String m, String reason = {})
      : Message(std::move(m)), Reason(std::move(reason)) {}
  const char* what() const noexcept override { return Message.c_str(); }
};

// Larger settings files are refused as a whole (read as missing, never
// written over).
constexpr size_t MaxIniFileSize = 1u << 20;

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
  struct Parsed;
  Parsed& Load() const;
  void Save(Parsed& p);
  String fileName_;
  mutable std::shared_ptr<Parsed> parsed_;
};

// A whole INI text read in one pass, with the reading rules of TIniFile: the
// first section of a name counts and the first key of a name in it; names
// trimmed and compared without case (1251 Cyrillic too); values trimmed of blanks.
class TIniContent {
 public:
  // The text of a file (a UTF-8 mark at its start is skipped).
  static TIniContent Parse(std::string_view bytes);
  // As TIniFile::SectionExists: a section counts only when it has a key.
  bool SectionExists(std::string_view section) const;
  // Whether the file has the section's header line, keys or not.
  bool HasSection(std::string_view section) const { return FindSection(section) != nullptr; }
  // The value of the key; nullptr when the section or the key is missing.
  const String* Find(std::string_view section, std::string_view key) const;
  String ReadString(std::string_view section, std::string_view key, const String& def) const;

 private:
  struct Section {
    String name;  // as folded for comparison
    std::unordered_map<String, String> values;  // folded key -> value
  };
  const Section* FindSection(std::string_view section) const;
  std::vector<Section> sections_;
  std::unordered_map<String, size_t> index_;  // folded name -> position
};

// One section of a whole-file write, its keys in the order given.
struct TIniSectionText {
  String Name;
  std::vector<std::pair<String, String>> Keys;
};

// The INI text of the sections: "[name]" and "key=value" lines with CRLF, as
// TIniFile writes them (names trimmed, line breaks in values as blanks).
std::string IniFileText(const std::vector<TIniSectionText>& sections);
// Writes the sections as the whole new content of the file (temporary file,
// then rename). false when it failed; the old file is then as it was.
bool WriteIniFile(const String& fileName, const std::vector<TIniSectionText>& sections);

}  // namespace platform
