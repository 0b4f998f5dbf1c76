/*
 * Checks the settings-file class against fixed byte images. Each test starts in a fresh temporary
 * current directory, writes raw bytes with Given and checks the result with OnDisk, ReadString or
 * the one-pass TIniContent::Parse reader. Lookups ignore case, including Cyrillic, and trim names
 * and values. Writes rewrite the whole file with CRLF line ends and keep the order, comments and
 * header spelling. Other tests cover refused paths, caching per object and timing under a busy
 * machine.
 */
#include "platform/ini.h"
#include "platform/replacefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/machine_hold.h"
#include "temp_dir.h"

using namespace platform;

namespace {

class IniTest : public ::testing::Test {
 protected:
  // Declared before ini_, so it is constructed first and destroyed last; the object works only
  // with the relative name inside the temporary directory.
  TempCurrentDir dir_;
  // A relative name: test RelativeNameFollowsTheCurrentDirectory shows it is resolved against the
  // current directory at each call.
  TIniFile ini_{"settings.ini"};

  // Writes the exact bytes, with no line-end conversion, so each test controls CR, LF, NUL and
  // marks.
  void Given(const std::string& bytes) { WriteFileBytes("settings.ini", bytes); }
  std::string OnDisk() const { return ReadFileBytes("settings.ini"); }
};

}  // namespace

// Both readers must agree. Names and values are trimmed and matched without case, the first
// duplicate key wins, and a repeated section header adds nothing. Lines without '=' and lines
// starting with ';' are skipped, and Ё is not folded to Е.
TEST_F(IniTest, ReadsAsTheOriginalClass) {
  const std::string file =
      "; comment=not a key\r\n"
      "[p]\r\n"
      "Port=3\r\n"
      "  BaudRate  =   19200   \r\n"
      "Parity=\r\n"
      "Dup=first\r\n"
      "Dup=second\r\n"
      "no equals sign\r\n"
      ";Commented=1\r\n"
      "\r\n"
      " [ F1 ] \r\n"
      "Tel_Name=Иван Петров\r\n"
      "Number_bits=60\r\n"
      "[Адресс модбас]\r\n"
      "17=4464\r\n"
      "[Ёлка]\r\n"
      "x=ёж\r\n"
      "[p]\r\n"
      "Late=ignored\r\n";
  Given(file);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"p", "Port", "3"},
      {"P", "PORT", "3"},
      {"p", "BaudRate", "19200"},
      {"p", "Parity", ""},             // present but empty: not the default
      {"p", "Dup", "first"},
      {"p", "Commented", "def"},
      {"p", "comment", "def"},
      {"p", "Late", "def"},            // only the first section of a name counts
      {"f1", "Tel_name", "Иван Петров"},
      {"f1", "Number_bits", "60"},
      {"p", "Number_bits", "def"},     // key of another section
      {"missing", "Port", "def"},
      {"АДРЕСС МОДБАС", "17", "4464"},
      {"адресс модбас", "17", "4464"},
      {"ёлка", "X", "ёж"},
      {"Елка", "x", "def"},
  };
  // Parses the same bytes in memory, so the file reader and the one-pass reader face identical
  // input.
  const TIniContent whole = TIniContent::Parse(file);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini_.ReadString(c.section, c.key, "def"), c.expected);
    // The one-pass read follows the same rules.
    EXPECT_EQ(whole.ReadString(c.section, c.key, "def"), c.expected);
  }
}

// Bare LF, a last line with no line end, and a leading UTF-8 byte-order mark must all read the
// same as plain CRLF.
TEST_F(IniTest, LineEndsAndMarksOfOtherEditors) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"LF", "[p]\nPort=5\nStopBits=2\n"},
      {"no final line end", "[p]\r\nPort=5\r\nStopBits=2"},
      {"UTF-8 mark", "\xEF\xBB\xBF[p]\r\nPort=5\r\nStopBits=2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Given(c.bytes);
    EXPECT_EQ(ini_.ReadString("p", "Port", ""), "5");
    EXPECT_EQ(ini_.ReadString("p", "StopBits", ""), "2");
    const TIniContent whole = TIniContent::Parse(c.bytes);
    EXPECT_EQ(whole.ReadString("p", "Port", ""), "5");
    EXPECT_EQ(whole.ReadString("p", "StopBits", ""), "2");
  }
}

