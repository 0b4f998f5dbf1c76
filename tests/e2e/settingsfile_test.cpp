// The settings-file commands through the real window: saving and loading in
// emulation and against the simulated terminal, the replace question, files
// that cannot be used, and the upload with its progress window.
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "commands_in_work.h"
#include "opening_fixture.h"
#include "link/thread.h"
#include "platform/errortext.h"
#include "settingsfile/settingsfilepage.h"
#include "settingsfile/ustformat.h"
#include "support/message_boxes.h"
#include "support/refused_folder.h"
#include "support/write_conditions.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"

namespace opening_test {
namespace {

using ustfile::UstImage;

std::string ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Requests the program sent since the log was cleared, by function code
// (0 = any), without the password read.
std::vector<sim::Bytes> Requests(const sim::Terminal& term, uint8_t function = 0) {
  std::vector<sim::Bytes> out;
  for (const sim::Frame& f : term.Log())
    if (f.fromMaster && !f.garbage && f.bytes.size() > 2 && f.bytes[1] != 0x21 &&
        (function == 0 || f.bytes[1] == function))
      out.push_back(f.bytes);
  return out;
}

uint16_t Word(const sim::Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

class SettingsFile : public OpeningWindow {
 protected:
  void SetUp() override {
    // Before the worker runs: an upload held by holdUpload_ starts writing
    // only once its window shows (a job that ends first closes the window
    // at once, unseen by the modal responder).
    Tread_Modbus::SetCommandHandler(WriteRegListProgressCommand, [](Tread_Modbus& t) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (holdUpload_.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      t.WriteRegListProgress();
    });
    ASSERT_NO_FATAL_FAILURE(OpeningWindow::SetUp());
    page_ = form_->Page<TSettingsFilePage>();
    ASSERT_NE(page_, nullptr);
    Answer();
  }
  void TearDown() override {
    OpeningWindow::TearDown();
    holdUpload_ = false;
    Tread_Modbus::SetCommandHandler(WriteRegListProgressCommand, nullptr);
  }

  // Modal forms: the password gets "1234"; the replace question the given
  // answers in turn ("Да" once they run out); the upload window and the wait
  // dialog run their own loops.
  void Answer(std::vector<bool> replace = {}) {
    replace_ = std::move(replace);
    vcl::SetModalResponder([this](TForm& f) -> TModalResult {
      const String name = f.Name();
      if (name == "Form6") {
        f.Find<TEdit>("Parol")->TypeByUser("1234");
        f.Find<TButton>("Button1")->Click();
        return mrNone;
      }
      if (name == "Form8") {
        const bool yes = replace_.empty() || replace_.front();
        if (!replace_.empty()) replace_.erase(replace_.begin());
        f.Find<TButton>(yes ? "Button1" : "Button2")->Click();
        return mrNone;
      }
      if (name == "Form5") {
        if (!keepUploadHeld_) holdUpload_ = false;
        uploadCaption_ = f.Caption() + "|" + f.Find<TLabel>("Label1")->Caption();
        auto* bar = f.Find<TProgressBar>("ProgressBar1");
        f.OnClose = [this, bar](TObject*, TCloseAction&) { barAtClose_ = bar->Position(); };
        if (uploadTimeoutMs_ > 0) vcl::SetModalTimeoutMs(uploadTimeoutMs_);
        if (grabUpload_) {
          const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
          fs::create_directories(dir);
          EXPECT_TRUE(vcl::GrabToPng(&f, (dir / "settings_upload_Form5.png").string()));
        }
        return mrNone;
      }
      return window_test::AnswerOk(f);
    });
  }

  // File dialogs: each gets the next name (relative to the test's folder);
  // an empty name or none left cancels.
  void Choose(std::vector<String> names) {
    names_ = std::move(names);
    offered_.clear();
    vcl::SetFileDialogResponder([this](TOpenDialog& d) {
      offered_.push_back(d.FileName());
      if (names_.empty() || names_.front().empty()) {
        if (!names_.empty()) names_.erase(names_.begin());
        return false;
      }
      d.SetFileName(names_.front());
      names_.erase(names_.begin());
      return true;
    });
  }

  void Save(const String& name) {
    Choose({name});
    Exchange([&] {
      form_->N6->Click();
      Settle();
    });
  }
  void Load(const String& name) {
    Choose({name});
    Exchange([&] {
      form_->N5->Click();
      Settle();
    });
  }

  // Opens the simulated variant at address 3.
  sim::Slave& OpenSimulated(const char* model,
                            std::initializer_list<std::pair<uint16_t, uint16_t>> regs = {}) {
    sim::Slave& s = term_.AddVariant(3, model);
    {
      auto lock = term_.Lock();
      for (const auto& [reg, value] : regs) s.regs[reg] = value;
    }
    OpenAddress(3);
    Settle();
    return s;
  }

  UstImage Image() const {
    UstImage image{};
    for (int r = 0; r < ustfile::UstRegisterCount; ++r) image[r] = form_->Device->RegImage[r];
    return image;
  }
  // The terminal's values as last read.
  UstImage DevImage() const {
    UstImage image{};
    for (int r = 0; r < ustfile::UstRegisterCount; ++r) image[r] = form_->Device->DevImage[r];
    return image;
  }
  // What the simulated terminal holds.
  UstImage TerminalImage(const sim::Slave& slave) const {
    UstImage image{};
    auto lock = term_.Lock();
    for (int r = 0; r < ustfile::UstRegisterCount; ++r) image[r] = slave.regs[r];
    return image;
  }
  void SetImage(uint16_t reg, uint16_t value) { form_->Device->RegImage[reg] = value; }
  // What a save in emulation writes: the image, registers 0-5 naming the model.
  UstImage SavedInEmulation(const char* model) const {
    UstImage image = Image();
    ustfile::SetModelRegisters(image, model);
    return image;
  }

  // The modal forms shown, from the `from`th on.
  std::vector<String> ModalNames(size_t from = 0) const {
    std::vector<String> names;
    const std::vector<vcl::ModalRecord> modals = vcl::ModalForms();
    for (size_t i = std::min(from, modals.size()); i < modals.size(); ++i) names.push_back(modals[i].FormName);
    return names;
  }
  size_t Shown(const char* form, size_t from = 0) const {
    const auto names = ModalNames(from);
    return static_cast<size_t>(std::count(names.begin(), names.end(), form));
  }

  TSettingsFilePage* page_ = nullptr;
  std::vector<bool> replace_;
  std::vector<String> names_;
  std::vector<String> offered_;
  int barAtClose_ = -1;
  String uploadCaption_;
  bool grabUpload_ = false;
  int uploadTimeoutMs_ = 0;  // the upload window's modal loop gives up after it
  bool keepUploadHeld_ = false;  // the window's showing does not let the upload start
  static inline std::atomic<bool> holdUpload_{false};
};

// ---- emulation ---------------------------------------------------------------

struct EmulatedVariant {
  const char* node;
  const char* artifact;
  int deviceType;
};

const EmulatedVariant kEmulated[] = {
    {"M5 2 трансформатора", "M5", 0},
    {"J3 100 В", "J3", 2},
    {"MN5", "MN5", 8},
    {"7L", "KPDN", 7},
};

TEST_F(SettingsFile, EmulatedRoundTripGivesTheSameImage) {
  const fs::path artifacts = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "settings";
  fs::create_directories(artifacts);
  const uint16_t samples[] = {0, 1, 32767, 32768, 65535};
  for (const EmulatedVariant& v : kEmulated) {
    SCOPED_TRACE(v.node);
    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(v.node));
    ASSERT_EQ(form_->DeviceType, v.deviceType);
    for (int i = 0; i < 5; ++i) {
      SetImage(static_cast<uint16_t>(100 + i), samples[i]);
      SetImage(static_cast<uint16_t>(1611 + i), samples[i]);
    }
    SetImage(96, 7);  // not yet on any page
    const UstImage before = Image();
    const String file = String(v.artifact) + ".ust";
    Save(v.artifact);
    ASSERT_TRUE(fs::exists(file));
    fs::copy_file(file, artifacts / file, fs::copy_options::overwrite_existing);
    // Everything the file carries changed, but the link report.
    for (uint16_t r = 16; r < ustfile::UstRegisterCount; ++r)
      if (r != 18) SetImage(r, static_cast<uint16_t>(before[r] ^ 0x5A5A));
    Load(file);
    EXPECT_EQ(Image(), before);
    // The pages are redisplayed from the loaded image.
    if (v.deviceType == 0) {
      EXPECT_EQ(form_->Find<TEdit>("Dempf_TIme_T")->Text(), "7");
    }
  }
  EXPECT_EQ(Messages(), std::vector<String>{});
  // Emulation asks no password and uploads nothing.
  EXPECT_EQ(Shown("Form6"), 0u);
  EXPECT_EQ(Shown("Form5"), 0u);
  EXPECT_TRUE(term_.Log().empty());
}

TEST_F(SettingsFile, WrittenFileReadsInAnIndependentParser) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 2 трансформатора"));
  SetImage(15, 65535);
  SetImage(1615, 32768);
  Save("image");
  const std::string bytes = ReadBytes("image.ust");
  // CRLF on every line, nothing else.
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') ++lf, crlf += i > 0 && bytes[i - 1] == '\r';
  EXPECT_EQ(lf, 1617u);
  EXPECT_EQ(crlf, lf);
  const std::string script =
      "import configparser, sys\n"
      "p = configparser.ConfigParser()\n"
      "p.read(sys.argv[1], encoding='cp1251')\n"
      "assert p.sections() == ['Адресс модбас'], p.sections()\n"
      "keys = list(p['Адресс модбас'])\n"
      "assert keys == [str(i) for i in range(1616)], keys[:5]\n"
      "print(' '.join(p['Адресс модбас'][k] for k in keys))\n";
  // This source is compiled to 1251; the script's text must be UTF-8.
  std::string utf8Script = script;
  const String section = "Адресс модбас";
  for (size_t at; (at = utf8Script.find(section)) != std::string::npos;)
    utf8Script.replace(at, section.size(), platform::Cp1251ToUtf8(section));
  WriteBytes("check.py", utf8Script);
  FILE* p = ::popen("/usr/bin/python3 check.py image.ust 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ASSERT_EQ(::pclose(p), 0) << out;
  std::istringstream values(out);
  const UstImage image = SavedInEmulation("VT23-M5     ");
  for (int r = 0; r < ustfile::UstRegisterCount; ++r) {
    unsigned v = 0;
    ASSERT_TRUE(values >> v) << r;
    EXPECT_EQ(v, image[r]) << r;
  }
}

TEST_F(SettingsFile, SaveNamesAndFinalPaths) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 2 трансформатора"));
  struct Case {
    String typed;
    const char* onDisk;  // UTF-8
  } cases[] = {
      {"a", "a.ust"},
      {"b.ust", "b.ust"},
      {"c.UST", "c.UST"},
      {"x.ust.bak", "x.ust.bak.ust"},
      {"Уставки", reinterpret_cast<const char*>(u8"Уставки.ust")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onDisk);
    Save(c.typed);
    EXPECT_TRUE(fs::is_regular_file(c.onDisk));
    // The dialog offers "Noname.ust" at each start.
    EXPECT_EQ(offered_, std::vector<String>{"Noname.ust"});
  }
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(".")) files += e.path().filename() != "settings.ini";
  EXPECT_EQ(files, std::size(cases));
  EXPECT_EQ(Shown("Form8"), 0u);
}

