// What a big web page costs: the document's text read whole (every question
// after a burst pays this), and a question answered from the burst's read,
// in Chromium and in Firefox ESR. Needs a desktop session and the browsers;
// run by scripts/bench.sh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "linux/atspi/accessibility_switch.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/chromium_test_support.h"

namespace mh::atspi {
namespace {

constexpr int kParagraphs = 300;  // each with three links: 1,200 objects

std::string bigPage() {
  std::string html = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>";
  for (int i = 0; i < kParagraphs; ++i) {
    const std::string n = std::to_string(i);
    html += "<p>Paragraph " + n + " has <a href=\"#a" + n +
            "\">a first link</a>, then <a href=\"#b" + n + "\">a second</a> and <a href=\"#c" + n +
            "\">a third</a> to read.</p>";
  }
  // The selection sits in the middle of the page.
  html +=
      "<script>const p = document.getElementsByTagName('p')[150];"
      "const r = document.createRange(); r.setStart(p.firstChild, 2);"
      "r.setEnd(p.lastChild, 5); getSelection().addRange(r);</script></body></html>";
  return html;
}

enum class Browser { kChromium, kFirefox };

struct Page {
  // Firefox joins the bus only while the desktop's switch is on, as the
  // helper sets it.
  AccessibilitySwitch accessibilitySwitch;
  AtspiAccessibility ax;
  std::filesystem::path file, profile;
  std::unique_ptr<testing::ChildApp> browser;
  std::optional<platform::AxElement> document;
  std::string missing;

  explicit Page(Browser kind) {
    missing = kind == Browser::kChromium ? testing::chromiumMissing() : firefoxMissing();
    if (!missing.empty()) return;
    if (!ax.isProcessTrusted()) {
      missing = "the AT-SPI bus does not answer";
      return;
    }
    const std::string name = kind == Browser::kChromium ? "chromium" : "firefox";
    file = std::filesystem::temp_directory_path() / ("mh-big-page-" + name + ".html");
    std::ofstream(file) << bigPage();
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

// One browser at a time: each lives until the next is asked for, so the two
// never share the machine while one is measured.
Page& page(Browser kind) {
  static std::unique_ptr<Page> shown;
  static Browser shownKind;
  if (!shown || shownKind != kind) {
    shown.reset();
    shown = std::make_unique<Page>(kind);
    shownKind = kind;
  }
  return *shown;
}

// Each iteration with a service of its own: nothing read before.
void BM_WebDocumentWholeRead(benchmark::State& state, Browser browser) {
  Page& p = page(browser);
  if (!p.missing.empty()) return state.SkipWithError(p.missing.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<AtspiAccessibility>();
    state.ResumeTiming();
    platform::AxValue value;
    fresh->copyAttribute(*p.document, "AXNumberOfCharacters", &value);
    benchmark::DoNotOptimize(value);
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_WebDocumentWholeRead, Chromium, Browser::kChromium)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Questions in a row, as a RECT asks them: answered from the burst's read.
void BM_WebDocumentSelectionInBurst(benchmark::State& state, Browser browser) {
  Page& p = page(browser);
  if (!p.missing.empty()) return state.SkipWithError(p.missing.c_str());
  platform::AxValue value;
  p.ax.copyAttribute(*p.document, "AXNumberOfCharacters", &value);  // the burst's read
  for (auto _ : state) {
    p.ax.copyAttribute(*p.document, "AXSelectedText", &value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK_CAPTURE(BM_WebDocumentSelectionInBurst, Chromium, Browser::kChromium)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_WebDocumentWholeRead, Firefox, Browser::kFirefox)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_WebDocumentSelectionInBurst, Firefox, Browser::kFirefox)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
}  // namespace mh::atspi
