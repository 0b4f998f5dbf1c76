// GCC driver: a plain mutation loop over each target's start inputs, from a
// fixed random start, so a run is the same every time.
//
//   relaytool_fuzz [--runs N] [--runs-of NAME=N] [--target NAME] [--start K]   mutate
//   relaytool_fuzz --replay FILE...                          rerun saved inputs
//
// The input being run is kept where a crash handler can print it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "fuzz.h"

namespace {

using fuzz::Bytes;

// This is what OnFatalSignal prints. Each run sets these before calling the target.
const fuzz::Target* g_current = nullptr;
Bytes g_input;

// Prints the input in hex, 32 bytes to a line. It prints nothing when no target is running.
void PrintCurrentInput() {
  if (!g_current) return;
  std::fprintf(stderr, "\n== while running %s on (%zu bytes):", g_current->name, g_input.size());
  for (size_t i = 0; i < g_input.size(); ++i) std::fprintf(stderr, "%s%02X", i % 32 == 0 ? "\n" : " ", g_input[i]);
  std::fprintf(stderr, "\n");
}

// Restores the default action and re-raises the signal, so the process still ends by that signal
// after the input is printed.
extern "C" void OnFatalSignal(int sig) {
  PrintCurrentInput();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

uint8_t Interesting(std::mt19937_64& rng) {
  static const uint8_t values[] = {0x00, 0x01, 0x02, 0x03, 0x07, 0x09, 0x0A, 0x10, 0x14, 0x20, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
  return values[rng() % std::size(values)];
}

// One to four random edits: bit flips, byte values, insertions, deletions,
// cuts, copies of a range and splices with another start input.
Bytes Mutate(const Bytes& base, const std::vector<Bytes>& pool, std::mt19937_64& rng) {
  // Each call applies 1 to 4 edits.
  Bytes b = base;
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    const size_t n = b.size();
    // Cases: 0 flips one bit, 1 writes a random byte, 2 writes an Interesting byte, 3 inserts a
    // byte, 4 deletes one, 5 truncates, 6 duplicates a range and 7 splices. Value 8 falls to the
    // default case.
    switch (rng() % 9) {
      case 0:
        if (n) b[rng() % n] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (n) b[rng() % n] = static_cast<uint8_t>(rng());
        break;
      case 2:
        if (n) b[rng() % n] = Interesting(rng);
        break;
      case 3:
        // There are n + 1 insertion points, so a byte can also be appended at the end.
        b.insert(b.begin() + static_cast<long>(n ? rng() % (n + 1) : 0), static_cast<uint8_t>(rng()));
        break;
      case 4:
        if (n) b.erase(b.begin() + static_cast<long>(rng() % n));
        break;
      case 5:
        // rng() % n is below n, so the input always gets shorter and may end up empty.
        if (n) b.resize(rng() % n);
        break;
      case 6:
        if (n > 1) {
          // The chunk length is 1 to min(16, n − from), so it stays inside the buffer. For
          // example, n = 10 and from = 8 allows a length of 1 or 2.
          const size_t from = rng() % n, len = 1 + rng() % std::min<size_t>(16, n - from);
          const Bytes chunk(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + len));
          b.insert(b.begin() + static_cast<long>(rng() % (n + 1)), chunk.begin(), chunk.end());
        }
        break;
      case 7:
        if (!pool.empty()) {
          const Bytes& other = pool[rng() % pool.size()];
          // This keeps a prefix shorter than the current input and appends another start input
          // from a random offset onward.
          const size_t keep = n ? rng() % n : 0, from = other.empty() ? 0 : rng() % other.size();
          b.resize(keep);
          b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
        }
        break;
      default:
        // Unlike the other cases, this edit never touches bytes 0 and 1.
        if (n > 2) b[2 + rng() % (n - 2)] = Interesting(rng);  // past the selector bytes
        break;
    }
    // Inputs are capped at 600 bytes after every edit, so inserts and splices cannot grow them
    // without bound.
    if (b.size() > 600) b.resize(600);
  }
  return b;
}

// Runs each file through every registered target. "ok" is printed only when none of them aborted.
// This path returns before main installs the signal handlers.
int Replay(int argc, char** argv, int first) {
  for (int i = first; i < argc; ++i) {
    std::ifstream f(argv[i], std::ios::binary);
    const Bytes data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (const fuzz::Target& t : fuzz::Targets()) {
      g_current = &t;
      g_input = data;
      t.run(data.data(), data.size());
    }
    std::printf("%s: ok\n", argv[i]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long runs = 100000;
  unsigned long long start = 20261212;  // fixed random start
  std::string only;
  std::map<std::string, unsigned long long> runsOf;  // NAME=N overrides --runs
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // `--replay` ends option parsing: every later argument is a file, and options given before it
    // are ignored.
    if (a == "--replay") return Replay(argc, argv, i + 1);
    // strtoull yields 0 for a non-numeric value, which means zero mutated runs.
    if (a == "--runs" && i + 1 < argc) runs = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--start" && i + 1 < argc) start = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--target" && i + 1 < argc) only = argv[++i];
    else if (a == "--runs-of" && i + 1 < argc) {
      const std::string v = argv[++i];
      const size_t eq = v.find('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "--runs-of wants NAME=N\n");
        return 2;
      }
      // Another `--runs-of` for the same name replaces the earlier value. The name is not checked
      // against the registered targets.
      runsOf[v.substr(0, eq)] = std::strtoull(v.c_str() + eq + 1, nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--runs-of NAME=N] [--target NAME] [--start K] | --replay FILE...\n", argv[0]);
      return 2;
    }
  }
  std::signal(SIGABRT, OnFatalSignal);
  std::signal(SIGSEGV, OnFatalSignal);
  for (const fuzz::Target& t : fuzz::Targets()) {
    // An unknown `--target` name runs nothing and still exits with 0.
    if (!only.empty() && only != t.name) continue;
    // Reseeding per target keeps each target's sequence the same, whichever other targets run
    // before it.
    std::mt19937_64 rng(start);
    std::vector<Bytes> pool = t.startInputs();
    // An empty pool would make `rng() % pool.size()` divide by zero.
    if (pool.empty()) pool.push_back({});
    g_current = &t;
    for (const Bytes& in : pool) {  // the well-formed inputs themselves first
      g_input = in;
      t.run(in.data(), in.size());
    }
    const auto own = runsOf.find(t.name);
    const unsigned long long n = own != runsOf.end() ? own->second : runs;
    for (unsigned long long r = 0; r < n; ++r) {
      // The pool never grows, so every input is 1 to 4 edits away from some start input.
      g_input = Mutate(pool[rng() % pool.size()], pool, rng);
      t.run(g_input.data(), g_input.size());
    }
    // Reaching this line means no oracle called Fail and no signal ended the run.
    std::printf("%s: %llu runs from %zu start inputs, no finding\n", t.name, n, pool.size());
  }
  // Clearing this makes a later signal print nothing.
  g_current = nullptr;
  return 0;
}