TEST_F(SettingsFile, ReplaceQuestionIsAboutTheFinalPath) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 2 трансформатора"));
  const std::string legacy =
      "[Параметры]\r\nКоэффициент трансформации Ктт=200\r\nKL3=5\r\n";
  WriteBytes("a.ust", legacy);
  // "Нет": the dialog comes again with the name just chosen; cancel there.
  Answer({false});
  Choose({"a", ""});
  form_->N6->Click();
  Settle();
  EXPECT_EQ(Shown("Form8"), 1u);
  EXPECT_EQ(offered_, (std::vector<String>{"Noname.ust", "a"}));
  EXPECT_EQ(ReadBytes("a.ust"), legacy);
  // "Да" replaces the whole file: no legacy section is left to win the next load.
  vcl::ResetTestHooks();
  Answer({true});
  SetImage(83, 7);
  Save("a");
  EXPECT_EQ(Shown("Form8"), 1u);
  const std::string now = ReadBytes("a.ust");
  EXPECT_EQ(now.find("Параметры"), std::string::npos);
  EXPECT_EQ(now, ustfile::UstFileText(SavedInEmulation("VT23-M5     ")));
  SetImage(83, 9);
  Load("a.ust");
  EXPECT_EQ(form_->Device->RegImage[83], 7);
  EXPECT_EQ(Messages(), std::vector<String>{});
}

