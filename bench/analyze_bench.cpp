// Measures the single-file analysis through the real main window, step by
// step, against a bare five-pass PCRE2-JIT loop over the same file (no
// windows, no tables) and against `grep -oP` with the same five patterns.
//
//   analyze_bench [file.kml]          analyse the given file
//   analyze_bench --placemarks N      generate N placemarks (default 400,000)
//   analyze_bench --no-grep ...       leave grep out (for profiling)
//   analyze_bench --rounds N ...      analyse N times and run the bare loop N
//                                     times, for medians on a busy machine
//   analyze_bench --bare-only file    the bare loop alone (run by the program
//                                     itself in a fresh process)
//
// Without a file the program generates one with bench/make_kml.py into a
// temporary folder and removes it at the end. It prints figures and never
// fails on them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The yardstick below calls the engine directly, as the program's own layer does.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "bench/main_window_session.h"
#include "bench/memory.h"
#include "bench/timing.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "search/main_form.h"
#include "search/presets.h"

extern char** environ;

namespace {

using orv::bench::Clock;
using orv::bench::Memory;
using orv::bench::msSince;
using orv::bench::readMemory;

double mib(long kb) { return static_cast<double>(kb) / 1024.0; }
double mibBytes(uintmax_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

enum class Output { Inherit, DevNull, Drain };

struct RunResult {
  int status = -1;   // exit status; -1 when not started or not exited normally
  long lines = 0;    // lines read back (Output::Drain only)
  std::string head;  // the first 4 KiB read back (Output::Drain only)
};

// Runs a program with an argument list (no shell, so patterns need no
// quoting). Its standard output is kept, sent to /dev/null, or read back
// through a pipe and counted (Drain).
RunResult runProgram(const std::vector<std::string>& args, Output output,
                     const std::vector<std::string>& extraEnv = {}) {
  RunResult result;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The environment, with the given variables replacing any of the same name.
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extraEnv)
      if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) envStore.push_back(entry);
  }
  for (const std::string& x : extraEnv) envStore.push_back(x);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  int fds[2] = {-1, -1};
  if (output == Output::Drain && ::pipe2(fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output == Output::DevNull)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (output == Output::Drain) posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (output == Output::Drain) ::close(fds[1]);
  if (rc != 0) {
    if (output == Output::Drain) ::close(fds[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", args[0].c_str(), std::strerror(rc));
    return result;
  }
  if (output == Output::Drain) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t got = ::read(fds[0], buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      for (ssize_t i = 0; i < got; ++i) result.lines += buffer[static_cast<size_t>(i)] == '\n';
      if (result.head.size() < 4096)
        result.head.append(buffer.data(),
                           std::min<size_t>(static_cast<size_t>(got), 4096 - result.head.size()));
    }
    ::close(fds[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Reads the file once through a small buffer, so that the program and grep
// both find it in the page cache without this raising the peak memory.
void warmPageCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// A temporary folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvanta-bench-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::optional<std::string> generateKml(const std::string& folder, long placemarks) {
  // The generator sits beside this source file.
  const std::filesystem::path script =
      std::filesystem::path(__FILE__).parent_path() / "make_kml.py";
  const std::string python =
      ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string out = folder + "/bench.kml";
  std::printf("generating %ld placemarks with %s ...\n", placemarks, script.c_str());
  std::fflush(stdout);
  const Clock::time_point t0 = Clock::now();
  const int rc =
      runProgram({python, script.string(), out, "--placemarks", std::to_string(placemarks)},
                 Output::Inherit)
          .status;
  if (rc != 0) {
    std::fprintf(stderr, "the generator failed (exit status %d)\n", rc);
    return std::nullopt;
  }
  std::printf("generated in %.0f ms\n", msSince(t0));
  return out;
}

struct BarePass {
  std::string pattern;
  double ms = 0;
  long matches = 0;
};

// The least the regular-expression approach can cost: each of the five
// patterns compiled with the program's options (dot matches line ends) and
// JIT, then every match found over the whole text, one pass per pattern,
// each match's whole span and first group read and nothing kept.
std::vector<BarePass> bareLoop(const std::string& text, const std::vector<std::string>& patterns) {
  std::vector<BarePass> passes;
  for (const std::string& p : patterns) {
    BarePass pass{p};
    const Clock::time_point t0 = Clock::now();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), PCRE2_DOTALL,
                                     &error, &offset, nullptr);
    if (!code) {
      pass.matches = -1;
      passes.push_back(pass);
      continue;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
    pcre2_match_context* mc = pcre2_match_context_create(nullptr);
    pcre2_jit_stack* stack = pcre2_jit_stack_create(64 * 1024, 64u << 20, nullptr);
    if (stack) pcre2_jit_stack_assign(mc, nullptr, stack);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    size_t pos = 0;
    size_t sink = 0;
    while (pos <= text.size()) {
      const int rc = pcre2_match(code, subject, text.size(), pos, 0, md, mc);
      if (rc < 0) break;
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
      ++pass.matches;
      sink += ov[1] - ov[0] + (rc > 1 ? ov[3] - ov[2] : 0);
      pos = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
    }
    if (stack) pcre2_jit_stack_free(stack);
    pcre2_match_context_free(mc);
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    pass.ms = msSince(t0);
    if (sink == 0 && pass.matches > 0) pass.matches = -pass.matches;  // keeps `sink` alive
    passes.push_back(pass);
  }
  return passes;
}

struct Step {
  std::string name;
  Clock::time_point at;
  Memory memory;
};

void usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--no-grep] [--rounds N>=2] [file.kml | --placemarks N]\n",
               program);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  std::string path;
  long placemarks = 400'000;
  bool runGrep = true;
  int rounds = 2;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--bare-only") {
    std::vector<std::string> five(orv::kPresetPatterns.begin(), orv::kPresetPatterns.end());
    five.emplace_back(orv::kTagPattern);
    ConfigureMemory();  // as the program starts
    const Clock::time_point t0 = Clock::now();
    const std::string text = orv::ReadWholeFileAsText(args[1]);
    double total = msSince(t0);
    for (const BarePass& pass : bareLoop(text, five)) total += pass.ms;
    std::printf("%.3f\n", total);
    return 0;
  }
  while (!args.empty()) {
    if (args.front() == "--no-grep") {
      runGrep = false;
      args.erase(args.begin());
    } else if (args.front() == "--rounds" && args.size() >= 2) {
      rounds = std::atoi(args[1].c_str());
      if (rounds < 2) {
        usage(argv[0]);
        return 2;
      }
      args.erase(args.begin(), args.begin() + 2);
    } else {
      break;
    }
  }
  if (args.size() == 2 && args[0] == "--placemarks") {
    placemarks = std::atol(args[1].c_str());
    if (placemarks <= 0) {
      usage(argv[0]);
      return 2;
    }
  } else if (args.size() == 1 && args[0][0] != '-') {
    path = args[0];
  } else if (!args.empty()) {
    usage(argv[0]);
    return 2;
  }

  // Generated before the toolkit starts any thread.
  std::optional<TempFolder> temp;
  if (path.empty()) {
    temp.emplace();
    if (temp->path().empty()) {
      std::fprintf(stderr, "cannot create a temporary folder\n");
      return 1;
    }
    const std::optional<std::string> generated = generateKml(temp->path(), placemarks);
    if (!generated) return 1;
    path = *generated;
  }
  std::error_code sizeError;
  const uintmax_t fileSize = std::filesystem::file_size(path, sizeError);
  if (sizeError) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  warmPageCache(path);
  // The bare loop once in a fresh process, before the analysis: its memory
  // comes from the system as the first analysis's does, whereas the bare loops
  // further down reuse what the analysis has just given back.
  double freshBareMs = 0;
  {
    const RunResult r = runProgram({"/proc/self/exe", "--bare-only", path}, Output::Drain);
    if (r.status == 0) freshBareMs = std::atof(r.head.c_str());
  }

  orv::bench::MainWindowSession session(argv[0]);
  orv::ScriptedDialogs& dialogs = session.dialogs;
  std::optional<orv::MainWindow>& window = session.window;

  // All four presets checked as a click on each check box would.
  auto* button = window->findChild<QPushButton*>(QString::fromUtf8("提取按钮"));
  if (!button || !session.checkAllPatterns()) {
    std::fprintf(stderr, "the main window lacks 选择列表框3 or 提取按钮\n");
    return 1;
  }
  QApplication::processEvents();

  std::vector<Step> steps;
  window->form().onStepDone = [&steps](const char* step) {
    const Clock::time_point at = Clock::now();
    steps.push_back({step, at, readMemory()});
  };
  std::string timingMessage;
  dialogs.onMessage = [&timingMessage](const orv::ScriptedDialogs::Shown& shown) {
    timingMessage = shown.text;
  };
  dialogs.fileAnswers.push_back(path);

  const Memory before = readMemory();
  const Clock::time_point start = Clock::now();
  button->click();
  const Clock::time_point commandEnd = Clock::now();
  // What the event loop does next: the views take in the new rows and paint.
  QApplication::processEvents();
  QApplication::processEvents();
  steps.push_back({"events after", Clock::now(), readMemory()});
  const Clock::time_point end = steps.back().at;
  // Views may go on laying out in later events; a second of the event loop
  // lets them finish, so that the peak below includes what they take.
  {
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
  }
  const Memory settled = readMemory();

  if (steps.size() != 5 || timingMessage.empty())
    std::printf("warning: the analysis did not run every step; the figures are incomplete\n");
  const int resultRows = window->form().resultTable->rows();
  const int elementItems = window->form().elementList->rows();

  std::printf("\nfile: %s\n", path.c_str());
  std::printf("size: %ju bytes (%.1f MiB)\n", fileSize, mibBytes(fileSize));
  std::printf("before the analysis: VmHWM %.1f MiB, VmRSS %.1f MiB\n\n", mib(before.hwmKb),
              mib(before.rssKb));
  std::printf("%-14s %10s %12s %12s %14s\n", "step", "time ms", "VmHWM MiB", "VmRSS MiB",
              "VmHWM / size");
  Clock::time_point previous = start;
  long peakKb = before.hwmKb;
  for (const Step& s : steps) {
    std::printf("%-14s %10.1f %12.1f %12.1f %14.2f\n", s.name.c_str(), msSince(previous, s.at),
                mib(s.memory.hwmKb), mib(s.memory.rssKb),
                static_cast<double>(s.memory.hwmKb) * 1024.0 / static_cast<double>(fileSize));
    previous = s.at;
    peakKb = std::max(peakKb, s.memory.hwmKb);
  }
  const double totalMs = msSince(start, end);
  std::printf("%-14s %10.1f   (command alone %.1f ms)\n", "total", totalMs,
              msSince(start, commandEnd));
  std::printf("\nthe program's own timing message: %s\n", timingMessage.c_str());
  std::printf("result table rows: %d\n", resultRows);
  std::printf("element list items: %d\n", elementItems);
  std::printf("after one more second of the event loop: VmHWM %.1f MiB\n", mib(settled.hwmKb));
  peakKb = std::max(peakKb, settled.hwmKb);
  std::fflush(stdout);

  // The same file analysed once more, as a user may do next: the text, rows
  // and tags of the first analysis are still held when it starts.
  double againMs = 0;
  {
    steps.clear();
    dialogs.fileAnswers.push_back(path);
    const Clock::time_point again = Clock::now();
    button->click();
    QApplication::processEvents();
    QApplication::processEvents();
    againMs = msSince(again);
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const Memory second = readMemory();
    std::printf(
        "second analysis: %.1f ms, VmHWM %.1f MiB, peak / file size %.2f (target under 3)\n",
        againMs, mib(second.hwmKb),
        static_cast<double>(second.hwmKb) * 1024.0 / static_cast<double>(fileSize));
    peakKb = std::max(peakKb, second.hwmKb);
    std::fflush(stdout);
  }
  // Further analyses of the same file (each adds its rows to the table), after
  // the peaks above were taken.
  std::vector<double> repeatMs{againMs};
  for (int round = 2; round < rounds; ++round) {
    dialogs.fileAnswers.push_back(path);
    const Clock::time_point again = Clock::now();
    button->click();
    QApplication::processEvents();
    QApplication::processEvents();
    repeatMs.push_back(msSince(again));
  }

  window.reset();
  ReleaseGlobals();

  // The bare loop, after the analysis so that its copy of the text does not
  // raise the peak measured above. The file is read by the program's own
  // routine, as in the analysis's "read" step.
  std::vector<std::string> fivePatterns(orv::kPresetPatterns.begin(), orv::kPresetPatterns.end());
  fivePatterns.emplace_back(orv::kTagPattern);
  std::vector<double> bareMs;
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point t0 = Clock::now();
    const std::string text = orv::ReadWholeFileAsText(path);
    const double readMs = msSince(t0);
    const std::vector<BarePass> passes = bareLoop(text, fivePatterns);
    double total = readMs;
    for (const BarePass& pass : passes) total += pass.ms;
    bareMs.push_back(total);
    if (round > 0) continue;
    std::printf("\nbare five-pass PCRE2-JIT loop (no windows, no tables)\n");
    std::printf("  %10.1f ms  read\n", readMs);
    double loopMs = 0;
    for (const BarePass& pass : passes) {
      std::printf("  %10.1f ms  %8ld matches  %s\n", pass.ms, pass.matches, pass.pattern.c_str());
      loopMs += pass.ms;
    }
    std::printf("%-14s %10.1f   (passes alone %.1f ms)\n", "bare total", readMs + loopMs, loopMs);
    const double bareMs = readMs + loopMs;
    std::printf(
        "our total / bare total: %.2f (target at most 1.25); command alone: %.2f; "
        "second analysis: %.2f\n",
        totalMs / bareMs, msSince(start, commandEnd) / bareMs, againMs / bareMs);
  }
  {
    // Medians and bests of the repeated analyses (the second one onwards) and
    // of the bare loops: less shaken by other work on the machine.
    const double bareMedian = orv::bench::median(bareMs);
    const double bareBest = orv::bench::best(bareMs);
    const double ourMedian = orv::bench::median(repeatMs);
    const double ourBest = orv::bench::best(repeatMs);
    std::printf(
        "over %zu repeated analyses and %zu bare loops: median %.1f / %.1f ms = %.2f; "
        "best %.1f / %.1f ms = %.2f; first analysis / best bare: %.2f\n",
        repeatMs.size(), bareMs.size(), ourMedian, bareMedian, ourMedian / bareMedian, ourBest,
        bareBest, ourBest / bareBest, totalMs / bareBest);
    if (freshBareMs > 0)
      std::printf(
          "bare loop in a fresh process before the analysis: %.1f ms; "
          "first analysis / that: %.2f (target at most 1.25)\n",
          freshBareMs, totalMs / freshBareMs);
  }

  const auto printPeak = [&] {
    std::printf(
        "peak memory / file size: %.2f (target under 3); without the %.1f MiB held "
        "before the analysis: %.2f\n",
        static_cast<double>(peakKb) * 1024.0 / static_cast<double>(fileSize), mib(before.hwmKb),
        static_cast<double>(peakKb - before.hwmKb) * 1024.0 / static_cast<double>(fileSize));
  };
  if (!runGrep) {
    printPeak();
    return 0;
  }

  // grep over the same file with the same five patterns, run one after another,
  // once with its output sent to /dev/null and once with its output read back.
  std::vector<std::string> grepPatterns(orv::kPresetPatterns.begin(), orv::kPresetPatterns.end());
  grepPatterns.emplace_back(orv::kTagPattern);
  bool grepFailed = false;
  const auto timeGrep = [&](Output output, const char* heading) {
    std::printf("\n%s\n", heading);
    const Clock::time_point all = Clock::now();
    for (const std::string& p : grepPatterns) {
      const Clock::time_point t0 = Clock::now();
      const RunResult r = runProgram({"grep", "-oP", p, path}, output, {"LC_ALL=C"});
      const double ms = msSince(t0);
      // Status 1 means no line matched, which is an answer, not a failure.
      if (r.status < 0 || r.status > 1) grepFailed = true;
      if (output == Output::Drain)
        std::printf("  %10.1f ms  exit %d  %8ld matches  %s\n", ms, r.status, r.lines, p.c_str());
      else
        std::printf("  %10.1f ms  exit %d  %s\n", ms, r.status, p.c_str());
    }
    const double total = msSince(all);
    std::printf("%-14s %10.1f\n", "grep total", total);
    return total;
  };
  // GNU grep stops at the first match when its output is /dev/null, so this
  // run scans the whole file only for patterns that never match.
  const double grepNullMs = timeGrep(Output::DevNull, "LC_ALL=C grep -oP PATTERN FILE > /dev/null");
  const double grepMs =
      timeGrep(Output::Drain, "LC_ALL=C grep -oP PATTERN FILE | (read and counted here)");
  if (grepFailed) std::printf("warning: a grep run failed; its time is not comparable\n");

  std::printf("\nour total / grep total (output read back): %.2f (target at most 1.0)\n",
              totalMs / grepMs);
  std::printf("our total / grep total (> /dev/null, stops at the first match): %.2f\n",
              totalMs / grepNullMs);
  printPeak();
  return 0;
}