// Reads of an absent file give the defaults and must not create it; the first write creates the
// file with only the new section.
TEST_F(IniTest, MissingFileGivesDefaultsAndAWriteCreatesIt) {
  EXPECT_EQ(ini_.ReadString("p", "Parity", "Def"), "Def");
  EXPECT_EQ(ini_.ReadInteger("f1", "Regim_delay", 7), 7);
  EXPECT_TRUE(ini_.ReadSections().empty());
  EXPECT_FALSE(std::filesystem::exists("settings.ini"));

  ini_.WriteString("p", "Port", "3");
  // A new file still gets CRLF after both the header and the key.
  EXPECT_EQ(OnDisk(), "[p]\r\nPort=3\r\n");
}

// The input uses LF, yet every line comes back CRLF. Parity is added after BaudRate but before the
// blank line that ends section p, and the unknown section goes at the very end.
TEST_F(IniTest, WritesKeepOrderCommentsAndSpelling) {
  Given("; settings\n[p]\nPort=1\nBaudRate=9600\n\n[f1]\nNumber_bits=1\n");
  ini_.WriteString("P", "BAUDRATE", "19200");   // in place, spelling of the file kept
  ini_.WriteString("p", "Parity", "ODD");        // new key: after the section's last line
  ini_.WriteString("f1", "Tel_name", "Ёж");      // 1251 bytes as they are
  ini_.WriteString("ports", "7", "/dev/pts/3");  // new section at the end
  EXPECT_EQ(OnDisk(),
            "; settings\r\n"
            "[p]\r\n"
            "Port=1\r\n"
            "BaudRate=19200\r\n"
            "Parity=ODD\r\n"
            "\r\n"
            "[f1]\r\n"
            "Number_bits=1\r\n"
            "Tel_name=\xA8\xE6\r\n"
            "[ports]\r\n"
            "7=/dev/pts/3\r\n");
}

// The section is matched without regard to Cyrillic case, and the header keeps its own spelling.
TEST_F(IniTest, CyrillicSectionWrittenInPlaceWhateverTheCase) {
  Given("[Адресс модбас]\r\n0=1\r\n1=2\r\n");
  ini_.WriteString("АДРЕСС МОДБАС", "1", "65535");
  EXPECT_EQ(OnDisk(), "[Адресс модбас]\r\n0=1\r\n1=65535\r\n");
}

// Each CR and LF in a value becomes a blank: "\r\n" gives two and "\n" one, hence "a  [p] Port=9".
// No [p] section is injected.
TEST_F(IniTest, ValueStaysOnItsLine) {
  ini_.WriteString("f1", "Tel_name", "a\r\n[p]\nPort=9");
  EXPECT_EQ(ini_.ReadString("f1", "Tel_name", ""), "a  [p] Port=9");
  EXPECT_FALSE(ini_.ValueExists("p", "Port"));
}

// Blanks are written as given and trimmed only on read.
TEST_F(IniTest, ValuesAreTrimmedOnRead) {
  ini_.WriteString("f1", "Tel_number", "  +7 900  ");
  EXPECT_EQ(OnDisk(), "[f1]\r\nTel_number=  +7 900  \r\n");
  EXPECT_EQ(ini_.ReadString("f1", "Tel_number", ""), "+7 900");
}

// Only blanks and tabs are trimmed: a control byte is part of the value, so
// a number followed by a NUL does not read as that number.
TEST_F(IniTest, OnlyBlanksAreTrimmedFromValues) {
  // The length 32 is passed explicitly because the bytes hold a NUL, which would end a C string
  // early. \001 followed by '5' is two separate bytes.
  const std::string file = std::string("[s]\r\nA=\t 5 \t\r\nB=5\0\r\nC=\0015\r\nD=5\x1A\r\n", 32);
  Given(file);
  const TIniContent whole = TIniContent::Parse(file);
  struct Case {
    const char* key;
    std::string value;
    int number;
  } cases[] = {{"A", "5", 5}, {"B", std::string("5\0", 2), -1}, {"C", "\0015", -1}, {"D", "5\x1A", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini_.ReadString("s", c.key, "def"), c.value);
    EXPECT_EQ(whole.ReadString("s", c.key, "def"), c.value);
    // The control bytes stay in the value, so none of B, C or D parses as 5 and each gives the
    // default -1.
    EXPECT_EQ(ini_.ReadInteger("s", c.key, -1), c.number);
  }
}

