// A copy of the previous reply ahead of the real reply, while a busy desktop
// holds the worker at one step of the exchanges around it, through the real
// window at wire pace: every journal, the oscillogram list and a download
// either fail (the usual message, nothing of theirs kept, an older file as it
// was) or show exactly what the terminal holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "link/comport.h"
#include "link/exchange_hold.h"
#include "osc_fixture.h"
#include "support/held_retry.h"
#include "vcl/dialogs.h"
#include "vcl/grids.h"

namespace opening_test {
namespace {

using link_hold::ExchangeStep;
using namespace std::chrono_literals;

// Records (oscillograms, periods) of each transfer: the count or header
// request, then three; the third request gets the copy of the second's reply.
constexpr int Items = 3;
constexpr int CopyExchange = 3;  // of the transfer, from 1

enum class Transfer { FaultJournal, EventJournal, SwitchingJournal, OscList, OscDownload };

struct KindRow {
  Transfer transfer;
  const char* name;
  const char* model;
  uint8_t function;
  const char* button;  // loads the journal or the list
  const char* grid;
  const char* exportButton;
};
constexpr KindRow Kinds[] = {
    {Transfer::FaultJournal, "FaultJournal", "VT23-M5", 0x20, "Reestr_Load", "Reestr", "SaveExcel"},
    {Transfer::EventJournal, "EventJournal", "VT23-M5", 0x18, "Reestr_Sb_Load", "ReestrSb", "SaveExcel_Sb"},
    {Transfer::SwitchingJournal, "SwitchingJournal", "VT23-J7", 0x17, "Reestr_RPN_Load", "Reestr_RPN",
     "SaveExcel_RPN"},
    {Transfer::OscList, "OscillogramList", "VT23-M5", 0x14, "OscButton", "Oscillog", nullptr},
    {Transfer::OscDownload, "OscillogramDownload", "VT23-M5", 0x14, "OscButton", "Oscillog", nullptr},
};

struct StepRow {
  ExchangeStep step;
  const char* name;
  // The terminal answers the transfer's last request this much late: past
  // the quiet that ends the transfer, so no byte after it tells the shift.
  int lastReplyLateMs;
};
constexpr StepRow Steps[] = {
    {ExchangeStep::BeforeLook, "before the look", 0},
    {ExchangeStep::BeforeTake, "between the look and the read of what waits", 0},
    {ExchangeStep::BeforeWrite, "before the write", 0},
    {ExchangeStep::AfterWrite, "after the write", 0},
    {ExchangeStep::BeforeWrite, "before the write, the last request answered 60 ms late", 60},
    {ExchangeStep::AfterLastLook, "between the last look and the write, the last request answered 60 ms late", 60},
    {ExchangeStep::WriteEntry, "at the entry of the port's write, the last request answered 60 ms late", 60},
    {ExchangeStep::InWrite, "in the port's write after its system call", 0},
};

// How far the copy goes ahead of the real reply, in microseconds.
constexpr int GapsUs[] = {0, 1000, 1500, 5000, 20000, 45000, 200000};

struct Param {
  KindRow kind;
  uint32_t baud;
};
void PrintTo(const Param& p, std::ostream* os) { *os << p.kind.name << " at " << p.baud << " baud"; }

// Holds the worker at one step of the copy's exchange and the one after it
// until the terminal has sent all it was asked for so far (the copy
// included): what a desktop that does not schedule the worker meanwhile
// leaves on the line.
class HoldUntilSent : public link_hold::ExchangeHold {
 public:
  // When each request of the transfer had been written (and so was the
  // terminal's to answer).
  std::vector<std::chrono::steady_clock::time_point> Written() const {
    std::lock_guard<std::mutex> lock(m_);
    return written_;
  }
  HoldUntilSent(const sim::Terminal& term, ExchangeStep step, uint32_t exchangesBefore)
      : term_(term),
        step_(step),
        exchangesBefore_(exchangesBefore),
        writesBefore_(term.WritesDone()),
        requestsBefore_(term.RequestCount()) {}
  void At(ExchangeStep step, uint32_t exchange) override {
    const uint32_t k = exchange - exchangesBefore_;
    if (step == ExchangeStep::AfterWrite) {
      std::lock_guard<std::mutex> lock(m_);
      if (written_.size() < k) written_.resize(k);
      written_[k - 1] = std::chrono::steady_clock::now();
    }
    if (step != step_ || k < CopyExchange || k > CopyExchange + 1) return;
    // Held once the request is written: until the terminal has answered it.
    const bool written = step == ExchangeStep::AfterWrite || step == ExchangeStep::InWrite;
    const size_t asked = written ? k : k - 1;
    if (term_.WaitForRequests(requestsBefore_ + asked, 500ms))
      term_.WaitForWrites(writesBefore_ + asked + (asked >= CopyExchange ? 1 : 0), 500ms);
  }

