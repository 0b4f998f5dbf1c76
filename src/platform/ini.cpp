#include "platform/ini.h"

#include "platform/readfile.h"
#include "platform/replacefile.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {

namespace {

String IniWriteFailureText(const String& fileName, const String& reason) {
  return "Не удалось сохранить файл " + fileName + ": " + reason;
}

// The file as lines without their line ends.
struct IniText {
  std::vector<std::string> lines;

  // Section name of a header line ("[name]", blanks allowed around it).
  static bool HeaderName(const std::string& line, std::string_view& name) {
    size_t i = 0;
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') ++i;
    if (i >= line.size() || line[i] != '[') return false;
    size_t close = line.find(']', i + 1);
    if (close == std::string::npos) close = line.size();
    name = std::string_view(line).substr(i + 1, close - i - 1);
    return true;
  }

  // Key and value of a "key=value" line; comments and other lines give false.
  static bool KeyValue(const std::string& line, std::string_view& key, std::string_view& value) {
    size_t i = 0;
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') ++i;
    if (i >= line.size() || line[i] == ';' || line[i] == '[') return false;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = std::string_view(line).substr(0, eq);
    value = std::string_view(line).substr(eq + 1);
    return true;
  }

  static std::string_view TrimView(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
  }

  // Values lose their blanks only: a NUL or another control byte stays in
  // the value, so that a number followed by one does not read as the number.
  static String TrimValue(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return String(s);
  }

  static bool SameName(std::string_view a, std::string_view b) {
    return SameText1251(TrimView(a), TrimView(b));
  }

  // [begin, end) of the body of the first section with this name; false if none.
  bool FindSection(const String& section, size_t& begin, size_t& end) const {
    std::string_view name;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (HeaderName(lines[i], name) && SameName(name, section)) {
        begin = i + 1;
        end = begin;
        while (end < lines.size() && !HeaderName(lines[end], name)) ++end;
        return true;
      }
    }
    return false;
  }

  // Line index of the key inside [begin, end), or npos.
  size_t FindKey(size_t begin, size_t end, const String& key) const {
    std::string_view k, v;
    for (size_t i = begin; i < end; ++i)
      if (KeyValue(lines[i], k, v) && SameName(k, key)) return i;
    return std::string::npos;
  }
};

// The file's bytes as lines without their line ends.
void SplitLines(std::string_view data, IniText& t) {
  // A UTF-8 mark left by an editor would hide the first section.
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    size_t stop = nl == std::string_view::npos ? data.size() : nl;
    std::string line(data.substr(pos, stop - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    t.lines.push_back(std::move(line));
    pos = nl == std::string_view::npos ? data.size() : nl + 1;
  }
}

String OneLine(const String& value) {
  String v = value;
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return v;
}

}  // namespace

struct TIniFile::Parsed {
  std::string folder;  // the current directory it was read in, for a relative name
  IniText text;
  // Why the file gave no lines; writes refuse anything but a missing file.
  ReadFileStatus status = ReadFileStatus::Ok;
};

TIniFile::TIniFile(String fileName) : fileName_(std::move(fileName)) {}

TIniFile::Parsed& TIniFile::Load() const {
  // A relative name still follows the current directory.
  std::string folder;
  if (!fileName_.empty() && fileName_[0] != '/') {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) folder = buf;
  }
  if (!parsed_ || parsed_->folder != folder) {
    auto p = std::make_shared<Parsed>();
    p->folder = std::move(folder);
    std::string data;
    p->status = ReadRegularFile(fileName_, data, MaxIniFileSize);
    SplitLines(data, p->text);
    parsed_ = std::move(p);
  }
  return *parsed_;
}

// The whole file anew, written beside the old one and renamed over it: on
// any failure the old file stays as it was and is read again.
void TIniFile::Save(Parsed& p) {
  const auto refuse = [this](const String& reason) {
    parsed_.reset();
    throw EIniFileException(IniWriteFailureText(fileName_, reason), reason);
  };
  if (p.status == ReadFileStatus::Unreadable) refuse(SystemErrorText(EACCES));
  if (p.status == ReadFileStatus::TooLarge) refuse(SystemErrorText(EFBIG));
  std::string data;
  for (const auto& line : p.text.lines) {
    data += line;
    data += "\r\n";
  }
  if (data.size() > MaxIniFileSize) refuse(SystemErrorText(EFBIG));
  String reason;
  if (!ReplaceFileContent(fileName_, data, &reason)) refuse(reason);
  p.status = ReadFileStatus::Ok;
}

String TIniFile::ReadString(const String& section, const String& key, const String& def) const {
  const IniText& t = Load().text;
  size_t b, e;
  if (!t.FindSection(section, b, e)) return def;
  size_t i = t.FindKey(b, e, key);
  if (i == std::string::npos) return def;
  std::string_view k, v;
  IniText::KeyValue(t.lines[i], k, v);
  return IniText::TrimValue(v);
}

