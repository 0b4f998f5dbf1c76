/*
 * Reads a COMTRADE record, a configuration text plus an ASCII data text, into a Record. Read walks
 * the configuration with a cursor over its lines, checks each header, channel and rate line in
 * order, then checks every data row against the channel counts and analog limits. ReadFiles loads
 * both files and hands them to Read. Any failure returns false with a message in error, and the
 * fields filled before the failure stay in the Record.
 */
#include "comtrade_reader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace comtrade_reader {

namespace {

// Lines of a file; every line must end in CR LF.
bool SplitLines(const std::string& text, std::vector<std::string>& lines, std::string& error) {
  // Appends to lines without clearing it. "a\r\nb\r\n" gives {"a","b"}, and an empty text gives no
  // lines and succeeds.
  size_t at = 0;
  while (at < text.size()) {
    const size_t lf = text.find('\n', at);
    if (lf == std::string::npos) {
      error = "last line has no line end";
      return false;
    }
    // The lf == at test keeps text[lf - 1] from reading before the line when it starts with LF, so
    // a bare "\n" fails as a missing CR. "\r\n" alone is an empty line and passes.
    if (lf == at || text[lf - 1] != '\r') {
      error = "line " + std::to_string(lines.size() + 1) + " ends without CR";
      return false;
    }
    // The length lf - 1 - at leaves the CR out of the stored line.
    std::string line = text.substr(at, lf - 1 - at);
    if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos) {
      error = "stray CR or NUL in line " + std::to_string(lines.size() + 1);
      return false;
    }
    lines.push_back(line);
    at = lf + 1;
  }
  return true;
}

// Splits at every comma, with no quoting or trimming: "a,,b" gives {"a","","b"}, and an empty line
// gives {""}, so there is always at least one field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t at = 0;
  for (;;) {
    const size_t c = line.find(',', at);
    f.push_back(line.substr(at, c == std::string::npos ? std::string::npos : c - at));
    if (c == std::string::npos) break;
    at = c + 1;
  }
  return f;
}

// Succeeds only when strtol consumes the whole string: "12" passes, but "12 " and "1.5" fail.
bool ToLong(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return *end == 0;
}

bool ToULongLong(const std::string& s, unsigned long long& v) {
  // A leading '-' is refused because strtoull would turn "-1" into a huge positive value.
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  v = std::strtoull(s.c_str(), &end, 10);
  return *end == 0;
}

// A real number as the standard writes it: digits with '.'.
bool ToReal(const std::string& s, double& v) {
  if (s.empty()) return false;
  // The character filter turns away spaces and other letters before the stream reads anything.
  for (char ch : s)
    if (!(ch == '-' || ch == '+' || ch == '.' || ch == 'e' || ch == 'E' || (ch >= '0' && ch <= '9')))
      return false;
  std::istringstream in(s);
  // The classic locale makes '.' the decimal point whatever the global locale is.
  in.imbue(std::locale::classic());
  in >> v;
  // Requiring eof rejects a partial read such as "1.5.2", where the stream stops after 1.5.
  return !in.fail() && in.eof();
}

// Count with its letter: "4A", "16D".
bool CountWith(const std::string& s, char letter, int& n) {
  // "16D" with letter 'D' gives 16. "D" alone fails the size test, and "-3A" fails the sign test.
  if (s.size() < 2 || s.back() != letter) return false;
  long v = 0;
  if (!ToLong(s.substr(0, s.size() - 1), v) || v < 0) return false;
  n = static_cast<int>(v);
  return true;
}

// Needs exactly n characters, all digits, so no sign or space gets through.
bool Digits(const std::string& s, size_t n, int& v) {
  if (s.size() != n) return false;
  v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  return true;
}