TEST_F(SettingsFile, SaveThatCannotBeWrittenKeepsTheOldFile) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 2 трансформатора"));
  test_support::RefusedFolderAccess::MakeTraversable(dir_.string());
  fs::create_directory("ro");
  WriteBytes("ro/a.ust", "old");
  fs::create_directory("folder.ust");
  {
    test_support::RefusedFolderAccess refuse((dir_ / "ro").string());
    Save("ro/a");
  }
  Save("folder");
  // One box for each failed save, and it says why.
  EXPECT_EQ(Messages(), (std::vector<String>{
                            "Не удалось сохранить файл ro/a.ust: " + platform::SystemErrorText(EACCES) + ".",
                            "Не удалось сохранить файл folder.ust: " + platform::SystemErrorText(EISDIR) + ".",
                        }));
  EXPECT_EQ(Shown("Form8"), 2u);
  EXPECT_EQ(ReadBytes("ro/a.ust"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("ro"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_directory("folder.ust"));
  EXPECT_TRUE(fs::is_empty("folder.ust"));
}

// Whatever the disk does to a save, the old file stays and the user reads
// why in Russian, in one message box.
TEST_F(SettingsFile, SaveUnderEveryConditionOfTheDiskSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("M5 2 трансформатора"));
  test_support::RefusedFolderAccess::MakeTraversable(dir_.string());
  for (const test_support::WriteCondition c : test_support::kAllWriteConditions) {
    const std::string folder = std::to_string(static_cast<int>(c));
    fs::create_directory(dir_ / folder);
    test_support::WriteUnder under(c, dir_ / folder);
    SCOPED_TRACE(under.How());
    under.Old("a.ust", "old");
    const std::vector<String> shown = test_support::MessagesShownBy([&] {
      under.Run([&] {
        Save(folder + "/w/a");
        return 0;
      });
    });
    const String why = under.Reason(true);
    if (why.empty()) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(ReadBytes(under.Folder() / "a.ust"), ustfile::UstFileText(SavedInEmulation("VT23-M5     ")));
    } else {
      EXPECT_EQ(shown, (std::vector<String>{"Не удалось сохранить файл " + folder + "/w/a.ust: " + why + "."}));
      EXPECT_TRUE(under.OldFilesIntact());
    }
    EXPECT_TRUE(under.Others({"a.ust"}).empty());
  }
}

