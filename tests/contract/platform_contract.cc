#include "tests/contract/platform_contract.h"

#include <cmath>
#include <string>
#include <vector>

#include "apps/app_info.h"
#include "apps/front_app.h"
#include "apps/window_list.h"
#include "ax/elements.h"
#include "events/event_tag.h"
#include "input/synthetic_keys.h"

namespace mh::contract {

namespace {

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;
using platform::Pid;
using platform::Range;
using platform::Rect;

// Units: "h" 0, "é" 1, "llo " 2-5, the emoji 6-7 (a pair), " world" 8-13.
constexpr const char* kText = "h\u00e9llo \U0001F600 world";
constexpr int64_t kTextUnits = 14;
constexpr uint16_t kKeyDelete = 51;

template <typename T>
std::optional<T> read(platform::Platform& p, const AxElement& element, std::string_view name) {
  AxValue value;
  if (p.ax.copyAttribute(element, name, &value) != kAxSuccess) return std::nullopt;
  if (auto* typed = std::get_if<T>(&value)) return *typed;
  return std::nullopt;
}

template <typename T>
std::optional<T> readFor(platform::Platform& p, const AxElement& element, std::string_view name,
                         const AxValue& parameter) {
  AxValue value;
  if (p.ax.copyParameterizedAttribute(element, name, parameter, &value) != kAxSuccess)
    return std::nullopt;
  if (auto* typed = std::get_if<T>(&value)) return *typed;
  return std::nullopt;
}

bool isActive(platform::Platform& p, Pid pid) {
  const auto app = p.workspace.runningApplication(pid);
  return app && app->active;
}

// The owner of the frontmost layer-0 on-screen window, as the front-app
// fallback reads the list.
std::optional<Pid> frontWindowOwner(platform::Platform& p) {
  const auto windows = apps::copyWindowDictionaries(p);
  if (!windows) return std::nullopt;
  for (const auto& window : *windows)
    if (apps::isLayerZero(window)) return apps::ownerPid(window);
  return std::nullopt;
}

// The bounds of the pid's frontmost layer-0 on-screen window.
std::optional<Rect> windowBounds(platform::Platform& p, Pid pid) {
  const auto windows = apps::copyWindowDictionaries(p);
  if (!windows) return std::nullopt;
  for (const auto& window : *windows)
    if (apps::isLayerZero(window) && apps::ownerPid(window) == pid) return window.bounds;
  return std::nullopt;
}

std::optional<Pid> focusedApplicationPid(platform::Platform& p) {
  const AxElement systemWide = p.ax.createSystemWide();
  p.ax.setMessagingTimeout(systemWide, apps::kSystemWideTimeoutSeconds);
  const auto app = read<AxElement>(p, systemWide, "AXFocusedApplication");
  Pid pid = 0;
  if (!app || !*app || p.ax.getPid(*app, &pid) != kAxSuccess) return std::nullopt;
  return pid;
}

bool isFinite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
         std::isfinite(r.height);
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() &&
         inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

std::string show(const std::optional<Rect>& r) {
  if (!r) return "none";
  return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->width) + "x" +
         std::to_string(r->height);
}

// As the helper posts its keys: from its tagged source, flags set outright.
void postKey(platform::Platform& p, events::EventTag& tag, uint16_t keyCode, uint64_t flags,
             const std::u16string& unicode = {}) {
  for (const bool down : {true, false}) {
    auto event = p.events.createKeyboardEvent(tag.source(p), keyCode, down);
    ASSERT_TRUE(event) << "no keyboard event could be made";
    event->flags = flags;
    if (down) event->unicode = unicode;
    p.events.postToHidTap(*event);
  }
}

}  // namespace

void PlatformContract::SetUp() {
  desktop_ = GetParam().make();
  if (const std::string missing = desktop_->unavailable(); !missing.empty())
    GTEST_SKIP() << missing;
}