 private:
  const sim::Terminal& term_;
  ExchangeStep step_;
  uint32_t exchangesBefore_;
  size_t writesBefore_, requestsBefore_;
  mutable std::mutex m_;
  std::vector<std::chrono::steady_clock::time_point> written_;
};

struct HoldInstalled {
  explicit HoldInstalled(link_hold::ExchangeHold* h) { link_hold::Install(h); }
  ~HoldInstalled() { link_hold::Install(nullptr); }
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* Extensions[] = {".hdr", ".cfg", ".dat"};

class CopyAheadWithHolds : public OpeningWindow, public ::testing::WithParamInterface<Param> {
 protected:
  void Open() {
    const KindRow& k = GetParam().kind;
    sim::Slave& s = term_.AddVariant(3, k.model);
    {
      auto lock = term_.Lock();
      Fill(s);
    }
    OpenAddress(3);
    AnswerModals();
    if (k.transfer == Transfer::OscList || k.transfer == Transfer::OscDownload)
      Exchange([&] {  // the page reads from the terminal as it is shown
        form_->PageControl1->SelectPageByUser(OscPageIndex);
        Settle();
      });
  }
  // The line at the case's speed, the terminal at its pace.
  void PaceTheLine() {
    platform::SerialLine line;
    line.BaudRate = GetParam().baud;
    ASSERT_TRUE(platform::SerialSetLine(ComHandle, line));
    term_.SetWireBaud(GetParam().baud);
  }
  // Three records, oscillograms and periods, each unlike the others.
  static void Fill(sim::Slave& s) {
    s.faults.clear();
    s.events.clear();
    s.oltc.clear();
    s.oscillograms.clear();
    for (uint8_t n = 1; n <= Items; ++n) {
      const sim::Stamp t{24, 3, static_cast<uint8_t>(10 + n), 12, static_cast<uint8_t>(20 + n), n, 0};
      s.faults.push_back(sim::MakeFaultRecord(36, t, n, n, static_cast<uint16_t>(n << 4)));
      s.events.push_back(sim::MakeEventRecord(t, n, n, 1));
      sim::Record r = sim::MakeFaultRecord(30, t, static_cast<uint8_t>(n == 1 ? 0x13 : 0x04), n, 2);
      r.SetWord(17 - sim::kLongHead, static_cast<uint16_t>(10000 + n));
      s.oltc.push_back(r);
      sim::OscHeaderFields h;
      h.periodCount = Items;
      h.scaleI = h.scaleI0 = h.scaleU = h.scaleIHigh = h.scaleILow = 100;
      h.preTriggerMs = 40;
      h.time = t;
      h.triggerCode = n;
      sim::Oscillogram o;
      o.header = sim::MakeOscHeader(sim::OscLayout::M5, h);
      for (int p = 1; p <= Items; ++p) {
        const auto a = static_cast<int16_t>(100 * p + n);
        o.periods.push_back(sim::MakeOscPeriod(sim::OscLayout::M5, static_cast<uint16_t>(5000 - p), {{a, 0}, {0, a}},
                                               sim::Bytes{0, static_cast<uint8_t>(p)}));
      }
      s.oscillograms.push_back(o);
    }
  }
  void AnswerModals() {
    vcl::ResetTestHooks();
    vcl::SetModalResponder([](TForm& f) -> TModalResult {
      if (f.Name() != "Form8") return window_test::AnswerOk(f);
      static_cast<TForm8&>(f).Button1->Click();  // "Заменить файл?": yes
      return mrNone;
    });
  }
  TStringGrid* Grid() { return form_->Find<TStringGrid>(GetParam().kind.grid); }
  std::vector<std::vector<String>> Rows() {
    std::vector<std::vector<String>> rows;
    for (int r = 1; r < Grid()->RowCount(); ++r) rows.push_back(vcl::RowTexts(Grid(), r));
    return rows;
  }
  // Rows of an older read, each cell marked.
  void OldRows() {
    TStringGrid* g = Grid();
    g->SetRowCount(3);
    for (int r = 1; r < 3; ++r)
      for (int c = 0; c < g->ColCount(); ++c) g->SetCells(c, r, "old");
  }
  void OlderFiles() {
    for (const char* ext : Extensions) std::ofstream(dir_ / ("rec" + std::string(ext))) << "older " << ext;
  }
  // One transfer as the user starts it (the download: of the first
  // oscillogram listed); the messages it showed.
  std::vector<String> Run(bool download) {
    const size_t shown = Messages().size();
    if (download) {
      vcl::SetFileDialogResponder([this](TOpenDialog& d) {
        d.SetFileName((dir_ / "rec.cfg").string());
        return true;
      });
      form_->Oscillog->SelectCellByUser(0, 1);
      form_->Oscillog->DblClick();
    } else {
      form_->Find<TButton>(GetParam().kind.button)->Click();
    }
    Settle();
    const std::vector<String> all = Messages();
    return std::vector<String>(all.begin() + static_cast<long>(shown), all.end());
  }
};

TEST_P(CopyAheadWithHolds, FailsOrShowsExactlyWhatTheTerminalHolds) {
  HeldCase([&] {
    ASSERT_NO_FATAL_FAILURE(Open());
    const KindRow& k = GetParam().kind;
    const bool download = k.transfer == Transfer::OscDownload;
    // What a clean read shows and writes.
    std::vector<String> shown;
    Exchange([&] { shown = Run(false); });
    ASSERT_EQ(shown, std::vector<String>{});  // for the download: the list to choose from
    const std::vector<std::vector<String>> whole = Rows();
    ASSERT_EQ(whole.size(), static_cast<size_t>(Items));
    std::vector<std::string> files;
    if (download) {
      Exchange([&] { shown = Run(true); });
      ASSERT_EQ(shown, std::vector<String>{});
      for (const char* ext : Extensions) files.push_back(Slurp(dir_ / ("rec" + std::string(ext))));
    }
    ASSERT_NO_FATAL_FAILURE(PaceTheLine());

    bool stop = false;  // the line not left clean: no later case can judge
    for (const StepRow& step : Steps) {
      for (const int gapUs : GapsUs) {
        const std::string what =
            std::string("held ") + step.name + ", the copy " + std::to_string(gapUs / 1000.0) + " ms ahead";
        SCOPED_TRACE(what);
        // A terminal that a loaded machine holds up past the read interval is
        // one no rule can catch: such a try says nothing and is made again.
        held::TryWhileHeld(what, [&]() -> held::Try {
          if (download)
            OlderFiles();
          else
            OldRows();
          term_.ClearLog();
          const size_t writes = term_.WritesDone(), requests = term_.RequestCount();
          term_.InjectFault({.kind = sim::Fault::None, .count = CopyExchange - 2, .onlyFunction = k.function});
          term_.InjectFault({.kind = sim::Fault::Again, .onlyFunction = k.function,
                             .apart = std::chrono::microseconds(gapUs)});
          if (step.lastReplyLateMs > 0) {
            term_.InjectFault({.kind = sim::Fault::None, .count = Items - CopyExchange + 1, .onlyFunction = k.function});
            term_.InjectFault({.kind = sim::Fault::Slow, .delayMs = step.lastReplyLateMs, .onlyFunction = k.function});
          }
          std::vector<String> messages;
          sim::HeldBounds bounds;
          {
            HoldUntilSent hold(term_, step.step, form_->Device->ExchangeCount());
            HoldInstalled installed(&hold);
            messages = Run(download);
            bounds.written = hold.Written();
          }
          // The terminal has answered every request written (a held one
          // reads some late) and sent all it was asked for, the copy a write
          // of its own; a copy not yet due goes with the faults. The next try
          // starts clean.
          const bool answered = term_.WaitForRequestsDone(requests + bounds.written.size(), 5s);
          term_.ClearFaults();
          const size_t sent = term_.RequestCount() - requests;
          const bool copySent = sent >= static_cast<size_t>(CopyExchange);
          const bool drained = answered && term_.WaitForWrites(writes + sent + (copySent ? 1 : 0), 5s);
          bounds.requests = bounds.written.size();
          bounds.baud = GetParam().baud;
          bounds.apart = std::chrono::microseconds(gapUs);
          if (step.lastReplyLateMs > 0) {
            bounds.slowRequest = Items + 1;
            bounds.slowBy = std::chrono::milliseconds(step.lastReplyLateMs);
          }
          // A transfer the held terminal ended before the copy was due, or
          // one it shifted, says nothing; the link it latched is renewed.
          if (drained)
            if (auto why = sim::HeldUp(term_.Log(), bounds)) {
              form_->Device->LinkLost = 0;
              return copySent ? *why : "the copy was not sent: " + *why;
            }
          EXPECT_TRUE(copySent) << "the copy was not sent";
          EXPECT_TRUE(drained);
          EXPECT_EQ(form_->Device->LinkLost, 0);
          if (!copySent || !drained || form_->Device->LinkLost != 0) {
            stop = true;
            return std::nullopt;
          }
          if (messages.empty()) {
            // Read whole: exactly the terminal's rows, samples and files.
            EXPECT_EQ(Rows(), whole);
            if (k.exportButton) {
              EXPECT_TRUE(form_->Find<TButton>(k.exportButton)->Enabled());
            }
            for (size_t i = 0; i < files.size(); ++i)
              EXPECT_EQ(Slurp(dir_ / ("rec" + std::string(Extensions[i]))), files[i]) << Extensions[i];
            return std::nullopt;
          }
          EXPECT_EQ(messages, std::vector<String>{"Терминал не отвечает"});
          if (k.transfer == Transfer::FaultJournal) {
            EXPECT_FALSE(form_->Find<TButton>(k.exportButton)->Enabled());
          }
          // Nothing of its own but rows that are their records' own.
          const std::vector<std::vector<String>> rows = Rows();
          for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].empty() || rows[r][1] == "old" || rows[r][1].empty()) continue;
            EXPECT_LT(r, whole.size());
            if (r < whole.size()) {
              EXPECT_EQ(rows[r], whole[r]) << "row " << r + 1;
            }
          }
          if (download) {
            for (const char* ext : Extensions)
              EXPECT_EQ(Slurp(dir_ / ("rec" + std::string(ext))), "older " + std::string(ext)) << ext;
          }
          return std::nullopt;
        });
        if (stop) break;
      }
      if (stop) break;
    }
    term_.SetWireBaud(0);
  });
}