TEST_F(SettingsFile, UnusableFilesChangeNothing) {
  fs::create_directory("folder.ust");
  ASSERT_EQ(::mkfifo("fifo.ust", 0644), 0);
  struct Case {
    const char* name;
    const char* node;
    std::string bytes;  // written to bad.ust unless empty
    const char* load;
  } cases[] = {
      {"500 not a number", "M5 2 трансформатора", "[Адресс модбас]\r\n17=3\r\n500=abc\r\n", "bad.ust"},
      {"500 empty", "M5 2 трансформатора", "[Адресс модбас]\r\n17=3\r\n500=\r\n", "bad.ust"},
      {"70000", "M5 2 трансформатора", "[Адресс модбас]\r\n17=3\r\n500=70000\r\n", "bad.ust"},
      {"4294967296", "M5 2 трансформатора", "[Адресс модбас]\r\n17=3\r\n500=4294967296\r\n",
       "bad.ust"},
      {"missing file", "M5 2 трансформатора", "", "missing.ust"},
      {"a folder", "M5 2 трансформатора", "", "folder.ust"},
      {"no known section", "M5 2 трансформатора", "[Уставки]\r\n17=3\r\n", "bad.ust"},
      {"legacy file, MN5 open", "MN5", "[Параметры]\r\nКоэффициент трансформации Ктт=200\r\n",
       "bad.ust"},
      {"cut mid-value", "M5 2 трансформатора", "[Адресс модбас]\r\n17=3\r\n500=3", "bad.ust"},
      {"cut mid-key", "M5 2 трансформатора", "[Адресс модбас]\r\n17=3\r\n50", "bad.ust"},
      {"500 a number and a NUL", "M5 2 трансформатора",
       std::string("[Адресс модбас]\r\n17=3\r\n500=5\0\r\n", 31), "bad.ust"},
      {"over 1 MB", "M5 2 трансформатора",
       "[Адресс модбас]\r\n17=3\r\n;" + std::string(ustfile::MaxUstFileSize, ' ') + "\r\n", "bad.ust"},
      {"a FIFO", "M5 2 трансформатора", "", "fifo.ust"},
      {"a device", "M5 2 трансформатора", "", "/dev/null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(c.node));
    if (!c.bytes.empty()) WriteBytes("bad.ust", c.bytes);
    vcl::ResetTestHooks();
    Answer();
    const UstImage before = Image();
    Load(c.load);
    EXPECT_EQ(Messages(), std::vector<String>{"File Error"});
    EXPECT_EQ(Image(), before);
  }
}

// A file that names another variant in registers 0-5, or no model the table
// knows, is loaded only when the user says "Да"; the default answer changes
// nothing.
TEST_F(SettingsFile, FileOfAnotherVariantAsksFirst) {
  const auto modelKeys = [](const char* name, int count = 6) {
    std::string keys;
    for (int r = 0; r < count; ++r)
      keys.append(std::to_string(r))
          .append("=")
          .append(std::to_string(static_cast<uint8_t>(name[2 * r]) << 8 | static_cast<uint8_t>(name[2 * r + 1])))
          .append("\r\n");
    return keys;
  };
  const std::string zeros = "0=0\r\n1=0\r\n2=0\r\n3=0\r\n4=0\r\n5=0\r\n";
  const String noModelInMN5 =
      "Файл уставок не содержит модели терминала, открыт терминал VT23-MN5. Загрузить уставки из файла?";
  struct Case {
    const char* name;
    const char* node;
    std::string model;  // keys 0-5
    int answer;         // 0: the default button
    String question;    // "" when none is asked
    bool loads;
  } cases[] = {
      {"M5 file into MN5, default", "MN5", modelKeys("VT23-M5     "), 0,
       "Файл уставок сохранён с терминала VT23-M5, открыт терминал VT23-MN5. Загрузить уставки из файла?",
       false},
      {"M5 file into MN5, Да", "MN5", modelKeys("VT23-M5     "), IDYES,
       "Файл уставок сохранён с терминала VT23-M5, открыт терминал VT23-MN5. Загрузить уставки из файла?",
       true},
      {"MN5 file into J3, Нет", "J3 100 В", modelKeys("VT23-MN5    "), IDNO,
       "Файл уставок сохранён с терминала VT23-MN5, открыт терминал VT23-J3. Загрузить уставки из файла?",
       false},
      {"MN5 file into MN5", "MN5", modelKeys("VT23-MN5    "), 0, "", true},
      {"M5 file into M5", "M5 3 трансформатора", modelKeys("VT23-M5     "), 0, "", true},
      {"model unknown", "MN5", modelKeys("OTHER-DEVICE"), 0, noModelInMN5, false},
      {"model registers zero", "MN5", zeros, 0, noModelInMN5, false},
      {"model registers zero, Нет", "M5 2 трансформатора", zeros, IDNO,
       "Файл уставок не содержит модели терминала, открыт терминал VT23-M5. Загрузить уставки из файла?", false},
      {"model registers zero, Да", "MN5", zeros, IDYES, noModelInMN5, true},
      {"no model registers", "MN5", "", 0, noModelInMN5, false},
      {"model registers in part", "MN5", modelKeys("VT23-M5     ", 5), 0, noModelInMN5, false},
      {"model unknown, Да", "7L", modelKeys("OTHER-DEVICE"), IDYES,
       "Файл уставок не содержит модели терминала, открыт терминал KPDN7L. Загрузить уставки из файла?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(c.node));
    WriteBytes("other.ust", "[Адресс модбас]\r\n" + c.model + "300=4321\r\n");
    vcl::ResetTestHooks();
    Answer();
    vcl::SetMessageBoxResponder([&c](const vcl::MessageBoxRecord&) { return c.answer; });
    const UstImage before = Image();
    Load("other.ust");
    const auto boxes = vcl::MessageBoxes();
    if (c.question.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].Text, c.question);
      EXPECT_EQ(boxes[0].Flags & 0xF0F, MB_YESNO | MB_DEFBUTTON2);
    }
    UstImage expected = before;
    if (c.loads) expected[300] = 4321;
    EXPECT_EQ(Image(), expected);
  }
}