void PlatformContract::TearDown() {
  field_.reset();
  desktop_.reset();
}

void PlatformContract::openText(std::string_view utf8) {
  const auto pid = desktop_->openTextApp(utf8);
  ASSERT_TRUE(pid) << "the text application never showed its field\n" << desktop_->describe();
  pid_ = *pid;
  const AxElement app = ax::makeAppElement(p(), pid_);
  ASSERT_TRUE(desktop_->settle([&] {
    field_ = read<AxElement>(p(), app, "AXFocusedUIElement").value_or(AxElement());
    return field_ && read<std::string>(p(), field_, "AXValue") == std::string(utf8);
  })) << "no focused field holding the text\n"
      << desktop_->describe();
}

TEST_P(PlatformContract, TheTextAppIsFrontmostWithItsWindowFirstOnScreen) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  const auto app = p().workspace.runningApplication(pid_);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->pid, pid_);
  EXPECT_TRUE(app->active);
  EXPECT_FALSE(app->hidden);
  EXPECT_FALSE(app->terminated);
  EXPECT_FALSE(app->localizedName.value_or("").empty());  // its token in FG
  EXPECT_TRUE(desktop().settle([&] { return frontWindowOwner(p()) == pid_; }))
      << desktop().describe();
  if (!desktop().hasWindowFrames()) GTEST_SKIP() << "this desktop tells no window frames";
  const auto bounds = windowBounds(p(), pid_);
  ASSERT_TRUE(bounds);
  EXPECT_TRUE(isFinite(*bounds)) << show(bounds);
  EXPECT_GT(bounds->width, 0);
  EXPECT_GT(bounds->height, 0);
}

TEST_P(PlatformContract, ActivatingAnotherAppBringsItToTheFront) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  const auto other = desktop().openOtherApp();
  ASSERT_TRUE(other) << "the other application never showed a window\n" << desktop().describe();
  ASSERT_NE(*other, pid_);
  // New windows may take the front as they appear: start from the text app.
  ASSERT_TRUE(p().workspace.activate(pid_, platform::kActivateAllWindows));
  ASSERT_TRUE(desktop().settle([&] { return isActive(p(), pid_); }));

  EXPECT_TRUE(p().workspace.activate(*other, platform::kActivateAllWindows));
  EXPECT_TRUE(desktop().settle([&] {
    return isActive(p(), *other) && !isActive(p(), pid_) && frontWindowOwner(p()) == *other &&
           focusedApplicationPid(p()) == *other;
  })) << desktop().describe();
}

TEST_P(PlatformContract, AccessibilityIsTrusted) { EXPECT_TRUE(p().ax.isProcessTrusted()); }

TEST_P(PlatformContract, TheFocusedApplicationLeadsToTheTextField) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  EXPECT_EQ(focusedApplicationPid(p()), pid_);
  const AxElement app = ax::makeAppElement(p(), pid_);
  Pid owner = 0;
  EXPECT_EQ(p().ax.getPid(app, &owner), kAxSuccess);
  EXPECT_EQ(owner, pid_);
  const auto focused = read<AxElement>(p(), app, "AXFocusedUIElement");
  ASSERT_TRUE(focused && *focused);
  EXPECT_EQ(read<std::string>(p(), *focused, "AXRole"), "AXTextField");
  EXPECT_EQ(read<std::string>(p(), *focused, "AXValue"), kText);
  EXPECT_EQ(p().ax.getPid(*focused, &owner), kAxSuccess);
  EXPECT_EQ(owner, pid_);
}

TEST_P(PlatformContract, ASelectedRangeReadsBackAsSet) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  const struct {
    Range range;
    const char* selected;
  } cases[] = {
      {{1, 4}, "\u00e9llo"}, {{6, 2}, "\U0001F600"}, {{0, kTextUnits}, kText},
      {{3, 0}, ""},          {{kTextUnits, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.range.location) + "+" + std::to_string(c.range.length));
    EXPECT_EQ(p().ax.setAttribute(field_, "AXSelectedTextRange", c.range), kAxSuccess);
    EXPECT_TRUE(desktop().settle(
        [&] { return read<Range>(p(), field_, "AXSelectedTextRange") == c.range; }));
    EXPECT_EQ(read<std::string>(p(), field_, "AXSelectedText"), c.selected);
  }
}