// date,time: 1991 mm/dd/yy, 1999 dd/mm/yyyy; hh:mm:ss.ssssss.
bool ParseTime(const std::string& line, int rev, Time& t, std::string& error) {
  const std::vector<std::string> f = Fields(line);
  if (f.size() != 2) {
    error = "time line needs date,time: " + line;
    return false;
  }
  const std::string& d = f[0];
  if (d.size() < 8 || d[2] != '/' || d[5] != '/') {
    error = "bad date " + d;
    return false;
  }
  int a = 0, b = 0, y = 0;
  if (!Digits(d.substr(0, 2), 2, a) || !Digits(d.substr(3, 2), 2, b) ||
      !Digits(d.substr(6), rev == 1999 ? 4 : 2, y)) {
    error = "bad date " + d;
    return false;
  }
  // For rev 1999, "25/12/2003" gives day 25 and month 12. For rev 1991, "12/25/03" gives month 12
  // and day 25.
  if (rev == 1999) {
    t.day = a, t.month = b, t.year = y;
  } else {
    t.month = a, t.day = b, t.year = y;
  }
  const std::string& tm = f[1];
  if (tm.size() < 10 || tm[2] != ':' || tm[5] != ':' || tm[8] != '.' ||
      !Digits(tm.substr(0, 2), 2, t.hour) || !Digits(tm.substr(3, 2), 2, t.minute) ||
      !Digits(tm.substr(6, 2), 2, t.second)) {
    error = "bad time " + tm;
    return false;
  }
  std::string frac = tm.substr(9);
  int dummy = 0;
  // The fraction must have 1 to 6 digits. It is padded on the right to microseconds, so ".5"
  // becomes "500000", which is 500000.
  if (frac.empty() || frac.size() > 6 || !Digits(frac, frac.size(), dummy)) {
    error = "bad fraction " + tm;
    return false;
  }
  while (frac.size() < 6) frac += '0';
  t.micro = std::atol(frac.c_str());
  // February allows 29 days in any year. The hour, minute and second need only upper bounds
  // because Digits never yields a negative value.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    error = "time out of range: " + line;
    return false;
  }
  return true;
}

}  // namespace

