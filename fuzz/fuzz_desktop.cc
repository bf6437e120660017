#include "fuzz/fuzz_desktop.h"

#include "sim/model/ax_builder.h"

namespace mh::fuzz {

namespace {

class FixedAnswerScript final : public platform::Script {
 public:
  FixedAnswerScript(std::string answer, bool fails) : answer_(std::move(answer)), fails_(fails) {}
  platform::ScriptOutcome execute() override {
    platform::ScriptOutcome outcome;
    if (fails_) {
      outcome.errorDescription = answer_;
    } else {
      outcome.hasResult = true;
      outcome.stringValue = answer_;
      outcome.booleanValue = answer_ == "true";
    }
    return outcome;
  }

 private:
  std::string answer_;
  bool fails_;
};

void addApp(sim::Desktop& desktop, platform::Pid pid, const char* bundleId, const char* name) {
  sim::SimApp app;
  app.pid = pid;
  app.bundleId = bundleId;
  app.localizedName = name;
  desktop.model.apps.apps[pid] = app;
  desktop.model.apps.windows.push_back(sim::windowEntry(pid, {100.0 * pid - 50000, 80, 900, 700}));
}

}  // namespace

void buildScene(sim::Desktop& desktop, platform::Pid front) {
  std::lock_guard lock(desktop.mutex);
  addApp(desktop, kEditorPid, "com.apple.TextEdit", "TextEdit");
  addApp(desktop, kBrowserPid, "com.google.Chrome", "Google Chrome");
  addApp(desktop, kWordPid, "com.microsoft.Word", "Microsoft Word");
  addApp(desktop, kPowerPointPid, "com.microsoft.Powerpoint", "Microsoft PowerPoint");
  desktop.model.apps.activePid = front;

  sim::AxBuilder ax(desktop.model);
  ax.app(kEditorPid)
      .window("Notes")
      .textArea("hello wide world\nsecond line")
      .wrap(12)
      .select(6, 4)
      .focus();
  const sim::AxApp browser = ax.app(kBrowserPid);
  browser.chromiumLike();
  browser.window("Page").child("AXScrollArea").webArea("some page text here").select(5, 4);
  ax.app(kWordPid).window("Document").textArea("word body").caret(4).focus();
  ax.app(kPowerPointPid).window("Slides").textArea("slide text").caret(5).focus();

  desktop.model.office.word[kWordPid].document->text = u"Dear reader,\rthe quick brown fox";
  desktop.model.office.word[kWordPid].document->selectionStart = 4;
  desktop.model.office.word[kWordPid].document->selectionEnd = 11;
  desktop.model.office.powerPoint[kPowerPointPid].editing->text = u"Title\rfirst line\vsecond";
  desktop.model.office.powerPoint[kPowerPointPid].editing->caret = 12;
}

std::unique_ptr<platform::Script> FixedAnswerScripting::create(const std::string&) {
  return std::make_unique<FixedAnswerScript>(answer, fails);
}

std::vector<std::string_view> splitLines(std::string_view input) {
  std::vector<std::string_view> lines;
  while (!input.empty()) {
    const size_t lf = input.find('\n');
    std::string_view line = input.substr(0, lf);
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
    if (!line.empty() && line.back() == '\r' && lf != std::string_view::npos) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace mh::fuzz