TEST_P(PlatformContract, StringForARangeCountsUtf16Units) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  const struct {
    Range range;
    std::optional<std::string> text;  // absent: the read fails
  } cases[] = {
      {{6, 2}, "\U0001F600"},
      {{1, 1}, "\u00e9"},
      {{5, 4}, " \U0001F600 "},
      {{8, 6}, " world"},
      {{0, kTextUnits}, kText},
      {{10, 10}, std::nullopt},  // past the end: an error, not a shorter string
  };
  for (const auto& c : cases)
    EXPECT_EQ(readFor<std::string>(p(), field_, "AXStringForRange", c.range), c.text)
        << c.range.location << "+" << c.range.length;
}

TEST_P(PlatformContract, BoundsForARangeLieInsideTheWindow) {
  if (!desktop().hasWindowFrames()) GTEST_SKIP() << "this desktop tells no window frames";
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  const auto window = windowBounds(p(), pid_);
  ASSERT_TRUE(window);
  const auto first = readFor<Rect>(p(), field_, "AXBoundsForRange", Range{0, 1});
  const auto emoji = readFor<Rect>(p(), field_, "AXBoundsForRange", Range{6, 2});
  const auto all = readFor<Rect>(p(), field_, "AXBoundsForRange", Range{0, kTextUnits});
  for (const auto& r : {first, emoji, all}) {
    ASSERT_TRUE(r);
    EXPECT_TRUE(isFinite(*r) && !r->isEmpty()) << show(r);
    EXPECT_TRUE(inside(*r, *window)) << show(r) << " outside the window " << show(window);
  }
  // One line, read left to right.
  EXPECT_LT(first->minX(), emoji->minX());
  EXPECT_LE(emoji->maxX(), all->maxX());
  // A caret is a zero-wide line-high box before its character.
  const auto caret = readFor<Rect>(p(), field_, "AXBoundsForRange", Range{6, 0});
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->width, 0) << show(caret);
  EXPECT_GT(caret->height, 0) << show(caret);
  EXPECT_TRUE(inside(*caret, *window)) << show(caret);
  EXPECT_NEAR(caret->minX(), emoji->minX(), 1) << show(caret) << " vs " << show(emoji);
}

TEST_P(PlatformContract, SettingTheSelectedTextReplacesTheSelection) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  ASSERT_EQ(p().ax.setAttribute(field_, "AXSelectedTextRange", Range{6, 2}), kAxSuccess);
  ASSERT_TRUE(desktop().settle([&] {
    return read<Range>(p(), field_, "AXSelectedTextRange") == Range{6, 2};
  }));
  EXPECT_EQ(p().ax.setAttribute(field_, "AXSelectedText", std::string("calm")), kAxSuccess);
  std::optional<std::string> value;
  EXPECT_TRUE(desktop().settle([&] {
    value = read<std::string>(p(), field_, "AXValue");
    return value == "h\u00e9llo calm world";
  })) << "last read \""
      << value.value_or("(none)") << "\"";
}

