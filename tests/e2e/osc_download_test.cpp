// Download of one oscillogram through the window: the list, a double click,
// the file dialog and "Заменить файл?" answered by the test hooks, the
// COMTRADE set checked by the independent reader. Each variant's set is kept
// in build/artifacts/comtrade for a person to open in a COMTRADE viewer.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "app/dialogs.h"
#include "comtrade_reader.h"
#include "osc_fixture.h"
#include "platform/errortext.h"
#include "support/held_retry.h"

namespace opening_test {
namespace {

sim::OscLayout LayoutOf(int type) {
  switch (type) {
    case 0: return sim::OscLayout::M5;
    case 8: return sim::OscLayout::MN5;
    case 10: return sim::OscLayout::FR5;
    default: return sim::OscLayout::M57;
  }
}

size_t PairsOf(int type) { return type == 8 ? 9 : type == 10 ? 12 : 4; }

constexpr uint16_t kFrequencies[] = {5000, 4900, 0, 5000};

// Four periods: channel 0 carries (1000, 0), the others (500, 0).
sim::Oscillogram Recording(int type, const sim::OscHeaderFields& h) {
  sim::Oscillogram o;
  o.header = sim::MakeOscHeader(LayoutOf(type), h);
  std::vector<sim::Phasor> pairs(PairsOf(type), sim::Phasor{500, 0});
  pairs[0] = {1000, 0};
  for (uint16_t p = 0; p < h.periodCount; ++p)
    o.periods.push_back(sim::MakeOscPeriod(LayoutOf(type), kFrequencies[p % 4], pairs, sim::Bytes{0, 3}));
  return o;
}

// The one box of a set that could not be written.
String UnsavedBox(const fs::path& base, const String& reason) {
  return "File not save!\n" + base.string() + ".hdr, .cfg, .dat: " + reason + ".";
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class OscDownload : public OscPage {
 protected:
  void SetUp() override {
    OscPage::SetUp();
    vcl::SetModalResponder([this](TForm& f) -> TModalResult {
      if (f.Name() != "Form8") return mrOk;
      ++replaceQuestions_;
      const bool yes = replaceAnswers_.empty() || replaceAnswers_.front();
      if (!replaceAnswers_.empty()) replaceAnswers_.erase(replaceAnswers_.begin());
      (yes ? static_cast<TForm8&>(f).Button1 : static_cast<TForm8&>(f).Button2)->Click();
      return mrNone;
    });
  }
  void ChooseFile(const fs::path& p) {
    vcl::SetFileDialogResponder([p](TOpenDialog& d) {
      d.SetFileName(p.string());
      return true;
    });
  }
  // Lists the oscillograms, selects row n and double-clicks it.
  void Download(int n, const fs::path& file) {
    Exchange([&] {
      Page().OscButton->Click();
      Settle();
    });
    ChooseFile(file);
    Exchange([&] {
      form_->Oscillog->SelectCellByUser(0, n);
      form_->Oscillog->DblClick();
      WaitUntilIdle(60000, 50);
    });
  }
  // A download with the terminal's faults set by `plant`, judged by `check`
  // on the message boxes it showed: a try whose checks failed while a loaded
  // machine held the terminal up says nothing and is made again on a fresh
  // link (a reply past its window latches it as lost).
  void JudgedDownload(const std::string& what, const std::function<void()>& plant, const fs::path& file,
                      const std::function<void(const std::vector<String>&)>& check) {
    held::TryWhileHeld(what, [&]() -> held::Try {
      FreshOscTry();
      const size_t shown = Messages().size(), requests = term_.RequestCount();
      term_.ClearLog();
      if (plant) plant();
      sim::HeldBounds bounds;
      {
        held::RequestClock clock;
        Download(1, file);
        bounds = clock.Bounds();
      }
      held::Settled(term_, requests + bounds.requests);
      term_.ClearFaults();
      const std::vector<String> all = Messages();
      return held::Judge([&] { check(std::vector<String>(all.begin() + static_cast<long>(shown), all.end())); },
                         [&] { return sim::HeldUp(term_.Log(), bounds); });
    });
  }

  int replaceQuestions_ = 0;
  std::vector<bool> replaceAnswers_;
};

struct DownloadCase {
  const char* name;
  int type;
  char specFirst;
  uint8_t options;
  sim::Stamp trigger;
  uint16_t ms, pre;
  const char* first;
  const char* triggerLine;
  int analog, digital;
  const char* analog1;
  double scale0;  // multiplier of channel 1 (header scale 200)
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class OscDownloadVariant : public OscDownload, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(OscDownloadVariant, WritesASetTheReaderAccepts) {
  HeldCase([&] {
    const DownloadCase& c = GetParam();
    sim::OscHeaderFields h;
    h.periodCount = 4;
    h.scaleI = h.scaleIHigh = 200;
    h.scaleI0 = h.scaleU = h.scaleILow = 300;
    h.preTriggerMs = c.pre;
    h.time = c.trigger;
    h.milliseconds = c.ms;
    h.triggerCode = 1;
    h.options = c.options;
    OpenSimulated(c.type, {}, [&](sim::Slave& s) {
      s.oscillograms = {Recording(c.type, h), Recording(c.type, h)};
      s.SetText(6, std::string(1, c.specFirst) + "-5A", 14);
    });
    const fs::path base = dir_ / c.name;
    Download(2, base.string() + ".cfg");
    EXPECT_EQ(Messages(), std::vector<String>{});
    EXPECT_EQ(Page().OscillogBar->Position(), 0);

    comtrade_reader::Record r;
    std::string error;
    ASSERT_TRUE(comtrade_reader::ReadFiles(base.string() + ".cfg", base.string() + ".dat", r, error)) << error;
    EXPECT_EQ(r.revYear, 1991);
    EXPECT_EQ(r.analogCount, c.analog);
    EXPECT_EQ(r.digitalCount, c.digital);
    EXPECT_EQ(r.analogs[0].name, c.analog1);
    EXPECT_EQ(r.digitals[0].name, "Вход 1");
    EXPECT_DOUBLE_EQ(r.analogs[0].a, c.scale0);
    EXPECT_EQ(r.analogs[0].b, 0);
    ASSERT_EQ(r.rates.size(), 1u);
    EXPECT_EQ(r.rates[0].samp, 1600);
    EXPECT_EQ(r.rates[0].endsamp, 128);
    ASSERT_EQ(r.samples.size(), 128u);
    EXPECT_EQ(r.samples[1].t, 625u);
    EXPECT_EQ(r.samples[32].t, 20000u);
    EXPECT_EQ(r.samples[64].t, 40408u);  // the second period at 49 Hz
    EXPECT_EQ(r.samples[96].t, 60408u);  // the third reported 0 Hz: 50 Hz
    // a × sample + b gives the terminal's peak: |1000| × √2 × scale word × 0.01.
    long peak = 0;
    for (int k = 0; k < 32; ++k) peak = std::max(peak, r.samples[k].analog[0]);
    const double expected = 1000 * std::sqrt(2.0) * 200 * 0.01;
    EXPECT_NEAR(r.analogs[0].a * peak + r.analogs[0].b, expected, r.analogs[0].a);

    const std::string cfg = Slurp(base.string() + ".cfg");
    EXPECT_NE(cfg.find(std::string("\r\n") + c.first + "\r\n" + c.triggerLine + "\r\nASCII\r\n"),
              std::string::npos)
        << cfg.substr(cfg.size() - 70);
    EXPECT_EQ(cfg.substr(0, 12), ModelOf(c.type) + std::string(12 - std::strlen(ModelOf(c.type)), ' '));
    EXPECT_EQ(Slurp(base.string() + ".hdr").substr(0, 12), "Пуск МТЗ 2-1");

    const fs::path art = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "comtrade";
    fs::create_directories(art);
    for (const char* ext : {".hdr", ".cfg", ".dat"})
      fs::copy_file(base.string() + ext, art / (std::string(c.name) + ext), fs::copy_options::overwrite_existing);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Variants, OscDownloadVariant,
    ::testing::Values(
        DownloadCase{"M5", 0, '1', 0, {24, 3, 1, 0, 0, 0}, 100, 200, "02/29/24,23:59:59.900000",
                     "03/01/24,00:00:00.100000", 4, 16, "Ток Ia", 2.0},
        DownloadCase{"M57", 11, '1', 0, {23, 12, 31, 23, 59, 59}, 500, 1000, "12/31/23,23:59:58.500000",
                     "12/31/23,23:59:59.500000", 4, 41, "Ток Ia", 2.0},
        DownloadCase{"M57_Io2", 11, '2', 0, {24, 1, 1, 0, 0, 0}, 0, 500, "12/31/23,23:59:59.500000",
                     "01/01/24,00:00:00.000000", 4, 41, "Ток Ia", 2.0},
        DownloadCase{"FR5", 10, '1', 0, {24, 6, 15, 10, 20, 60}, 0, 300, "06/15/24,10:20:59.700000",
                     "06/15/24,10:21:00.000000", 12, 56, "Ток Ia вн", 2.0},
        DownloadCase{"MN5_options0", 8, '1', 0, {24, 4, 30, 12, 0, 0}, 5, 0, "04/30/24,12:00:00.005000",
                     "04/30/24,12:00:00.005000", 9, 66, "Ток Ia", 2.0},
        DownloadCase{"MN5_options3", 8, '1', 3, {24, 2, 31, 8, 0, 0}, 0, 100, "03/02/24,07:59:59.900000",
                     "03/02/24,08:00:00.000000", 9, 66, "Ток Ia", 2.0},
        DownloadCase{"MN5", 8, '1', 4, {24, 5, 5, 5, 5, 5}, 5, 5, "05/05/24,05:05:05.000000",
                     "05/05/24,05:05:05.005000", 12, 66, "Ток Ia", 2.0},
        DownloadCase{"MN5_optionsFF", 8, '1', 0xFF, {24, 5, 5, 5, 5, 5}, 5, 5, "05/05/24,05:05:05.000000",
                     "05/05/24,05:05:05.005000", 12, 66, "Ток Ia", 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OscDownload, ReplaceQuestionAndFileNames) {
  HeldCase([&] {
    OpenSimulated(0);
    std::ofstream(dir_ / "rec.dat") << "old";
    // "Нет" opens the dialog again; "Да" goes on.
    replaceAnswers_ = {false, true};
    Download(1, dir_ / "rec.CFG");
    EXPECT_EQ(replaceQuestions_, 2);
    EXPECT_EQ(vcl::FileDialogs().size(), 2u);
    EXPECT_EQ(vcl::FileDialogs()[0].Filter, "COMTRADE|*.cfg");
    EXPECT_NE(Slurp(dir_ / "rec.dat"), "old");
    EXPECT_TRUE(fs::exists(dir_ / "rec.hdr"));
    EXPECT_TRUE(fs::exists(dir_ / "rec.cfg"));
    EXPECT_FALSE(fs::exists(dir_ / "rec.CFG.dat"));
    EXPECT_EQ(Page().OscBasePath, (dir_ / "rec").string());
  });
}

TEST(OscBasePath, OnlyATrailingCfgIsCut) {
  const std::pair<const char*, const char*> cases[] = {
      {"rec.cfg", "rec"},         {"rec", "rec"},       {"rec.CFG", "rec"},
      {"a.cfg.old/x.cfg", "a.cfg.old/x"}, {"a.cfg.old/x", "a.cfg.old/x"}, {".cfg", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(osc::BasePath(in), out) << in;
}

TEST_F(OscDownload, FailuresLeaveNoFile) {
  HeldCase([&] {
    sim::OscHeaderFields h;
    h.periodCount = 4;
    OpenSimulated(10, {}, [&](sim::Slave& s) { s.oscillograms = {Recording(10, h)}; });
    struct Case {
      const char* what;
      int passing;  // 0x14 requests answered before the fault (list: 2)
      std::string message;
      sim::Fault fault = sim::Fault::Exception;
    } cases[] = {
        {"header", 2, "Терминал не отвечает"},
        {"last period", 2 + 1 + 3, "Терминал не отвечает"},
        {"header twice", 2, "Терминал не отвечает", sim::Fault::Twice},
        {"period 2 twice", 2 + 1 + 1, "Терминал не отвечает", sim::Fault::Twice},
        {"period 2 again before period 3", 2 + 1 + 1, "Терминал не отвечает", sim::Fault::Again},
        {"last period twice", 2 + 1 + 3, "Терминал не отвечает", sim::Fault::Twice},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      JudgedDownload(c.what, [&] {
        term_.InjectFault({.kind = sim::Fault::None, .count = c.passing, .onlyFunction = 0x14});
        term_.InjectFault({.kind = c.fault, .onlyFunction = 0x14});
      }, dir_ / "fail.cfg", [&](const std::vector<String>& messages) {
        EXPECT_EQ(messages, std::vector<String>{c.message});
        EXPECT_FALSE(fs::exists(dir_ / "fail.hdr"));
        EXPECT_FALSE(fs::exists(dir_ / "fail.cfg"));
        EXPECT_FALSE(fs::exists(dir_ / "fail.dat"));
      });
    }
    // A folder that does not exist: one box from the worker, with why; no file.
    JudgedDownload("a missing folder", nullptr, dir_ / "missing" / "rec.cfg", [&](const std::vector<String>& messages) {
      EXPECT_EQ(messages,
                std::vector<String>{UnsavedBox(dir_ / "missing" / "rec", platform::SystemErrorText(ENOENT))});
      EXPECT_FALSE(fs::exists(dir_ / "missing"));
    });
  });
}

// A set the system refuses: one box with the reason, and the folder holds
// what it held before, an older set byte for byte, no temporary left.
TEST_F(OscDownload, AnUnwritableSetShowsOneBoxWithItsReason) {
  HeldCase([&] {
    sim::OscHeaderFields h;
    h.periodCount = 2;
    OpenSimulated(0, {}, [&](sim::Slave& s) { s.oscillograms = {Recording(0, h)}; });
    const fs::path older = dir_ / "older";
    fs::create_directories(older / "rec.dat");
    std::ofstream(older / "rec.hdr") << "older .hdr";
    std::ofstream(older / "rec.cfg") << "older .cfg";
    std::ofstream(dir_ / "plain") << "a file";
    const struct {
      const char* what;
      fs::path folder;
      String reason;
    } cases[] = {
        {"a folder where the data file goes", older, platform::SystemErrorText(EISDIR)},
        {"a file where the folder goes", dir_ / "plain", platform::SystemErrorText(ENOTDIR)},
    };
    const auto listing = [&] {
      std::map<fs::path, std::string> files;
      for (const auto& e : fs::recursive_directory_iterator(dir_))
        files[e.path()] = e.is_regular_file() ? Slurp(e.path()) : "<folder>";
      return files;
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const auto before = listing();
      const size_t shown = Messages().size();
      Download(1, c.folder / "rec.cfg");
      const std::vector<String> all = Messages();
      EXPECT_EQ(std::vector<String>(all.begin() + static_cast<long>(shown), all.end()),
                std::vector<String>{UnsavedBox(c.folder / "rec", c.reason)});
      EXPECT_EQ(listing(), before);
    }
  });
}

// The terminal answers period 3's request with a copy of period 2 and holds
// the real reply 1 ms or 20 ms behind it, at wire pace: the download fails
// with the message of a failed period, and an older set of the same name
// stays as it was, byte for byte.
TEST_F(OscDownload, ACopyAheadOfTheRealReplyWritesNoFile) {
  HeldCase([&] {
    sim::OscHeaderFields h;
    h.periodCount = 5;
    OpenSimulated(8, {}, [&](sim::Slave& s) { s.oscillograms = {Recording(8, h)}; });
    term_.SetWireBaud(19200);
    for (const char* ext : {".hdr", ".cfg", ".dat"}) std::ofstream(dir_ / ("old" + std::string(ext))) << "older " << ext;
    for (const int apartMs : {1, 20}) {
      const std::string what = std::to_string(apartMs) + " ms";
      SCOPED_TRACE(what);
      // A terminal that a loaded machine holds up past the read interval is
      // one the rule cannot catch: such a try says nothing and is made again.
      held::TryWhileHeld(what, [&]() -> held::Try {
        FreshOscTry();
        for (const char* ext : {".hdr", ".cfg", ".dat"}) std::ofstream(dir_ / ("old" + std::string(ext))) << "older " << ext;
        const size_t shown = Messages().size();
        const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
        term_.ClearLog();
        // The list (count, header), the header, periods 1 and 2; the copy of
        // period 2 in front of period 3.
        term_.InjectFault({.kind = sim::Fault::None, .count = 2 + 1 + 1, .onlyFunction = 0x14});
        term_.InjectFault({.kind = sim::Fault::Again, .onlyFunction = 0x14, .apart = std::chrono::milliseconds(apartMs)});
        sim::HeldBounds bounds;
        {
          held::RequestClock clock;
          Download(1, dir_ / "old.cfg");
          bounds = clock.Bounds(19200);
        }
        bounds.apart = std::chrono::milliseconds(apartMs);
        bounds.lateBehind = std::chrono::milliseconds(20);
        term_.ClearFaults();
        held::Received(term_, requests + bounds.requests);
        term_.WaitForWrites(writes + (term_.RequestCount() - requests) + 1, std::chrono::seconds(5));
        if (auto why = sim::HeldUp(term_.Log(), bounds)) return why;
        const std::vector<String> all = Messages();
        EXPECT_EQ(std::vector<String>(all.begin() + static_cast<long>(shown), all.end()),
                  std::vector<String>{"Терминал не отвечает"});
        for (const char* ext : {".hdr", ".cfg", ".dat"})
          EXPECT_EQ(Slurp(dir_ / ("old" + std::string(ext))), "older " + std::string(ext)) << ext;
        return std::nullopt;
      });
    }
    term_.SetWireBaud(0);
  });
}

TEST_F(OscDownload, EmulationAndAnEmptyListDownloadNothing) {
  HeldCase([&] {
    OpenSimulated(0, {}, [](sim::Slave& s) { s.oscillograms.clear(); });
    Download(1, dir_ / "none.cfg");
    EXPECT_TRUE(vcl::FileDialogs().empty());
    OpenEmulated(0);
    term_.ClearLog();
    form_->Oscillog->SetCells(0, 1, "1");
    ChooseFile(dir_ / "emul.cfg");
    form_->Oscillog->DblClick();
    Settle();
    EXPECT_EQ(Page().OscBasePath, (dir_ / "emul").string());
    EXPECT_TRUE(term_.Log().empty());
    EXPECT_FALSE(fs::exists(dir_ / "emul.cfg"));
  });
}

}  // namespace
}  // namespace opening_test