// Every node of the emulated tree and the model text its saved file names in
// registers 0-5.
struct EmulatedModel {
  const char* node;
  const char* model;  // 12 characters, as a terminal reports it
  bool opened;        // the one node of its variant a file is loaded into
};
const EmulatedModel kEmulatedModels[] = {
    {"M5 2 трансформатора", "VT23-M5     ", true}, {"M5 3 трансформатора", "VT23-M5     ", false},
    {"UX", "VT23-UX     ", true},                  {"MN5", "VT23-MN5    ", true},
    {"M7", "VT23-M7     ", true},                  {"M57", "VT23-M57    ", true},
    {"FR5", "VT23-FR5    ", true},                 {"7L", "KPDN7L      ", true},
    {"J3 100 В", "VT23-J3     ", true},            {"J3 200 В", "VT23-J3     ", false},
    {"J7", "VT23-J7     ", true},
};

String Trimmed(const char* model) { return platform::Trim(model); }

// A file prepared in emulation names its variant, and loading it into a
// terminal of any other variant, emulated or simulated, asks first: the
// default "Нет" leaves the image and the terminal as they were.
TEST_F(SettingsFile, EmulatedFileAsksInEveryOtherVariant) {
  HeldCase([&] {
    struct SavedFile {
      String name;
      String model;  // trimmed
    };
    std::vector<SavedFile> files;
    for (const EmulatedModel& e : kEmulatedModels) {
      SCOPED_TRACE(e.node);
      ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(e.node));
      const String name = String(FileNameOf(e.node)) + ".ust";
      Save(FileNameOf(e.node));
      const std::string bytes = ReadBytes(name);
      ASSERT_FALSE(bytes.empty());
      // Registers 0-5 of the file hold the model text; the image keeps its own.
      EXPECT_EQ(bytes, ustfile::UstFileText(SavedInEmulation(e.model)));
      files.push_back({name, Trimmed(e.model)});
    }
    ASSERT_EQ(Messages(), std::vector<String>{});

    // Loads each file of another model into the open terminal with the default
    // answer; open: the terminal's model as the question names it.
    const auto loadForeignFiles = [&](const String& open, bool simulated) {
      for (const SavedFile& f : files) {
        if (f.model == open) continue;
        SCOPED_TRACE(f.name);
        vcl::ResetTestHooks();
        Answer();
        vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return 0; });
        term_.ClearLog();
        const UstImage before = Image();
        const UstImage devBefore = DevImage();
        Choose({f.name});
        // The window keeps the menu item off for the VT21 and VT22 relays.
        Exchange([&] {
          if (form_->N5->Enabled())
            form_->N5->Click();
          else
            page_->N5Click(nullptr);
          // In emulation the command has ended when the click returns.
          if (simulated) Settle();
        });
        const auto boxes = vcl::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "Файл уставок сохранён с терминала " + f.model + ", открыт терминал " + open +
                                     ". Загрузить уставки из файла?");
        EXPECT_EQ(boxes[0].Flags & 0xF0F, MB_YESNO | MB_DEFBUTTON2);
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(Shown("Form6"), simulated ? 1u : 0u);
        EXPECT_EQ(Shown("Form5"), 0u);
        if (simulated) {
          EXPECT_TRUE(Requests(term_, 0x06).empty());
          EXPECT_TRUE(Requests(term_, 0x10).empty());
          EXPECT_EQ(DevImage(), devBefore);
        } else {
          EXPECT_TRUE(term_.Log().empty());
        }
      }
    };

    for (const EmulatedModel& e : kEmulatedModels) {
      if (!e.opened) continue;
      SCOPED_TRACE(std::string("emulated ") + e.node);
      ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode(e.node));
      loadForeignFiles(Trimmed(e.model), false);
    }

    form_->Emul_Worck->Click();
    ASSERT_EQ(form_->EmulationMode, 0);
    const char* simulated[] = {"VT23-M5", "VT23-J3", "VT23-J7", "KPDN7L", "VT23-MN5", "VT23-M7",
                               "VT23-FR5", "VT23-M57", "VT23-UX", "VT22", "VT21"};
    uint8_t address = 3;
    for (const char* model : simulated) {
      SCOPED_TRACE(std::string("simulated ") + model);
      sim::Slave& slave = term_.AddVariant(address, model);
      OpenAddress(address++);
      form_->AutoUpdate = 0;
      const UstImage before = TerminalImage(slave);
      loadForeignFiles(model, true);
      EXPECT_EQ(TerminalImage(slave), before);
    }
  });
}