TEST_P(PlatformContract, TypedTextAndDeleteReachTheField) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  ASSERT_EQ(p().ax.setAttribute(field_, "AXSelectedTextRange", Range{kTextUnits, 0}), kAxSuccess);
  ASSERT_TRUE(desktop().settle([&] {
    return read<Range>(p(), field_, "AXSelectedTextRange") == Range{kTextUnits, 0};
  }));
  std::optional<std::string> value;
  auto valueBecomes = [&](const std::string& expected) {
    const bool reached = desktop().settle([&] {
      value = read<std::string>(p(), field_, "AXValue");
      return value == expected;
    });
    EXPECT_TRUE(reached) << "expected \"" << expected << "\", last read \""
                         << value.value_or("(none)") << "\"";
    return reached;
  };
  const std::string text = kText;
  postKey(p(), tag_, input::kVK_ANSI_A, 0, u"x\U0001F600");
  ASSERT_TRUE(valueBecomes(text + "x\U0001F600"));
  postKey(p(), tag_, kKeyDelete, 0);  // the emoji goes whole, both units
  ASSERT_TRUE(valueBecomes(text + "x"));
  postKey(p(), tag_, kKeyDelete, 0);
  EXPECT_TRUE(valueBecomes(text));
}

TEST_P(PlatformContract, NoModifierIsHeldBeforeOrAfterTheHelpersChords) {
  ASSERT_NO_FATAL_FAILURE(openText(kText));
  EXPECT_EQ(p().events.flagsState(), 0u);
  EXPECT_FALSE(p().events.buttonState(0));
  // The helper's own modifiers never outlast its keys.
  postKey(p(), tag_, input::kVK_LeftArrow, platform::kFlagShift);
  EXPECT_TRUE(desktop().settle([&] { return p().events.flagsState() == 0; }))
      << "flags " << p().events.flagsState();
}

TEST_P(PlatformContract, PasteboardItemsReadBackByteForByte) {
  if (!desktop().hasClipboard()) GTEST_SKIP() << "this desktop has no clipboard yet";
  const std::string raw("\0\xff\r\n\x80 end", 8);
  const std::vector<platform::PasteboardItem> items = {
      {{platform::kPasteboardTypeString, "h\u00e9llo \U0001F600"}, {"com.example.raw", raw}}};
  const int64_t before = p().pasteboard.changeCount();
  // As the helper restores a snapshot: take the pasteboard, then write.
  const int64_t cleared = p().pasteboard.clearContents();
  EXPECT_GT(cleared, before);
  ASSERT_TRUE(p().pasteboard.writeItems(items));
  EXPECT_TRUE(desktop().settle([&] { return p().pasteboard.changeCount() >= cleared; }));

  const auto types = p().pasteboard.itemTypes();
  ASSERT_TRUE(types);
  EXPECT_EQ(*types, (std::vector<std::vector<std::string>>{
                        {platform::kPasteboardTypeString, "com.example.raw"}}));
  EXPECT_EQ(p().pasteboard.dataForType(0, platform::kPasteboardTypeString),
            "h\u00e9llo \U0001F600");
  EXPECT_EQ(p().pasteboard.dataForType(0, "com.example.raw"), raw);
  EXPECT_EQ(p().pasteboard.plainText(), "h\u00e9llo \U0001F600");
  // The helper's own write is its own, where the platform can tell.
  const auto writer = p().pasteboard.writerPid();
  EXPECT_TRUE(!writer || *writer == p().workspace.ownPid()) << *writer;

  const int64_t written = p().pasteboard.changeCount();
  EXPECT_GT(p().pasteboard.clearContents(), written);
  const auto emptied = p().pasteboard.itemTypes();
  EXPECT_TRUE(!emptied || emptied->empty());
  EXPECT_EQ(p().pasteboard.plainText(), std::nullopt);
}

TEST_P(PlatformContract, AListenOnlyTapCanBeMade) {
  if (!desktop().hasListener()) GTEST_SKIP() << "this desktop has no input listener yet";
  const uint64_t mask = platform::eventMaskBit(platform::kEventKeyDown) |
                        platform::eventMaskBit(platform::kEventLeftMouseDown) |
                        platform::eventMaskBit(platform::kEventRightMouseDown);
  EXPECT_NE(
      p().events.createListenOnlyTap(mask, [](platform::EventType, const platform::Event&) {}),
      nullptr);
}

}  // namespace mh::contract