bool Read(const std::string& cfg, const std::string& dat, Record& r, std::string& error) {
  // Resetting r first means a second call does not add to the channels or samples of an earlier
  // one.
  r = Record{};
  std::vector<std::string> lines;
  if (!SplitLines(cfg, lines, error)) return false;
  size_t at = 0;
  // Each configuration line is taken through this cursor. When the lines run out, it sets error
  // itself, so callers only return false.
  const auto next = [&](std::string& line) {
    if (at >= lines.size()) {
      error = "configuration ends early";
      return false;
    }
    line = lines[at++];
    return true;
  };
  std::string line;
  if (!next(line)) return false;
  std::vector<std::string> f = Fields(line);
  if (f.size() < 2 || f.size() > 3) {
    error = "line 1 needs station_name,rec_dev_id[,rev_year]";
    return false;
  }
  r.station = f[0];
  r.device = f[1];
  // When rev_year is absent, revYear keeps the value Record{} gave it.
  if (f.size() == 3) {
    if (f[2] != "1991" && f[2] != "1999") {
      error = "unknown rev_year " + f[2];
      return false;
    }
    r.revYear = std::atoi(f[2].c_str());
  }

  if (!next(line)) return false;
  f = Fields(line);
  long tt = 0;
  // A line such as "6,4A,2D" passes and sets total 6, because 6 equals 4 + 2.
  if (f.size() != 3 || !ToLong(f[0], tt) || !CountWith(f[1], 'A', r.analogCount) ||
      !CountWith(f[2], 'D', r.digitalCount)) {
    error = "bad counts line " + line;
    return false;
  }
  r.total = static_cast<int>(tt);
  if (r.total != r.analogCount + r.digitalCount) {
    error = "TT is not A + D";
    return false;
  }

  for (int i = 0; i < r.analogCount; ++i) {
    if (!next(line)) return false;
    f = Fields(line);
    // An analog line has 10 fields in any revision. Revision 1999 also accepts 13.
    if (!(f.size() == 10 || (r.revYear == 1999 && f.size() == 13))) {
      error = "analog line with " + std::to_string(f.size()) + " fields: " + line;
      return false;
    }
    Analog a;
    long idx = 0;
    // Channel numbers must run 1, 2, 3 and so on, in file order.
    if (!ToLong(f[0], idx) || idx != i + 1) {
      error = "analog channel numbers not consecutive: " + line;
      return false;
    }
    a.index = static_cast<int>(idx);
    a.name = f[1], a.phase = f[2], a.circuit = f[3], a.unit = f[4];
    if (!ToReal(f[5], a.a) || !ToReal(f[6], a.b) || !ToReal(f[7], a.skew) || !ToLong(f[8], a.min) ||
        !ToLong(f[9], a.max) || a.min > a.max) {
      error = "bad analog fields: " + line;
      return false;
    }
    r.analogs.push_back(a);
  }
  for (int i = 0; i < r.digitalCount; ++i) {
    if (!next(line)) return false;
    f = Fields(line);
    // The normal state is read from f.back(), so the same code serves both the 3-field and the
    // 5-field layout.
    const size_t want = r.revYear == 1999 ? 5 : 3;
    if (f.size() != want) {
      error = "digital line with " + std::to_string(f.size()) + " fields: " + line;
      return false;
    }
    Digital d;
    long idx = 0, y = 0;
    if (!ToLong(f[0], idx) || idx != i + 1 || !ToLong(f.back(), y) || (y != 0 && y != 1)) {
      error = "bad digital line: " + line;
      return false;
    }
    d.index = static_cast<int>(idx);
    d.name = f[1];
    d.normal = static_cast<int>(y);
    r.digitals.push_back(d);
  }

  if (!next(line) || !ToReal(line, r.lineFrequency)) {
    // The empty-error test keeps the "configuration ends early" message that next set, instead of
    // overwriting it.
    if (error.empty()) error = "bad line frequency " + line;
    return false;
  }
  long nrates = 0;
  if (!next(line) || !ToLong(line, nrates) || nrates < 0) {
    if (error.empty()) error = "bad nrates " + line;
    return false;
  }
  // An nrates of 0 still reads one sampling line. So rates is never empty, and rates.back() below
  // has an element.
  for (long i = 0; i < (nrates == 0 ? 1 : nrates); ++i) {
    if (!next(line)) return false;
    f = Fields(line);
    Rate rate;
    if (f.size() != 2 || !ToReal(f[0], rate.samp) || !ToLong(f[1], rate.endsamp) || rate.endsamp < 0) {
      error = "bad sampling line " + line;
      return false;
    }
    r.rates.push_back(rate);
  }
  if (!next(line) || !ParseTime(line, r.revYear, r.start, error)) return false;
  if (!next(line) || !ParseTime(line, r.revYear, r.trigger, error)) return false;
  if (!next(line)) return false;
  r.format = line;
  if (r.format != "ASCII" && r.format != "BINARY" && r.format != "ascii" && r.format != "binary") {
    error = "unknown file type " + line;
    return false;
  }
  // Revision 1999 allows one more line after the file type, which is skipped without being parsed.
  if (r.revYear == 1999 && at < lines.size()) ++at;  // timemult
  if (at != lines.size()) {
    error = "lines after the file type";
    return false;
  }
  // The file type is checked against trailing lines first. Only after that is BINARY refused.
  if (r.format != "ASCII" && r.format != "ascii") {
    error = "only ASCII data is read";
    return false;
  }

  std::vector<std::string> rows;
  if (!SplitLines(dat, rows, error)) return false;
  // The number of data rows must equal the last rate's endsamp. For example, endsamp 1200 needs
  // exactly 1200 rows.
  const long expected = r.rates.back().endsamp;
  if (static_cast<long>(rows.size()) != expected) {
    error = "data has " + std::to_string(rows.size()) + " samples, endsamp " + std::to_string(expected);
    return false;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    f = Fields(rows[i]);
    // Each row holds the sample number, the time stamp, the analog values and the digital values.
    // With 4A and 2D that is 8 fields.
    if (f.size() != static_cast<size_t>(2 + r.analogCount + r.digitalCount)) {
      error = "data line " + std::to_string(i + 1) + " has " + std::to_string(f.size()) + " fields";
      return false;
    }
    Sample s;
    // Sample numbers must start at 1 and match the row position.
    if (!ToLong(f[0], s.n) || s.n != static_cast<long>(i + 1)) {
      error = "sample numbers not consecutive at line " + std::to_string(i + 1);
      return false;
    }
    if (!ToULongLong(f[1], s.t)) {
      error = "bad time stamp at line " + std::to_string(i + 1);
      return false;
    }
    for (int c = 0; c < r.analogCount; ++c) {
      long v = 0;
      // Each analog value must lie within its own channel's min and max from the configuration.
      if (!ToLong(f[2 + c], v) || v < r.analogs[c].min || v > r.analogs[c].max) {
        error = "analog value outside min/max at line " + std::to_string(i + 1);
        return false;
      }
      s.analog.push_back(v);
    }
    for (int d = 0; d < r.digitalCount; ++d) {
      const std::string& v = f[2 + r.analogCount + d];
      if (v != "0" && v != "1") {
        error = "digital value not 0/1 at line " + std::to_string(i + 1);
        return false;
      }
      // The digital value is stored as the integer 0 or 1.
      s.digital.push_back(v[0] - '0');
    }
    r.samples.push_back(std::move(s));
  }
  return true;
}

bool ReadFiles(const std::string& cfgPath, const std::string& datPath, Record& out, std::string& error) {
  const auto slurp = [](const std::string& p, std::string& text) {
    // Binary mode keeps the CR bytes that SplitLines requires.
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
  };
  std::string cfg, dat;
  if (!slurp(cfgPath, cfg) || !slurp(datPath, dat)) {
    error = "cannot read " + cfgPath;
    return false;
  }
  return Read(cfg, dat, out, error);
}

}  // namespace comtrade_reader