TEST_F(SettingsFile, LegacyFileLoadsIntoTheImage) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("J3 100 В"));
  const std::string fixture = ReadBytes(fs::path(RELAYTOOL_SETTINGSFILE_DATA) / "legacy_j3.ust");
  ASSERT_FALSE(fixture.empty());
  WriteBytes("j3.ust", fixture);
  SetImage(112, 4321);
  // A legacy file names no model: it loads once the user agrees.
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDYES; });
  Load("j3.ust");
  EXPECT_EQ(Messages(), std::vector<String>{"Файл уставок не содержит модели терминала, открыт терминал VT23-J3. "
                                            "Загрузить уставки из файла?"});
  const std::pair<uint16_t, uint16_t> expected[] = {{80, 100}, {114, 16}, {259, 65535},
                                                    {352, 1},  {354, 31}, {112, 4321}};
  for (const auto& [reg, value] : expected) EXPECT_EQ(form_->Device->RegImage[reg], value) << reg;
}

// ---- simulated terminal ------------------------------------------------------

TEST_F(SettingsFile, SimulatedRoundTripAsksThePasswordAndWritesNothing) {
  HeldCase([&] {
    OpenSimulated("VT23-M5");
    ASSERT_EQ(form_->DeviceType, 0);
    const UstImage before = Image();
    Save("m5");
    term_.ClearLog();
    Load("m5.ust");
    EXPECT_EQ(Shown("Form6"), 1u);
    EXPECT_EQ(Shown("Form5"), 1u);
    EXPECT_TRUE(Requests(term_, 0x06).empty());
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(Messages(), std::vector<String>{});
  });
}

// Auto-update goes on while the question is open: a poll running when the
// user answers "Да" is waited for, and the file is loaded and uploaded all
// the same.
TEST_F(SettingsFile, PollRunningAtTheAnswerIsWaitedFor) {
  HeldCase([&] {
    const size_t modalsFrom = vcl::ModalForms().size();  // a try made again counts its own
    sim::Slave& m5 = OpenSimulated("VT23-M5");
    UstImage file = Image();
    ustfile::SetModelRegisters(file, "");
    file[81] = 77;
    file[96] = 20;
    WriteBytes("up.ust", ustfile::UstFileText(file));
    bool busyAtTheAnswer = false;
    vcl::SetMessageBoxResponder([&](const vcl::MessageBoxRecord& box) {
      if (!(box.Flags & MB_YESNO)) return 0;
      // The once-a-second tick starts the measurement poll; its reply is slow.
      // Well inside the read window: a late reply would fail the poll and the upload after it.
      term_.InjectFault({.kind = sim::Fault::Slow, .count = 1, .delayMs = 150, .onlyFunction = 0x03});
      form_->AutoUpdate = 1;
      form_->Timer1->Fire();
      busyAtTheAnswer = form_->ThreadBusy != 0;
      form_->AutoUpdate = 0;
      return IDYES;
    });
    term_.ClearLog();
    Load("up.ust");
    EXPECT_TRUE(busyAtTheAnswer);
    EXPECT_EQ(Messages(), std::vector<String>{"Файл уставок не содержит модели терминала, открыт терминал VT23-M5. "
                                              "Загрузить уставки из файла?"});
    EXPECT_EQ(Shown("Form5", modalsFrom), 1u);
    EXPECT_EQ(WriteFrames(term_), (std::vector<std::pair<int, int>>{{81, 77}, {96, 20}}));
    const UstImage terminal = TerminalImage(m5);
    EXPECT_EQ(terminal[81], 77);
    EXPECT_EQ(terminal[96], 20);
    EXPECT_EQ(form_->Device->RegImage[81], 77);
  });
}

