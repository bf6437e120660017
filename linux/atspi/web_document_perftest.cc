// What a big web page costs, in Chromium and in Firefox ESR: each question
// a host asks while the user types (GET, GETPIN, WORD, RECT over a
// selection in the middle of the page) through the real helper, cold (the
// first after the page's reads went stale) and warm (right after another),
// on a page of 1,200 objects and on one ten times bigger; and, for
// comparison, the whole page's text read at once. Needs a desktop session
// and the browsers; run by scripts/bench.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "linux/atspi/accessibility_switch.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/atspi_element.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/chromium_test_support.h"
#include "linux/atspi/recent_page_reads.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"

namespace mh::atspi {
namespace {

// Each paragraph holds three links: four objects a paragraph.
std::string bigPage(int paragraphs) {
  std::string html = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
  for (int i = 0; i < paragraphs; ++i) {
    const std::string n = std::to_string(i);
    html += "<p>Paragraph " + n + " has <a href=\"#a" + n +
            "\">a first link</a>, then <a href=\"#b" + n + "\">a second</a> and <a href=\"#c" + n +
            "\">a third</a> to read.</p>";
  }
  // The selection sits in the middle of the page.
  html += "<script>const p = document.getElementsByTagName('p')[" + std::to_string(paragraphs / 2) +
          "];"
          "const r = document.createRange(); r.setStart(p.firstChild, 2);"
          "r.setEnd(p.lastChild, 5); getSelection().addRange(r);</script></body></html>";
  return html;
}

enum class Browser { kChromium, kFirefox };

struct Page {
  Browser kind;
  int paragraphs;
  // Firefox joins the bus only while the desktop's switch is on, as the
  // helper sets it.
  AccessibilitySwitch accessibilitySwitch;
  AtspiAccessibility ax;
  std::filesystem::path file, profile;
  std::unique_ptr<mh::testing::HelperProcess> helper;
  std::unique_ptr<testing::ChildApp> browser;
  std::optional<platform::AxElement> document;
  std::string missing;

  Page(Browser browserKind, int paragraphCount) : kind(browserKind), paragraphs(paragraphCount) {
    missing = kind == Browser::kChromium ? testing::chromiumMissing() : firefoxMissing();
    if (!missing.empty()) return;
    if (!ax.isProcessTrusted()) {
      missing = "the AT-SPI bus does not answer";
      return;
    }
    helper = std::make_unique<mh::testing::HelperProcess>(mh::testing::binaryPath("mac-helper"));
    helper->readLine();  // PERMS
    helper->readLine();  // READY
    const std::string name = kind == Browser::kChromium ? "chromium" : "firefox";
    file = std::filesystem::temp_directory_path() / ("mh-big-page-" + name + ".html");
    std::ofstream(file) << bigPage(paragraphs);
    if (kind == Browser::kChromium) {
      browser = testing::startChromium("file://" + file.string());
    } else {
      profile = std::filesystem::temp_directory_path() / "mh-big-page-firefox-profile";
      std::filesystem::create_directories(profile);
      browser = std::make_unique<testing::ChildApp>(std::vector<std::string>{
          "firefox-esr", "--no-remote", "--profile", profile.string(), "file://" + file.string()});
    }
    const auto app = ax.createApplication(browser->pid());
    testing::waitUntil(
        [&] {
          auto focused = testing::read<platform::AxElement>(ax, app, "AXFocusedUIElement");
          if (!focused || testing::read<std::string>(ax, *focused, "AXRole") != "AXWebArea")
            return false;
          const auto text = testing::read<std::string>(ax, *focused, "AXSelectedText");
          if (!text || text->empty()) return false;
          document = std::move(focused);
          return true;
        },
        std::chrono::seconds(60));
    if (!document) missing = name + " never showed the page";
  }
  ~Page() {
    if (helper) helper->sendLine("EXIT");
    helper.reset();
    browser.reset();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (!profile.empty()) std::filesystem::remove_all(profile, ignored);
  }

