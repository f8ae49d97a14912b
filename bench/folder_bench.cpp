// Measures the folder search and the extraction over the listed files through
// the real main window, against `find` and `grep -oP` over the same tree.
//
//   folder_bench [TREE]          use an existing folder tree of KML files
//   folder_bench --files N       generate N files (default 2,000) into a temporary folder
//
// Without TREE the program writes one with bench/make_kml_tree.py (100
// folders up to five levels deep, about 100 KB a file) and removes it at the
// end. It prints figures and never fails on them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "search/presets.h"

extern char** environ;

namespace {

using orv::bench::Clock;
using orv::bench::msSince;

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }
double cpuMs(const rusage& u) {
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) +
         (static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}
// Processor time (user and system) of this process so far.
double ownCpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return cpuMs(u);
}

// Processor time used by the programs that runCountingLines ran.
double gChildCpuMs = 0;

// Runs a program with an argument list (no shell) and counts the lines of its
// standard output, read back through a pipe. -1 when it could not run.
long runCountingLines(const std::vector<std::string>& args, const char* env = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  std::string extra = env ? env : "";
  if (env) envp.push_back(extra.data());
  envp.push_back(nullptr);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return -1;
  }
  long lines = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(fds[0], buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    lines += std::count(buffer.data(), buffer.data() + got, '\n');
  }
  ::close(fds[0]);
  int status = 0;
  rusage used{};
  while (::wait4(pid, &status, 0, &used) < 0)
    if (errno != EINTR) return -1;
  gChildCpuMs += cpuMs(used);
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? lines : -1;
}

struct Timed {
  double bestMs = 0;
  double bestCpuMs = 0;  // processor time of this process and of the programs it ran
  long count = 0;
};

// The best of `runs` runs: the figure least disturbed by the machine. On a
// busy machine the processor time varies less than the elapsed time.
template <typename Fn>
Timed best(int runs, Fn fn) {
  Timed t{1e300, 1e300, 0};
  for (int i = 0; i < runs; ++i) {
    const double cpu0 = ownCpuMs() + gChildCpuMs;
    const Clock::time_point t0 = Clock::now();
    t.count = fn();
    t.bestMs = std::min(t.bestMs, msSince(t0));
    t.bestCpuMs = std::min(t.bestCpuMs, ownCpuMs() + gChildCpuMs - cpu0);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string tree;
  long files = 2000;
  if (args.size() == 2 && args[0] == "--files") {
    files = std::atol(args[1].c_str());
  } else if (args.size() == 1 && args[0][0] != '-') {
    tree = args[0];
  } else if (!args.empty() || files <= 0) {
    std::fprintf(stderr, "usage: %s [TREE | --files N]\n", argv[0]);
    return 2;
  }

  // Generated before the toolkit starts any thread.
  std::string temp;
  if (tree.empty()) {
    temp = (std::filesystem::temp_directory_path() / "orvanta-folder-bench-XXXXXX").string();
    if (!::mkdtemp(temp.data())) return 1;
    tree = temp;
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "make_kml_tree.py").string();
    std::printf("generating %ld files with %s ...\n", files, script.c_str());
    std::fflush(stdout);
    const Clock::time_point t0 = Clock::now();
    if (runCountingLines({"python3", script, tree, "--files", std::to_string(files)}) < 0) {
      std::fprintf(stderr, "the generator failed\n");
      return 1;
    }
    std::printf("generated in %.0f ms\n", msSince(t0));
  }

  // The files, their total and largest size; reading them all also puts
  // them into the page cache for every contestant alike.
  std::vector<std::string> paths;
  uintmax_t total = 0, largest = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(tree)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (!e.is_regular_file() || ext != ".kml") continue;
    paths.push_back(e.path().string());
    total += e.file_size();
    largest = std::max(largest, e.file_size());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<char> buffer(1 << 20);
  for (const std::string& p : paths) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }

  orv::bench::MainWindowSession session(argv[0]);
  orv::ScriptedDialogs& dialogs = session.dialogs;
  std::optional<orv::MainWindow>& window = session.window;
  auto button = [&](const char* name) {
    return window->findChild<QPushButton*>(QString::fromUtf8(name));
  };
  const orv::bench::Memory start = orv::bench::readMemory();

  // (a) The folder search, against find over the same tree.
  constexpr int kRuns = 5;
  const Timed search = best(kRuns, [&] {
    dialogs.folderAnswers.push_back(tree);
    button("按钮1")->click();
    return static_cast<long>(window->form().fileList->count());
  });
  QApplication::processEvents();
  const Timed find = best(kRuns, [&] {
    return runCountingLines({"find", tree, "-iname", "*.kml"});
  });

  // (b) The extraction over the listed files with the four presets checked,
  // against grep -oP with the same four patterns over the same files.
  session.checkAllPatterns();
  const orv::bench::Memory beforeExtraction = orv::bench::readMemory();
  const Timed extraction = best(kRuns, [&] {
    button("按钮6")->click();
    return static_cast<long>(window->form().resultTable->rows());
  });
  QApplication::processEvents();
  const orv::bench::Memory afterExtraction = orv::bench::readMemory();
  const Timed grep = best(kRuns, [&] {
    long lines = 0;
    for (std::string_view p : orv::kPresetPatterns) {
      std::vector<std::string> grepArgs = {"grep", "-ohP", std::string(p)};
      grepArgs.insert(grepArgs.end(), paths.begin(), paths.end());
      const long n = runCountingLines(grepArgs, "LC_ALL=C");
      if (n < 0) return -1L;
      lines += n;
    }
    return lines;
  });

  std::printf("\ntree: %s\n", tree.c_str());
  std::printf("%zu KML files, %.1f MiB in all, largest %.1f KiB\n\n", paths.size(), mib(total),
              static_cast<double>(largest) / 1024.0);
  std::printf("%-34s %10s %10s %10s\n", "", "best ms", "cpu ms", "found");
  auto line = [](const char* what, const Timed& t) {
    std::printf("%-34s %10.1f %10.1f %10ld\n", what, t.bestMs, t.bestCpuMs, t.count);
  };
  line("folder search (按钮1)", search);
  line("find DIR -iname '*.kml'", find);
  line("extraction over the list (按钮6)", extraction);
  line("grep -ohP, four patterns", grep);
  std::printf("\nfolder search / find: %.2f (target at most 3)\n", search.bestMs / find.bestMs);
  std::printf("extraction / grep:    %.2f (target at most 1); processor time %.2f\n",
              extraction.bestMs / grep.bestMs, extraction.bestCpuMs / grep.bestCpuMs);
  std::printf(
      "\nmemory: VmRSS %.1f MiB at start; VmHWM %.1f MiB before the extraction, %.1f MiB "
      "after it\n",
      mib(start.rssKb * 1024.0), mib(beforeExtraction.hwmKb * 1024.0),
      mib(afterExtraction.hwmKb * 1024.0));
  std::printf(
      "peak growth during the extraction: %.1f MiB (largest file %.2f MiB, "
      "%ld table rows)\n",
      mib((afterExtraction.hwmKb - beforeExtraction.hwmKb) * 1024.0), mib(largest),
      extraction.count);

  window.reset();
  ReleaseGlobals();
  if (!temp.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temp, ignored);
  }
  return 0;
}