// A command that does not end while the question is open: the load ends with
// the message, nothing loaded.
TEST_F(SettingsFile, CommandThatDoesNotEndEndsTheLoadWithAMessage) {
  ASSERT_NO_FATAL_FAILURE(OpenEmulatedNode("MN5"));
  WriteBytes("zeros.ust", "[Адресс модбас]\r\n0=0\r\n300=4321\r\n");
  int waits = 0;
  form_->WaitForThread = [&waits](int) { ++waits; };  // gives up at once
  vcl::SetMessageBoxResponder([this](const vcl::MessageBoxRecord& box) {
    if (box.Flags & MB_YESNO) form_->ThreadBusy = 1;
    return box.Flags & MB_YESNO ? IDYES : IDOK;
  });
  const UstImage before = Image();
  Choose({"zeros.ust"});
  form_->N5->Click();
  form_->ThreadBusy = 0;
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(Messages(), (std::vector<String>{"Файл уставок не содержит модели терминала, открыт терминал VT23-MN5. "
                                             "Загрузить уставки из файла?",
                                             "Терминал не отвечает"}));
  EXPECT_EQ(Image(), before);
}

TEST_F(SettingsFile, UploadWritesTheChangedListRegistersThenReadsEverything) {
  HeldCase([&] {
    sim::Slave& m5 = OpenSimulated("VT23-M5");
    UstImage file = Image();
    // Four registers of the list, in list order 81, 96, 1283, 258; 130 and 432
    // are outside it.
    const std::pair<uint16_t, uint16_t> changes[] = {{258, 1234}, {81, 77},  {1283, 5},
                                                     {96, 20},    {130, 1},  {432, 9}};
    for (const auto& [reg, value] : changes) file[reg] = value;
    WriteBytes("up.ust", ustfile::UstFileText(file));
    term_.ClearLog();
    grabUpload_ = true;
    holdUpload_ = true;
    Load("up.ust");
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(uploadCaption_, "Загрузка в устройство|Не отключайте устройство ");
    // Four pairs: 0, 25, 50, 75, never 100.
    EXPECT_EQ(barAtClose_, 75);

    const std::vector<sim::Bytes> req = Requests(term_);
    ASSERT_GE(req.size(), 12u);
    const std::pair<uint16_t, uint16_t> writes[] = {{81, 77}, {96, 20}, {1283, 5}, {258, 1234}};
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(req[i][1], 0x06);
      EXPECT_EQ(Word(req[i], 2), writes[i].first);
      EXPECT_EQ(Word(req[i], 4), writes[i].second);
    }
    const std::pair<uint16_t, uint16_t> fullRead[] = {{0, 120},   {120, 120}, {240, 120}, {256, 120},
                                                      {356, 120}, {768, 120}, {868, 120}, {1280, 10}};
    for (size_t i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(req[4 + i][1], 0x03);
      EXPECT_EQ(Word(req[4 + i], 2), fullRead[i].first);
      EXPECT_EQ(Word(req[4 + i], 4), fullRead[i].second);
    }
    EXPECT_EQ(Requests(term_, 0x06).size(), 4u);

    const UstImage terminal = TerminalImage(m5);
    for (const auto& [reg, value] : writes) EXPECT_EQ(terminal[reg], value) << reg;
    // What the pages show is the terminal's: 130 and 432 came back from it.
    EXPECT_EQ(Image(), terminal);
    EXPECT_NE(form_->Device->RegImage[130], 1);
    EXPECT_NE(form_->Device->RegImage[432], 9);
    // The configuration page shows the new values.
    EXPECT_EQ(form_->Find<TEdit>("M5_KoefTTO_T")->Text(), "77");
    EXPECT_EQ(form_->Find<TEdit>("Dempf_TIme_T")->Text(), "20");
  });
}

// The full reads counted as they run.
class SettingsFileCounted : public SettingsFile {
 protected:
  void SetUp() override {
    counted_.Install({{PollAllCommand, &Tread_Modbus::PollAll}});
    SettingsFile::SetUp();
  }
  void TearDown() override {
    SettingsFile::TearDown();
    counted_.Remove();
  }
  e2e::CommandsInWork counted_;
};

// The upload's completion leaves the pages' redisplay (Timer7) to run, and
// the refresh after it starts a full read whose completion is Timer7 too:
// the redisplay runs before that read, never while a read runs, and what the
// refresh read is shown once, after it has ended.
TEST_F(SettingsFileCounted, TheRefreshAfterAnUploadIsShownOnceWhenItHasEnded) {
  std::vector<e2e::CommandsInWork::Run> shown;
  counted_.Watch(form_->Timer7, PollAllCommand, shown);
  HeldCase([&] {
    OpenSimulated("VT23-M5");
    UstImage file = Image();
    file[81] = 77;
    file[96] = 20;
    WriteBytes("up.ust", ustfile::UstFileText(file));
    shown.clear();
    const int readsBefore = counted_.Begun(PollAllCommand);
    // Each full read, eight replies paced at the line's speed, outlasts a
    // 10 ms timer many times over.
    holdUpload_ = true;
    Load("up.ust");
    EXPECT_EQ(Messages(), std::vector<String>{});
    ASSERT_EQ(counted_.Begun(PollAllCommand), readsBefore + 2) << "the upload's read and the refresh";
    for (const e2e::CommandsInWork::Run& run : shown) EXPECT_EQ(run.inWork, 0) << "Timer7 ran while a full read ran";
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const e2e::CommandsInWork::Run& run) { return run.begun == readsBefore + 2; }),
              1)
        << "the refresh's values shown other than once";
    EXPECT_EQ(form_->Find<TEdit>("M5_KoefTTO_T")->Text(), "77");
    EXPECT_EQ(form_->Find<TEdit>("Dempf_TIme_T")->Text(), "20");
  });
}