// ReadInteger trims blanks and takes a leading minus, 0x and $ hex (0x10 = 16, $1F = 31). Text,
// empty values and missing keys give the default. ReadBool treats any nonzero number as true and
// unparsable text as the default.
TEST_F(IniTest, NumbersAndFlags) {
  Given("[s]\nA=42\nB= -3 \nC=0x10\nD=$1F\nE=abc\nF=\nG=1\nH=0\nI=2\n");
  struct Case {
    const char* key;
    int expected;
  } ints[] = {{"A", 42}, {"B", -3}, {"C", 16}, {"D", 31}, {"E", -1}, {"F", -1}, {"Missing", -1}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini_.ReadInteger("s", c.key, -1), c.expected);
  }
  EXPECT_TRUE(ini_.ReadBool("s", "G", false));
  EXPECT_FALSE(ini_.ReadBool("s", "H", true));
  EXPECT_TRUE(ini_.ReadBool("s", "I", false));
  EXPECT_TRUE(ini_.ReadBool("s", "E", true));  // unreadable: default

  // WriteInteger and WriteBool store plain decimal text, so false reads back as "0".
  ini_.WriteInteger("s", "A", -180);
  ini_.WriteBool("s", "G", false);
  EXPECT_EQ(ini_.ReadString("s", "A", ""), "-180");
  EXPECT_EQ(ini_.ReadString("s", "G", ""), "0");
}

// The file holds both [a] and [A], plus a section with only a comment.
TEST_F(IniTest, SectionsKeysEraseAndDelete) {
  Given("[a]\r\nx=1\r\nY=2\r\n[empty]\r\n; only a comment\r\n[b]\r\nz=3\r\n[A]\r\nw=4\r\n");
  // ReadSections lists every header in file order, including duplicates differing only in case and
  // empty sections.
  EXPECT_EQ(ini_.ReadSections(), (std::vector<String>{"a", "empty", "b", "A"}));
  // Looking up "A" returns the keys of the first matching header, [a], with their own spelling.
  EXPECT_EQ(ini_.ReadSection("A"), (std::vector<String>{"x", "Y"}));
  EXPECT_TRUE(ini_.SectionExists("B"));
  EXPECT_FALSE(ini_.SectionExists("empty"));  // a section counts only with a key
  EXPECT_FALSE(ini_.SectionExists("none"));
  EXPECT_TRUE(ini_.ValueExists("a", "y"));
  EXPECT_FALSE(ini_.ValueExists("a", "z"));

  ini_.DeleteKey("a", "X");
  ini_.DeleteKey("a", "missing");
  // Removes both [a] and [A] with all their lines; DeleteKey of a missing key changes nothing.
  ini_.EraseSection("A");  // every section of that name goes
  EXPECT_EQ(OnDisk(), "[empty]\r\n; only a comment\r\n[b]\r\nz=3\r\n");
}

// The same object writes to a different file after the current directory changes, and reads
// default there until it writes.
TEST_F(IniTest, RelativeNameFollowsTheCurrentDirectory) {
  ini_.WriteString("p", "Port", "1");
  std::filesystem::create_directory("other");
  std::filesystem::current_path("other");
  EXPECT_EQ(ini_.ReadString("p", "Port", "none"), "none");
  ini_.WriteString("p", "Port", "2");
  std::filesystem::current_path("..");
  EXPECT_EQ(ini_.ReadString("p", "Port", ""), "1");
  EXPECT_EQ(ReadFileBytes("other/settings.ini"), "[p]\r\nPort=2\r\n");
}

// The u8 literal is cast to const char* because filesystem::exists needs the name as raw UTF-8
// bytes.
TEST_F(IniTest, CyrillicFileNameMeetsTheOsAsUtf8) {
  TIniFile ust("Уставки.ust");
  ust.WriteString("Адресс модбас", "0", "1");
  EXPECT_TRUE(std::filesystem::exists(reinterpret_cast<const char*>(u8"Уставки.ust")));
  EXPECT_EQ(ust.ReadString("Адресс модбас", "0", ""), "1");
}

// The directory does not exist, so the save fails. The message is a fixed prefix, the file name,
// ": " and Reason; reads afterwards still give defaults.
TEST_F(IniTest, WriteThatCannotReachTheDiskThrows) {
  TIniFile bad("no-such-dir/x.ini");
  try {
    bad.WriteString("a", "b", "c");
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_STREQ(e.what(), "Не удалось сохранить файл no-such-dir/x.ini: нет такого файла или папки");
    EXPECT_EQ(e.Reason, "нет такого файла или папки");
  }
  EXPECT_EQ(bad.ReadString("a", "b", "d"), "d");
}