  static std::string firefoxMissing() {
    if (std::string missing = testing::desktopMissing(); !missing.empty()) return missing;
    if (std::string leftOut = testing::realAppsLeftOut(); !leftOut.empty()) return leftOut;
    if (!testing::programInstalled("firefox-esr")) return "firefox-esr is not installed";
    return {};
  }
};

// One browser at a time: each lives until the next is asked for, so two
// never share the machine while one is measured.
Page& page(Browser kind, int paragraphs) {
  static std::unique_ptr<Page> shown;
  if (!shown || shown->kind != kind || shown->paragraphs != paragraphs) {
    shown.reset();
    shown = std::make_unique<Page>(kind, paragraphs);
  }
  return *shown;
}

// The document's whole text, read by a service that read nothing before,
// through a handle that was not found as the focused one (which would read
// only the part around the selection).
void BM_WholeRead(benchmark::State& state, Browser browser) {
  Page& p = page(browser, 300);
  if (!p.missing.empty()) return state.SkipWithError(p.missing.c_str());
  const platform::AxElement whole = makeElement(atspiRef(*p.document)->accessible);
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<AtspiAccessibility>();
    state.ResumeTiming();
    platform::AxValue value;
    fresh->copyAttribute(whole, "AXNumberOfCharacters", &value);
    benchmark::DoNotOptimize(value);
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
}

// Whether a selection answer holds the page's selection.
bool selectionIn(const std::string& answer) {
  const size_t from = answer.find(';') + 1, to = answer.find(';', from);
  if (from == 0 || to == std::string::npos) return false;
  return text::b64decode(answer.substr(from, to - from)).starts_with("ragraph ");
}

// One question through the helper; cold ones wait out what the page's last
// reads are kept for first.
void BM_Question(benchmark::State& state, Browser browser, int paragraphs, std::string verb,
                 bool cold) {
  Page& p = page(browser, paragraphs);
  if (!p.missing.empty()) return state.SkipWithError(p.missing.c_str());
  int id = 0;
  if (verb.starts_with("RECT")) {
    p.helper->sendLine("GETPIN 0");
    const std::string pinned = p.helper->readLine(std::chrono::seconds(10)).value_or("");
    if (!selectionIn(pinned)) return state.SkipWithError(("GETPIN answered " + pinned).c_str());
  }
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(RecentPageReads::kRecentMs + 50));
      state.ResumeTiming();
    }
    p.helper->sendLine(verb + " " + std::to_string(++id));
    const auto answer = p.helper->readLine(std::chrono::seconds(10));
    if (!answer) return state.SkipWithError("the helper did not answer");
    if ((verb == "GET" || verb == "GETPIN") && !selectionIn(*answer))
      return state.SkipWithError(("wrong answer: " + *answer).c_str());
  }
}

const bool registered = [] {
  const std::pair<const char*, Browser> browsers[] = {{"Chromium", Browser::kChromium},
                                                      {"Firefox", Browser::kFirefox}};
  const std::pair<const char*, std::string> verbs[] = {
      {"FG", "FG"},         {"PEEK", "PEEK"}, {"GET", "GET"},
      {"GETPIN", "GETPIN"}, {"WORD", "WORD"}, {"RECT", "RECT 0 7 " + text::b64encode("ragraph")},
  };
  for (const auto& [browserName, browser] : browsers) {
    benchmark::RegisterBenchmark((std::string("WholeRead/") + browserName + "/1200").c_str(),
                                 BM_WholeRead, browser)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const int paragraphs : {300, 3000}) {
      for (const auto& [verbName, verb] : verbs) {
        for (const bool cold : {true, false}) {
          const std::string name = std::string(browserName) + "/" + std::to_string(paragraphs * 4) +
                                   "/" + verbName + (cold ? "/cold" : "/warm");
          benchmark::RegisterBenchmark(name.c_str(), BM_Question, browser, paragraphs, verb, cold)
              ->UseRealTime()
              ->Unit(benchmark::kMillisecond)
              ->Iterations(10)
              ->Repetitions(3)
              ->ReportAggregatesOnly(true);
        }
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace mh::atspi