// Holds the worker in every request's write, right after its system call:
// 1, 3 or 5 ms in turn, and until the answer of a terminal that answers at
// once is on the port. Clocks the requests as the held judgement does.
class HeldInTheWrite : public held::RequestClock {
 public:
  void At(ExchangeStep step, uint32_t exchange) override {
    RequestClock::At(step, exchange);
    if (step != ExchangeStep::InWrite) return;
    static constexpr std::chrono::milliseconds Least[] = {1ms, 3ms, 5ms};
    const auto from = std::chrono::steady_clock::now();
    const auto least = Least[writes_++ % std::size(Least)];
    while (platform::SerialBytesWaiting(ComHandle) == 0 && std::chrono::steady_clock::now() - from < 300ms)
      std::this_thread::sleep_for(100us);
    if (platform::SerialBytesWaiting(ComHandle) > 0) ++answered_;
    while (std::chrono::steady_clock::now() - from < least) std::this_thread::sleep_for(100us);
  }
  // Writes held until the answer was on the port.
  size_t Answered() const { return answered_; }

 private:
  std::atomic<size_t> writes_{0}, answered_{0};
};

// A terminal with no wire under it (a bench simulator, a virtual port)
// answers as soon as it has read a request: with the worker held in every
// write after its system call, the answer is on the port before the write
// returns, and is the reply. The opening and the transfer read whole: what
// they show and write is what the same terminal gives unheld.
class AnswerAtOnce : public CopyAheadWithHolds {};