int TIniFile::ReadInteger(const String& section, const String& key, int def) const {
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const String& section, const String& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const String& section, const String& key, const String& value) {
  Parsed& p = Load();
  IniText& t = p.text;
  const String line = Trim(key) + "=" + OneLine(value);
  size_t b, e;
  if (!t.FindSection(section, b, e)) {
    t.lines.push_back(String("[").append(Trim(section)).append("]"));
    t.lines.push_back(line);
  } else {
    size_t i = t.FindKey(b, e, key);
    if (i != std::string::npos) {
      // Keep the key as it is spelt in the file.
      std::string_view k, v;
      IniText::KeyValue(t.lines[i], k, v);
      t.lines[i] = Trim(k) + "=" + OneLine(value);
    } else {
      size_t at = e;
      while (at > b && Trim(t.lines[at - 1]).empty()) --at;
      t.lines.insert(t.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    }
  }
  Save(p);
}

void TIniFile::WriteInteger(const String& section, const String& key, int value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const String& section, const String& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const String& section) const {
  // As the original class: a section counts only when it has a key.
  return !ReadSection(section).empty();
}

bool TIniFile::ValueExists(const String& section, const String& key) const {
  const IniText& t = Load().text;
  size_t b, e;
  return t.FindSection(section, b, e) && t.FindKey(b, e, key) != std::string::npos;
}

std::vector<String> TIniFile::ReadSection(const String& section) const {
  std::vector<String> keys;
  const IniText& t = Load().text;
  size_t b, e;
  if (!t.FindSection(section, b, e)) return keys;
  std::string_view k, v;
  for (size_t i = b; i < e; ++i)
    if (IniText::KeyValue(t.lines[i], k, v)) keys.push_back(Trim(k));
  return keys;
}

std::vector<String> TIniFile::ReadSections() const {
  std::vector<String> names;
  const IniText& t = Load().text;
  std::string_view name;
  for (const auto& line : t.lines)
    if (IniText::HeaderName(line, name)) names.push_back(Trim(name));
  return names;
}

void TIniFile::EraseSection(const String& section) {
  Parsed& p = Load();
  IniText& t = p.text;
  bool changed = false;
  size_t b, e;
  while (t.FindSection(section, b, e)) {
    t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(b - 1),
                  t.lines.begin() + static_cast<std::ptrdiff_t>(e));
    changed = true;
  }
  if (changed) Save(p);
}

void TIniFile::DeleteKey(const String& section, const String& key) {
  Parsed& p = Load();
  IniText& t = p.text;
  size_t b, e;
  if (!t.FindSection(section, b, e)) return;
  bool changed = false;
  size_t i;
  while ((i = t.FindKey(b, e, key)) != std::string::npos) {
    t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(i));
    --e;
    changed = true;
  }
  if (changed) Save(p);
}

// ---- one-pass read and whole-file write -----------------------------------

TIniContent TIniContent::Parse(std::string_view data) {
  TIniContent c;
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  // Sections after the first of the same name are skipped, as FindSection
  // stops at the first.
  Section* current = nullptr;
  std::string line;
  size_t pos = 0;
  while (pos < data.size()) {
    const size_t nl = data.find('\n', pos);
    const size_t stop = nl == std::string_view::npos ? data.size() : nl;
    line.assign(data.substr(pos, stop - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = nl == std::string_view::npos ? data.size() : nl + 1;
    std::string_view name, key, value;
    if (IniText::HeaderName(line, name)) {
      const String folded = UpperCase1251(IniText::TrimView(name));
      current = nullptr;
      if (c.index_.emplace(folded, c.sections_.size()).second) {
        c.sections_.push_back(Section{folded, {}});
        current = &c.sections_.back();
      }
    } else if (current && IniText::KeyValue(line, key, value)) {
      current->values.emplace(UpperCase1251(IniText::TrimView(key)), IniText::TrimValue(value));
    }
  }
  return c;
}

const TIniContent::Section* TIniContent::FindSection(std::string_view section) const {
  const auto it = index_.find(UpperCase1251(IniText::TrimView(section)));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

bool TIniContent::SectionExists(std::string_view section) const {
  const Section* s = FindSection(section);
  return s && !s->values.empty();
}

const String* TIniContent::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  const auto it = s->values.find(UpperCase1251(IniText::TrimView(key)));
  return it == s->values.end() ? nullptr : &it->second;
}

String TIniContent::ReadString(std::string_view section, std::string_view key,
                               const String& def) const {
  const String* v = Find(section, key);
  return v ? *v : def;
}

std::string IniFileText(const std::vector<TIniSectionText>& sections) {
  std::string data;
  for (const TIniSectionText& s : sections) {
    data += '[';
    data += Trim(s.Name);
    data += "]\r\n";
    for (const auto& [key, value] : s.Keys) {
      data += Trim(key);
      data += '=';
      data += OneLine(value);
      data += "\r\n";
    }
  }
  return data;
}

bool WriteIniFile(const String& fileName, const std::vector<TIniSectionText>& sections) {
  return ReplaceFileContent(fileName, IniFileText(sections));
}

}  // namespace platform
