// The simulated Microsoft Word: runs its scripts against the document of the
// running application with bundle identifier "com.microsoft.Word".
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>

#include "sim/apps/app_activation.h"
#include "sim/apps/applescript_values.h"
#include "sim/apps/office_apps.h"
#include "sim/apps/office_parts.h"
#include "sim/apps/word_scripts.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

constexpr std::string_view kAppName = "Microsoft Word";

int64_t length(const std::u16string& text) { return static_cast<int64_t>(text.size()); }

// Word keeps start <= end: moving one past the other drags it along.
void setStart(WordDocument& doc, int64_t position) {
  doc.selectionStart = std::clamp<int64_t>(position, 0, length(doc.text));
  doc.selectionEnd = std::max(doc.selectionEnd, doc.selectionStart);
}

void setEnd(WordDocument& doc, int64_t position) {
  doc.selectionEnd = std::clamp<int64_t>(position, 0, length(doc.text));
  doc.selectionStart = std::min(doc.selectionStart, doc.selectionEnd);
}

std::u16string content(const WordDocument& doc, int64_t start, int64_t end) {
  start = std::clamp<int64_t>(start, 0, length(doc.text));
  end = std::clamp<int64_t>(end, start, length(doc.text));
  return doc.text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// The inserted text stays selected, as Word leaves it.
void setSelectionContent(WordDocument& doc, const std::u16string& replacement) {
  doc.text.replace(static_cast<size_t>(doc.selectionStart),
                   static_cast<size_t>(doc.selectionEnd - doc.selectionStart), replacement);
  doc.selectionEnd = doc.selectionStart + length(replacement);
}

platform::ScriptOutcome readSelection(const WordDocument& doc) {
  if (doc.selectionStart == doc.selectionEnd) return textAnswer("");
  return textAnswer(std::to_string(doc.selectionStart) + '\x1f' +
                    text::toUtf8(content(doc, doc.selectionStart, doc.selectionEnd)));
}

platform::ScriptOutcome selectRange(WordDocument& doc, const WordRequest& request) {
  setEnd(doc, request.firstEnd);
  setStart(doc, request.start);
  setEnd(doc, request.secondEnd);
  return textAnswer(std::to_string(doc.selectionStart) + ":" + std::to_string(doc.selectionEnd));
}

platform::ScriptOutcome readPrefix(const WordDocument& doc) {
  const int64_t caret = doc.selectionStart;
  return textAnswer(text::toUtf8(content(doc, std::max<int64_t>(caret - 512, 0), caret)));
}

platform::ScriptOutcome readCaretGeometry(const WordApp& app, const WordDocument& doc) {
  const auto real = [&](double v) { return realText(v, app.decimalComma); };
  const WordWindow& w = app.window;
  const std::string d = "\x1f";
  return textAnswer(real(doc.caretOnPage.x) + d + real(doc.caretOnPage.y) + d +
                    std::to_string(doc.caretPage) + d + std::to_string(doc.pageCount) + d +
                    real(doc.pageWidth) + d + real(doc.pageHeight) + d + std::to_string(w.left) +
                    d + std::to_string(w.top) + d + std::to_string(w.width) + d +
                    std::to_string(w.height) + d + std::to_string(w.zoomPercent) + d +
                    std::to_string(w.verticalPercentScrolled));
}

platform::ScriptOutcome replaceSelection(WordDocument& doc, const std::u16string& replacement) {
  const std::u16string selected = content(doc, doc.selectionStart, doc.selectionEnd);
  setSelectionContent(doc, selected.ends_with(u'\r') ? replacement + u'\r' : replacement);
  return booleanAnswer(true);
}

// The run of non-white-space characters that `\S+$` finds in the 64
// characters before the caret, searched as NSString's regular-expression
// search does (ICU, so `$` also matches before a final line terminator).
std::optional<std::u16string> liveWord(const WordDocument& doc, int64_t caretEnd) {
  const std::u16string before = content(doc, std::max<int64_t>(caretEnd - 64, 0), caretEnd);
  if (before.empty()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString input(before.data(), static_cast<int32_t>(before.size()));
  icu::RegexMatcher matcher(icu::UnicodeString(u"\\S+$"), input, 0, status);
  if (U_FAILURE(status) || !matcher.find()) return std::nullopt;
  const int32_t start = matcher.start(status);
  const int32_t end = matcher.end(status);
  if (U_FAILURE(status)) return std::nullopt;
  return before.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

platform::ScriptOutcome replaceWord(WordDocument& doc, const std::u16string& replacement,
                                    const std::optional<std::u16string>& targetLower,
                                    int64_t replaceLen) {
  const int64_t caretEnd = doc.selectionEnd;
  // The probe's errors (no lowercase copy among them) are caught by its try.
  if (const auto live = liveWord(doc, caretEnd); live && targetLower) {
    const int64_t liveLen = length(*live);
    const std::u16string liveLower = text::toUtf16(text::toLower(text::toUtf8(*live)));
    // |liveLen - replaceLen| <= 6, without a subtraction that could wrap.
    const bool close = replaceLen >= liveLen - 6 && replaceLen <= liveLen + 6;
    if (close && targetLower->starts_with(liveLower)) replaceLen = liveLen;
  }
  int64_t newStart = 0;
  if (__builtin_sub_overflow(caretEnd, replaceLen, &newStart)) newStart = INT64_MAX;
  setStart(doc, std::max<int64_t>(newStart, 0));
  setSelectionContent(doc, replacement);
  // From the start as clamped to the text: the same place the script's
  // unclamped sum ends up at once Word clamps it.
  const int64_t newPos = doc.selectionStart + length(replacement);
  setStart(doc, newPos);
  setEnd(doc, newPos);
  return booleanAnswer(true);
}

platform::ScriptOutcome runRequest(Desktop& desktop, const WordRequest& request) {
  // The Foundation half of the replacement scripts runs before Word is told
  // anything: Base64 to data, data to UTF-8 text.
  std::optional<std::u16string> replacement;
  std::optional<std::u16string> targetLower;
  if (request.kind == WordScript::kReplaceSelection || request.kind == WordScript::kReplaceWord) {
    const bool word = request.kind == WordScript::kReplaceWord;
    const auto data = nsDataFromBase64(request.encodedText);
    if (!data) return errorAnswer(-2700, word ? "Invalid word text" : "Invalid replacement text");
    const auto decoded = nsStringFromUtf8(*data);
    if (!decoded)
      return errorAnswer(-2700,
                         word ? "Invalid UTF-8 word text" : "Invalid UTF-8 replacement text");
    replacement = text::toUtf16(*decoded);
    // Decoded without checks: a bad copy only makes the probe fail.
    if (const auto lowerData = word ? nsDataFromBase64(request.encodedLower) : std::nullopt)
      if (const auto lower = nsStringFromUtf8(*lowerData)) targetLower = text::toUtf16(*lower);
  }

  Model& model = desktop.model;
  const auto pid = runningPidWithBundleId(model.apps, kWordBundleId);
  if (!pid) return notRunningAnswer(kAppName);
  auto it = model.office.word.find(*pid);
  if (it == model.office.word.end() || !it->second.document)
    return errorAnswer(-1728, std::string(kAppName) + " got an error: Can't get selection.");
  WordApp& app = it->second;
  if (auto failure = app.failing.find(request.kind); failure != app.failing.end())
    return errorAnswer(-10000, failure->second);
  if (replacement) requestActivation(desktop, *pid, ActivationPath::kBundleScript);

  WordDocument& doc = *app.document;
  switch (request.kind) {
    case WordScript::kSelection:
      return readSelection(doc);
    case WordScript::kSelectRange:
      return selectRange(doc, request);
    case WordScript::kPrefix:
      return readPrefix(doc);
    case WordScript::kCaretGeometry:
      return readCaretGeometry(app, doc);
    case WordScript::kReplaceSelection:
      return replaceSelection(doc, *replacement);
    case WordScript::kReplaceWord:
      return replaceWord(doc, *replacement, targetLower, request.replaceLen);
  }
  return errorAnswer(-2741, "A script error occurred.");
}

}  // namespace

std::optional<platform::ScriptOutcome> runWordScript(Desktop& desktop, const std::string& source) {
  const auto request = parseWordScript(source);
  if (!request) return std::nullopt;
  return runRequest(desktop, *request);
}

}  // namespace mh::sim