TEST_P(AnswerAtOnce, HeldInTheWriteTheOpeningAndTheTransferReadWhole) {
  HeldCase([&] {
    const bool download = GetParam().kind.transfer == Transfer::OscDownload;
    term_.SetAnswerAtOnce(true);
    AnswerModals();
    std::vector<String> shown;
    std::vector<std::vector<String>> heldRows;
    std::vector<std::string> heldFiles;
    size_t answered = 0;
    {
      HeldInTheWrite hold;
      ASSERT_NO_FATAL_FAILURE(Open());
      Exchange([&] { shown = Run(false); });
      EXPECT_EQ(shown, std::vector<String>{});
      heldRows = Rows();
      if (download) {
        Exchange([&] { shown = Run(true); });
        EXPECT_EQ(shown, std::vector<String>{});
        for (const char* ext : Extensions) heldFiles.push_back(Slurp(dir_ / ("rec" + std::string(ext))));
      }
      answered = hold.Answered();
    }
    EXPECT_EQ(form_->Device->StrayBytes(), 0u);
    EXPECT_GT(answered, 0u) << "no answer came while the worker was held";
    EXPECT_EQ(heldRows.size(), static_cast<size_t>(Items));
    // The same read unheld.
    Exchange([&] { shown = Run(false); });
    EXPECT_EQ(shown, std::vector<String>{});
    EXPECT_EQ(heldRows, Rows());
    if (download) {
      for (const char* ext : Extensions) std::filesystem::remove(dir_ / ("rec" + std::string(ext)));
      Exchange([&] { shown = Run(true); });
      for (size_t i = 0; i < heldFiles.size(); ++i)
        EXPECT_EQ(heldFiles[i], Slurp(dir_ / ("rec" + std::string(Extensions[i])))) << Extensions[i];
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Line, AnswerAtOnce, ::testing::ValuesIn([] {
                           std::vector<Param> p;
                           for (const KindRow& k : Kinds) p.push_back({k, 19200});
                           return p;
                         }()),
                         [](const auto& info) { return std::string(info.param.kind.name); });

std::vector<Param> Params() {
  std::vector<Param> p;
  for (const KindRow& k : Kinds)
    for (const uint32_t baud : {19200u, 115200u}) p.push_back({k, baud});
  return p;
}

INSTANTIATE_TEST_SUITE_P(Line, CopyAheadWithHolds, ::testing::ValuesIn(Params()), [](const auto& info) {
  return std::string(info.param.kind.name) + "At" + std::to_string(info.param.baud);
});

}  // namespace
}  // namespace opening_test