TEST_F(SettingsFile, SilenceDuringTheUploadIsReportedOnce) {
  HeldCase([&] {
    sim::Slave& m5 = OpenSimulated("VT23-M5");
    UstImage file = Image();
    for (uint16_t reg : {81, 96, 1283, 258}) file[reg] = static_cast<uint16_t>(file[reg] + 3);
    WriteBytes("up.ust", ustfile::UstFileText(file));
    SilenceWritesAfter(2);
    term_.ClearLog();
    // The pages redisplay while the message shows: the image holds only
    // what the terminal took by then.
    std::vector<bool> imageWasTheTerminals;
    vcl::SetMessageBoxResponder([&](const vcl::MessageBoxRecord&) {
      imageWasTheTerminals.push_back(Image() == TerminalImage(m5));
      return 0;
    });
    Load("up.ust");
    vcl::SetMessageBoxResponder(nullptr);
    EXPECT_EQ(imageWasTheTerminals, std::vector<bool>{true});
    EXPECT_EQ(Messages(), std::vector<String>{"Терминал не отвечает"});
    EXPECT_EQ(form_->ThreadError, 0);
    EXPECT_EQ(Requests(term_, 0x06).size(), 3u);
    const UstImage terminal = TerminalImage(m5);
    EXPECT_EQ(Image(), terminal);
    EXPECT_EQ(terminal[81], file[81]);
    EXPECT_NE(terminal[1283], file[1283]);
  });
}

// The upload's own window gives up on purpose: a try is held only when its
// checks failed while the terminal was held up, and made again on a link
// opened again when a reply past the window latched it lost.
TEST_F(SettingsFile, UploadWindowClosedFromOutsideStaysUntilTheJobEnds) {
  OpenSimulated("VT23-M5");
  if (IsSkipped() || HasFatalFailure()) return;
  const size_t boxes = vcl::MessageBoxes().size();
  held::JudgeWhileHeld(
      "the upload", term_,
      [&] {
        Settle();
        vcl::ForgetMessageBoxesFrom(boxes);
        uploadTimeoutMs_ = 0;
        vcl::SetModalTimeoutMs(60000);
        keepUploadHeld_ = holdUpload_ = false;
      },
      [&] {
        if (form_->Device && form_->Device->LinkLost) {  // opened again, inside the try
          ClickAddress(3);
          Settle();
        }
        UstImage file = Image();
        for (uint16_t reg : {81, 96, 1283, 258}) file[reg] = static_cast<uint16_t>(file[reg] + 3);
        WriteBytes("up.ust", ustfile::UstFileText(file));
        // The modal loop gives up before the upload writes anything: the
        // upload starts once the window has been closed from outside.
        uploadTimeoutMs_ = 50;
        holdUpload_ = keepUploadHeld_ = true;
        Choose({"up.ust"});
        form_->N5->Click();
        keepUploadHeld_ = holdUpload_ = false;
        Settle();
        vcl::SetModalTimeoutMs(60000);
        // The worker wrote into the window to the end; the main window frees it.
        EXPECT_NE(form_->Find<TForm>("Form5"), nullptr);
        EXPECT_EQ(Requests(term_, 0x06).size(), 4u);
        EXPECT_EQ(Messages(), std::vector<String>{});
      });
}

TEST_F(SettingsFile, VT21UploadsNothing) {
  HeldCase([&] {
    OpenSimulated("VT21");
    ASSERT_EQ(form_->DeviceType, 6);
    UstImage file = Image();
    for (uint16_t r = 19; r < 300; ++r) file[r] = static_cast<uint16_t>(file[r] + 1);
    WriteBytes("vt21.ust", ustfile::UstFileText(file));
    term_.ClearLog();
    // The window keeps the menu item off for VT21; the handler itself uploads
    // nothing for it either.
    Choose({"vt21.ust"});
    page_->N5Click(nullptr);
    Settle();
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(Shown("Form5"), 1u);
    EXPECT_TRUE(Requests(term_, 0x06).empty());
    EXPECT_TRUE(Requests(term_, 0x10).empty());
  });
}

TEST_F(SettingsFile, ClosedSaveGateDoesNothing) {
  HeldCase([&] {
    OpenSimulated("VT23-M5", {{18, 1}, {129, 0}});
    EXPECT_FALSE(form_->N5->Enabled());
    EXPECT_FALSE(form_->N6->Enabled());
    Choose({"gate"});
    page_->N6Click(nullptr);
    page_->N5Click(nullptr);
    Settle();
    EXPECT_TRUE(vcl::FileDialogs().empty());
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_FALSE(fs::exists("gate.ust"));
  });
}

}  // namespace
}  // namespace opening_test
