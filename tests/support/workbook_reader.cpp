/*
 * Runs the Python script at WORKBOOK_READER_SCRIPT on a workbook file through the shell and turns
 * its JSON output into a Workbook of Sheets. Output is captured with stderr merged, parsed by a
 * small recursive-descent parser, and then mapped into cells keyed by (row, col) plus column
 * widths. A non-zero exit puts the raw output in Error, and a parse or lookup exception puts its
 * message plus the output there. Ok is set only after every sheet has been read.
 */
#include "support/workbook_reader.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace workbook_test {

namespace {

// Just enough JSON for the reader's output: objects, arrays, strings,
// numbers, true, false, null.
struct Json {
  // Numbers keep their source text in S and are converted only where they are read.
  enum Kind { Null, Bool, Number, String, Array, Object } K = Null;
  bool B = false;
  std::string S;  // a string, or a number's text
  std::vector<Json> A;
  std::vector<std::pair<std::string, Json>> O;
  // A linear search that returns the first match when a key repeats; a missing key throws, so a
  // field absent from the reader's output makes ReadWorkbook fail with Error.
  const Json& operator[](const std::string& key) const {
    for (const auto& [k, v] : O)
      if (k == key) return v;
    throw std::runtime_error("no key " + key);
  }
};

// Holds the input by reference, so the string must outlive the parser; i_ is the cursor, and Parse
// rejects anything but blanks after the top value.
class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}
  Json Parse() {
    Json v = Value();
    Blank();
    if (i_ != s_.size()) throw std::runtime_error("trailing text");
    return v;
  }

 private:
  void Blank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  char Peek() {
    Blank();
    if (i_ >= s_.size()) throw std::runtime_error("unexpected end");
    return s_[i_];
  }
  void Expect(char c) {
    if (Peek() != c) throw std::runtime_error(std::string("expected ") + c);
    ++i_;
  }
  // Matches at the cursor without skipping blanks, so callers Peek first; the cursor moves only on
  // a match.
  bool Word(const char* w) {
    const std::string_view word(w);
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }
  // Worked example: 0xE9 is under 0x800, giving 0xC0|(0xE9>>6)=0xC3 and then
  // 0x80|(0xE9&0x3F)=0xA9.
  static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  unsigned Hex4() {
    if (i_ + 4 > s_.size()) throw std::runtime_error("short escape");
    // stoul throws on non-hex text, which ReadWorkbook catches into Error.
    unsigned v = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
    i_ += 4;
    return v;
  }
  std::string Str() {
    Expect('"');
    std::string out;
    while (true) {
      if (i_ >= s_.size()) throw std::runtime_error("open string");
      char c = s_[i_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = s_[i_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && Word("\\u")) cp = 0x10000 + ((cp - 0xD800) << 10) + (Hex4() - 0xDC00);
          AppendUtf8(out, cp);
          break;
        }
        default: out += e;
      }
    }
  }
  Json Value() {
    Json v;
    const char c = Peek();
    if (c == '{') {
      v.K = Json::Object;
      ++i_;
      // The comma operator steps past the closing brace and returns the empty object.
      if (Peek() == '}') return ++i_, v;
      while (true) {
        std::string key = Str();
        Expect(':');
        v.O.emplace_back(std::move(key), Value());
        if (Peek() == ',') { ++i_; continue; }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.K = Json::Array;
      ++i_;
      if (Peek() == ']') return ++i_, v;
      while (true) {
        v.A.push_back(Value());
        if (Peek() == ',') { ++i_; continue; }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.K = Json::String;
      v.S = Str();
      return v;
    }
    if (Word("true")) { v.K = Json::Bool; v.B = true; return v; }
    if (Word("false")) { v.K = Json::Bool; return v; }
    if (Word("null")) return v;
    v.K = Json::Number;
    const size_t start = i_;
    while (i_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[i_]) != std::string_view::npos) ++i_;
    if (i_ == start) throw std::runtime_error("bad value");
    v.S = s_.substr(start, i_ - start);
    return v;
  }
  const std::string& s_;
  size_t i_ = 0;
};

// Numbers whatever the C locale (Qt sets the user's).
double Number(const std::string& s) {
  double v = 0;
  // from_chars ignores the locale; on failure v stays 0.
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Reads the command's output to EOF and sets status from pclose, or to -1 when popen fails.
std::string Run(const std::string& command, int& status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = ::pclose(p);
  return out;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Each single quote becomes '\'' inside single quotes, so it's turns into 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

const Cell* Sheet::Find(int row, int col) const {
  auto it = Cells.find({row, col});
  return it == Cells.end() ? nullptr : &it->second;
}

std::string Sheet::Text(int row, int col) const {
  const Cell* c = Find(row, col);
  // A missing cell and a null one both give an empty string.
  return c && !c->Null ? c->Value : std::string();
}

Workbook ReadWorkbook(const std::string& utf8Path) {
  Workbook wb;
  int status = 0;
  const std::string out =
      Run("/usr/bin/python3 " + Quote(WORKBOOK_READER_SCRIPT) + " " + Quote(utf8Path) + " 2>&1", status);
  if (status != 0) {
    wb.Error = out;
    return wb;
  }
  try {
    const Json root = Parser(out).Parse();
    // Sheets come from the root array; a non-array root gives no sheets but still Ok.
    for (const Json& s : root.A) {
      Sheet sheet;
      sheet.Title = s["title"].S;
      for (const Json& c : s["cells"].A) {
        Cell cell;
        const Json& v = c["value"];
        cell.Null = v.K == Json::Null;
        cell.Value = v.S;
        cell.Type = c["type"].S;
        cell.Bold = c["bold"].B;
        // A size that is not a number is stored as 0.
        cell.Size = c["size"].K == Json::Number ? Number(c["size"].S) : 0;
        cell.NumberFormat = c["format"].S;
        // Row and column come from number text; a repeated position keeps the last cell.
        sheet.Cells[{std::stoi(c["row"].S), std::stoi(c["col"].S)}] = cell;
      }
      // The widths keys are column numbers written as text.
      for (const auto& [col, w] : s["widths"].O) sheet.Widths[std::stoi(col)] = Number(w.S);
      wb.Sheets.push_back(std::move(sheet));
    }
    wb.Ok = true;
  } catch (const std::exception& e) {
    wb.Error = std::string(e.what()) + ": " + out;
  }
  return wb;
}

std::string ArtifactDir() {
  const std::string dir = std::string(RELAYTOOL_BUILD_DIR) + "/artifacts/workbooks";
  std::error_code ec;
  // Errors are kept in ec and ignored; the path is returned either way.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace workbook_test