// A write through a symbolic link must update the target, leave the link a link and keep mode
// 0640.
TEST_F(IniTest, RewriteKeepsModeAndSymbolicLink) {
  Given("[p]\r\nPort=1\r\n");
  ::chmod("settings.ini", 0640);
  std::filesystem::create_symlink("settings.ini", "link.ini");
  TIniFile viaLink("link.ini");
  viaLink.WriteString("p", "Port", "2");
  EXPECT_TRUE(std::filesystem::is_symlink("link.ini"));
  EXPECT_EQ(OnDisk(), "[p]\r\nPort=2\r\n");
  struct stat st{};
  ASSERT_EQ(::stat("settings.ini", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Each value is r*7 % 65536, for example 1615 gives 11305, so a key read back under the wrong
// number would show.
TEST_F(IniTest, WholeRegisterImageKeyByKey) {
  // A settings file is 1616 keys written one at a time, then read back.
  TIniFile ust("image.ust");
  for (int r = 0; r < 1616; ++r) ust.WriteString("Адресс модбас", IntToStr(r), IntToStr(r * 7 % 65536));
  EXPECT_EQ(ust.ReadSection("Адресс модбас").size(), 1616u);
  for (int r : {0, 15, 16, 800, 1615}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(ust.ReadInteger("Адресс модбас", IntToStr(r), -1), r * 7 % 65536);
  }
  std::string bytes = ReadFileBytes("image.ust");
  // The first 27 bytes are the section header in the byte form the class writes, then "0=0" and
  // "1=7".
  EXPECT_EQ(bytes.substr(0, 27), "[\xC0\xE4\xF0\xE5\xF1\xF1 \xEC\xEE\xE4\xE1\xE0\xF1]\r\n0=0\r\n1=7\r\n");
}

// An empty value still counts as a key, so [full] exists and [empty] does not.
TEST_F(IniTest, SectionCountsOnlyWithAKey) {
  const std::string file = "[empty]\r\n; nothing\r\n[full]\r\nk=\r\n";
  Given(file);
  const TIniContent whole = TIniContent::Parse(file);
  for (const char* name : {"empty", "full", "none"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(whole.SectionExists(name), ini_.SectionExists(name));
  }
  EXPECT_TRUE(whole.SectionExists("FULL"));
  // Find trims and ignores case in the key, and returns a pointer to the stored value, or nullptr
  // when the key is absent.
  ASSERT_NE(whole.Find("full", " K "), nullptr);
  EXPECT_EQ(*whole.Find("full", "k"), "");
  EXPECT_EQ(whole.Find("empty", "k"), nullptr);
}

// WriteIniFile replaces the whole file from a list of sections; the name given with blanks reads
// back trimmed.
TEST_F(IniTest, WholeFileWriteReadsBackThroughTheClass) {
  Given("[Параметры]\r\nold=1\r\n");
  std::vector<TIniSectionText> sections(1);
  sections[0].Name = " Адресс модбас ";
  for (int r = 0; r < 1616; ++r) sections[0].Keys.emplace_back(IntToStr(r), IntToStr(r * 7 % 65536));
  sections[0].Keys.emplace_back("multi", "a\r\nb");
  ASSERT_TRUE(WriteIniFile("settings.ini", sections));
  // The whole file replaced: the old section is gone.
  EXPECT_EQ(ini_.ReadSections(), std::vector<String>{"Адресс модбас"});
  // 1616 numbered keys plus "multi" make 1617.
  EXPECT_EQ(ini_.ReadSection("Адресс модбас").size(), 1617u);
  EXPECT_EQ(ini_.ReadInteger("Адресс модбас", "1615", -1), 1615 * 7 % 65536);
  EXPECT_EQ(ini_.ReadString("Адресс модбас", "multi", ""), "a  b");
  const std::string bytes = OnDisk();
  EXPECT_EQ(bytes.substr(0, 27), "[\xC0\xE4\xF0\xE5\xF1\xF1 \xEC\xEE\xE4\xE1\xE0\xF1]\r\n0=0\r\n1=7\r\n");
  // IniFileText builds the same bytes that WriteIniFile stored.
  EXPECT_EQ(bytes, IniFileText(sections));
}

// Each object reads the file once and keeps its contents until its own writes.
TEST_F(IniTest, FileIsReadOncePerObjectAndAgainAfterItsOwnWrites) {
  Given("[f1]\r\nNumber_bits=5\r\n");
  EXPECT_EQ(ini_.ReadString("f1", "Number_bits", ""), "5");
  // Another program replaces the file: this object keeps what it read.
  WriteFileBytes("other.ini", "[f1]\r\nNumber_bits=7\r\nRegim_delay=1\r\n");
  std::filesystem::rename("other.ini", "settings.ini");
  EXPECT_EQ(ini_.ReadString("f1", "Number_bits", ""), "5");
  EXPECT_EQ(TIniFile("settings.ini").ReadString("f1", "Number_bits", ""), "7");
  // Its own write goes over what it read, and it reads what it wrote.
  ini_.WriteString("f1", "Tel_name1", "Иван");
  // The write is built from what this object read, so Regim_delay from the replacing file is lost
  // and Number_bits stays 5.
  EXPECT_EQ(OnDisk(), "[f1]\r\nNumber_bits=5\r\nTel_name1=Иван\r\n");
  EXPECT_EQ(ini_.ReadString("f1", "Tel_name1", ""), "Иван");
}

TEST_F(IniTest, LargeFileReadsQuicklyTooLargeFileIsRefusedWhole) {
  // Many reads of a large file read it once.
  std::string big;
  const std::string filler = "; a comment line that only fills the file up\r\n";
  while (big.size() + filler.size() < MaxIniFileSize - 64) big += filler;
  // The filler stops 64 bytes below MaxIniFileSize, and the 21-byte tail keeps the file under the
  // limit.
  Given(big + "[f1]\r\nNumber_bits=9\r\n");
  // A read of the megabyte takes some milliseconds; 30 of them, each reading
  // the file again, far more than an idle machine's 5 s would need to tell.
  held::JudgeOnMachine("large file", std::chrono::milliseconds(4000), [&] {
    const auto start = std::chrono::steady_clock::now();
    // Thirty reads through one object must cost about one read of the file; JudgeOnMachine
    // discards a try that failed while the machine held the thread up by the given slack.
    TIniFile ini("settings.ini");
    for (int n = 0; n < 30; ++n) EXPECT_EQ(ini.ReadString("f1", "Number_bits", ""), "9");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  });

  // 100 MB: refused at once, read as missing, never written over.
  {
    std::ofstream f("settings.ini", std::ios::binary | std::ios::trunc);
    f << "[f1]\r\nNumber_bits=9\r\n";
  }
  // 100u << 20 is 104857600 bytes; the zero-filled tail pushes the file far over the limit.
  std::filesystem::resize_file("settings.ini", 100u << 20);
  held::JudgeOnMachine("100 MB file", std::chrono::milliseconds(900), [&] {
    const auto bigStart = std::chrono::steady_clock::now();
    TIniFile refused("settings.ini");
    EXPECT_EQ(refused.ReadString("f1", "Number_bits", "1"), "1");
    EXPECT_LT(std::chrono::steady_clock::now() - bigStart, std::chrono::seconds(1));
  });
  TIniFile huge("settings.ini");
  // An oversized file reads as missing, so the default comes back.
  EXPECT_EQ(huge.ReadString("f1", "Number_bits", "1"), "1");
  try {
    // A write over a refused file must throw, with Reason set to the EFBIG text, rather than
    // replace the file with one key.
    huge.WriteString("f1", "Number_bits", "2");
    ADD_FAILURE() << "a write over a refused file";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Reason, SystemErrorText(EFBIG));
  }
  // The refused file keeps its full size.
  EXPECT_EQ(std::filesystem::file_size("settings.ini"), 100u << 20);
}

// Paths that are no regular file read as the defaults without blocking, and a
// write leaves them as they are.
TEST_F(IniTest, SpecialFilesGiveDefaultsAndAreNeverWritten) {
  // A FIFO, a directory, /dev/null and a write-only file: opening the FIFO for a read must not
  // block.
  ASSERT_EQ(::mkfifo("fifo.ini", 0644), 0);
  std::filesystem::create_directory("folder.ini");
  WriteFileBytes("unreadable.ini", "[p]\r\nPort=3\r\n");
  ::chmod("unreadable.ini", 0200);
  // root can read a mode-0200 file, so the unreadable case is skipped when running as root.
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    bool special;  // no regular file at all
  } cases[] = {{"fifo.ini", true}, {"folder.ini", true}, {"/dev/null", true}, {"unreadable.ini", false}};
  for (const Case& c : cases) {
    if (!c.special && root) continue;  // root reads any file
    SCOPED_TRACE(c.name);
    TIniFile ini(c.name);
    EXPECT_EQ(ini.ReadString("p", "Port", "def"), "def");
    EXPECT_TRUE(ini.ReadSections().empty());
    // Each write throws and leaves the path as it was, as the checks below confirm.
    EXPECT_THROW(ini.WriteString("p", "Port", "4"), EIniFileException);
  }
  struct stat st{};
  ASSERT_EQ(::stat("fifo.ini", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_empty("folder.ini"));
  EXPECT_EQ(ReadFileBytes("unreadable.ini"), "[p]\r\nPort=3\r\n");
}
