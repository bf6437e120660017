// Each read verb's round trip through the real helper in real editors, once
// warm: per editor, the helper and the editor start once, the user selects
// the first line, and each iteration asks the verb and waits for its answer.
// Needs a desktop session and the editors; run by scripts/bench.sh.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/real_editors_test_support.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"
// clang-format off
#include <X11/keysym.h>
// clang-format on

namespace mh::linux_backend {
namespace {

namespace fs = std::filesystem;
using testing::Editor;

// One editor beside one helper, the first line selected and pinned.
struct Session {
  std::string editor;
  fs::path dir;
  std::unique_ptr<mh::testing::HelperProcess> helper;
  std::unique_ptr<atspi::testing::ChildApp> app;
  std::string missing;

  explicit Session(const Editor& e) : editor(e.name) {
    if (missing = atspi::testing::desktopMissing(); !missing.empty()) return;
    if (!atspi::testing::programInstalled(e.program)) {
      missing = e.program + " is not installed";
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "mh-real-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      missing = "no temporary folder";
      return;
    }
    dir = pattern;
    helper = std::make_unique<mh::testing::HelperProcess>(mh::testing::binaryPath("mac-helper"));
    helper->readLine();  // PERMS
    helper->readLine();  // READY
    app = std::make_unique<atspi::testing::ChildApp>(testing::startedPlainly(e, dir), true);
    atspi::AtspiAccessibility ax;
    const bool shown = atspi::testing::waitUntil(
        [&] {
          helper->sendLine("FG 0");
          const std::string fg = helper->readLine().value_or("");
          const platform::Pid pid = std::atoi(fg.substr(fg.find(';') + 1).c_str());
          if (pid <= 0) return false;
          const auto focused = atspi::testing::read<platform::AxElement>(
              ax, ax.createApplication(pid), "AXFocusedUIElement");
          return focused && atspi::testing::read<std::string>(ax, *focused, "AXValue")
                                    .value_or("")
                                    .find(testing::kFirstLine) != std::string::npos;
        },
        std::chrono::seconds(e.startSeconds));
    if (!shown) {
      missing = e.name + " never showed its document";
      return;
    }
    testing::User user;
    user.chord({XK_Control_L, XK_Home});
    user.chord({XK_Shift_L, XK_End});
    helper->sendLine("GETPIN 0");
    helper->readLine();
  }

  ~Session() {
    if (helper) helper->sendLine("EXIT");
    helper.reset();
    app.reset();
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
};

// The editors share one screen and its focus: one runs at a time.
Session& sessionFor(const Editor& editor) {
  static std::unique_ptr<Session> current;
  if (!current || current->editor != editor.name) {
    current.reset();
    current = std::make_unique<Session>(editor);
  }
  return *current;
}

void roundTrip(benchmark::State& state, const Editor* editor, const std::string& verb) {
  Session& session = sessionFor(*editor);
  if (!session.missing.empty()) {
    state.SkipWithError(session.missing.c_str());
    return;
  }
  int id = 0;
  for (auto _ : state) {
    session.helper->sendLine(verb + " " + std::to_string(++id));
    if (!session.helper->readLine()) {
      state.SkipWithError("the helper did not answer");
      return;
    }
  }
}

const bool registered = [] {
  const std::vector<std::pair<std::string, std::string>> verbs = {
      {"PEEK", "PEEK"},     {"GET", "GET"},
      {"GETPIN", "GETPIN"}, {"RECT", "RECT 4 3 " + text::b64encode("cat")},
      {"WORD", "WORD"},
  };
  // The editors with text the helper writes and reads as a Mac field's.
  for (const Editor& editor : testing::editors()) {
    if (editor.name != "Gtk" && editor.name != "Qt" && editor.name != "LibreOffice") continue;
    for (const auto& [name, verb] : verbs) {
      benchmark::RegisterBenchmark(("RoundTrip/" + editor.name + "/" + name).c_str(), roundTrip,
                                   &editor, verb)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(30)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true);
    }
  }
  return true;
}();

}  // namespace
}  // namespace mh::linux_backend
