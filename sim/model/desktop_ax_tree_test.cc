// The simulated accessibility trees through the platform interface, as the
// logic sees them.
#include <gtest/gtest.h>

#include "sim/model/ax_builder.h"
#include "sim/model/sim_element.h"
#include "tests/support/sim_fixture.h"

namespace mh::sim {
namespace {

using platform::AxElement;
using platform::AxError;
using platform::AxValue;
using platform::Range;
using platform::Rect;
using platform::TextMarker;
using platform::TextMarkerRange;

constexpr platform::Pid kPid = 501;

class SimAxTreeTest : public testing::SimTest {
 protected:
  AxBuilder ax{desktop()};

  AxElement app() { return p().ax.createApplication(kPid); }
  AxValue read(const AxElement& e, std::string_view name, AxError expect = platform::kAxSuccess) {
    AxValue v;
    EXPECT_EQ(p().ax.copyAttribute(e, name, &v), expect) << name << "\n" << desktop().describe();
    return v;
  }
  AxValue param(const AxElement& e, std::string_view name, const AxValue& parameter,
                AxError expect = platform::kAxSuccess) {
    AxValue v;
    EXPECT_EQ(p().ax.copyParameterizedAttribute(e, name, parameter, &v), expect)
        << name << "\n"
        << desktop().describe();
    return v;
  }
  AxElement focused() { return std::get<AxElement>(read(app(), "AXFocusedUIElement")); }
  template <typename T>
  T as(const AxValue& v) {
    EXPECT_TRUE(std::holds_alternative<T>(v)) << "index " << v.index();
    return std::holds_alternative<T>(v) ? std::get<T>(v) : T{};
  }
};

TEST_F(SimAxTreeTest, TextQueriesAgreeOnAWrappedFieldLeftOfTheMainDisplay) {
  ax.app(kPid).window().textArea("hello world\nab").wrap(5).origin(-300, -50).select(3, 4).focus();
  const AxElement field = focused();
  EXPECT_EQ(as<std::string>(read(field, "AXValue")), "hello world\nab");
  EXPECT_EQ(as<std::string>(read(field, "AXSelectedText")), "lo w");
  EXPECT_EQ(as<Range>(read(field, "AXSelectedTextRange")), (Range{3, 4}));
  EXPECT_EQ(as<int64_t>(read(field, "AXNumberOfCharacters")), 14);
  EXPECT_EQ(as<std::string>(param(field, "AXStringForRange", Range{3, 4})), "lo w");
  EXPECT_EQ(as<int64_t>(param(field, "AXLineForIndex", int64_t{6})), 1);
  EXPECT_EQ(as<Range>(param(field, "AXRangeForLine", int64_t{1})), (Range{5, 5}));
  // One glyph box per unit, 8 x 16 by default; two lines give their union.
  EXPECT_EQ(as<Rect>(param(field, "AXBoundsForRange", Range{3, 4})), (Rect{-300, -50, 40, 32}));
  EXPECT_EQ(as<Rect>(param(field, "AXBoundsForRange", Range{5, 0})), (Rect{-300, -34, 0, 16}));
  // Outside the text, or with the wrong parameter type, the element refuses.
  param(field, "AXStringForRange", Range{10, 5}, platform::kAxErrorIllegalArgument);
  param(field, "AXLineForIndex", Range{1, 1}, platform::kAxErrorIllegalArgument);
  param(field, "AXRangeForLine", int64_t{4}, platform::kAxErrorIllegalArgument);
}

TEST_F(SimAxTreeTest, TreeNavigationFromTheApplicationDown) {
  const AxApp a = ax.app(kPid);
  const AxNode win = a.window("Doc", Rect{0, 0, 800, 600});
  const AxNode group = win.child("AXGroup");
  group.textField("x").focus();
  a.window("Other");

  const auto windows = as<std::vector<AxElement>>(read(app(), "AXWindows"));
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(as<std::string>(read(windows[0], "AXTitle")), "Doc");
  EXPECT_EQ(as<Rect>(read(windows[0], "AXFrame")), (Rect{0, 0, 800, 600}));
  EXPECT_EQ(as<std::string>(read(app(), "AXRole")), "AXApplication");
  // The window's parent is the application element.
  EXPECT_EQ(as<std::string>(read(as<AxElement>(read(windows[0], "AXParent")), "AXRole")),
            "AXApplication");
  const AxElement field = focused();
  EXPECT_EQ(as<std::string>(read(field, "AXRole")), "AXTextField");
  const auto parent = as<AxElement>(read(field, "AXParent"));
  EXPECT_EQ(as<std::string>(read(parent, "AXRole")), "AXGroup");
  EXPECT_EQ(as<std::vector<AxElement>>(read(parent, "AXChildren")).size(), 1u);
  EXPECT_EQ(as<std::string>(read(as<AxElement>(read(app(), "AXFocusedWindow")), "AXTitle")), "Doc");
  read(parent, "AXValue", platform::kAxErrorAttributeUnsupported);
  read(app(), "AXParent", platform::kAxErrorNoValue);
}

TEST_F(SimAxTreeTest, ExplicitErrorsAndWrongTypesWinOverDerivedValues) {
  const AxApp a = ax.app(kPid);
  a.window()
      .textField("abc")
      .error("AXSelectedText", platform::kAxErrorCannotComplete)
      .attribute("AXSelectedTextRange", std::string("not a range"))
      .parameterized("AXLineForIndex", std::string("one"))
      .parameterizedError("AXBoundsForRange", platform::kAxErrorFailure)
      .focus();
  a.node().attribute("AXFocusedWindow", int64_t{7});
  const AxElement field = focused();
  read(field, "AXSelectedText", platform::kAxErrorCannotComplete);
  EXPECT_EQ(as<std::string>(read(field, "AXSelectedTextRange")), "not a range");
  EXPECT_EQ(as<std::string>(param(field, "AXLineForIndex", int64_t{0})), "one");
  param(field, "AXBoundsForRange", Range{0, 1}, platform::kAxErrorFailure);
  EXPECT_EQ(as<int64_t>(read(app(), "AXFocusedWindow")), 7);
}

TEST_F(SimAxTreeTest, LazyTreeHidesFocusUntilReadAndBuilt) {
  const AxApp a = ax.app(kPid);
  a.window().textField("x").focus();
  a.lazyTree(0.1);
  read(app(), "AXFocusedUIElement", platform::kAxErrorNoValue);
  read(app(), "AXFocusedUIElement", platform::kAxErrorNoValue);
  read(app(), "AXWindows");
  read(app(), "AXFocusedUIElement", platform::kAxErrorNoValue);  // still building
  p().clock.sleepMicros(100'000);
  read(app(), "AXFocusedUIElement");
}

TEST_F(SimAxTreeTest, SwitchedOffTreeAppearsOnlyAfterItsSwitch) {
  const AxApp a = ax.app(kPid);
  a.window().textField("x").focus();
  a.chromiumLike().hiddenUntil(AxSwitch::kManualAccessibility, 0.2);
  EXPECT_TRUE(as<std::vector<AxElement>>(read(app(), "AXWindows")).empty());
  read(app(), "AXFocusedUIElement", platform::kAxErrorNoValue);
  EXPECT_EQ(p().ax.setAttribute(app(), "AXManualAccessibility", true), platform::kAxSuccess);
  read(app(), "AXFocusedUIElement", platform::kAxErrorNoValue);
  p().clock.sleepMicros(200'000);
  read(app(), "AXFocusedUIElement");
  EXPECT_EQ(as<std::vector<AxElement>>(read(app(), "AXWindows")).size(), 1u);
}

TEST_F(SimAxTreeTest, OnlyChromiumLikeApplicationsAcceptManualAccessibility) {
  ax.app(kPid);
  ax.app(502).chromiumLike();
  EXPECT_EQ(p().ax.setAttribute(app(), "AXManualAccessibility", true),
            platform::kAxErrorAttributeUnsupported);
  const AxElement chromium = p().ax.createApplication(502);
  EXPECT_EQ(p().ax.setAttribute(chromium, "AXManualAccessibility", true), platform::kAxSuccess);
  EXPECT_TRUE(as<bool>(read(chromium, "AXManualAccessibility")));
  EXPECT_EQ(p().ax.setAttribute(app(), "AXEnhancedUserInterface", true), platform::kAxSuccess);
  EXPECT_TRUE(model().ax.apps.at(kPid).enhancedUserInterface);
}

TEST_F(SimAxTreeTest, SlowApplicationCostsItsTimeoutOnEveryCallAndFails) {
  ax.app(kPid).slow().window().textField("x").focus();
  const double start = p().clock.uptime();
  AxElement withTimeout = app();
  p().ax.setMessagingTimeout(withTimeout, 0.45f);
  read(withTimeout, "AXFocusedUIElement", platform::kAxErrorCannotComplete);
  EXPECT_NEAR(p().clock.uptime() - start, 0.45, 1e-6);
  // Without its own timeout an element waits the system-wide default.
  model().ax.defaultTimeoutSeconds = 2;
  param(app(), "AXLineForIndex", int64_t{0}, platform::kAxErrorCannotComplete);
  EXPECT_NEAR(p().clock.uptime() - start, 2.45, 1e-6);
}

TEST_F(SimAxTreeTest, GoneApplicationsAndElementsAreInvalid) {
  const AxNode field = ax.app(kPid).window().textField("x").focus();
  const AxElement handle = focused();
  field.remove();
  read(handle, "AXRole", platform::kAxErrorInvalidElement);
  read(app(), "AXFocusedUIElement", platform::kAxErrorNoValue);
  model().apps.apps.at(kPid).terminated = true;
  read(app(), "AXRole", platform::kAxErrorInvalidElement);
  read(p().ax.createApplication(999), "AXRole", platform::kAxErrorInvalidElement);
}

TEST_F(SimAxTreeTest, SelectedTextWritesApplyOrAreIgnoredOrRefused) {
  struct Case {
    AxNode::Writes writes;
    bool keeps;
    AxError result;
    std::string text;
    Range selection;
  } cases[] = {
      {AxNode::Writes::kApply, false, platform::kAxSuccess, "one XYZ three", {7, 0}},
      {AxNode::Writes::kApply, true, platform::kAxSuccess, "one XYZ three", {4, 3}},
      {AxNode::Writes::kIgnore, false, platform::kAxSuccess, "one two three", {4, 3}},
      {AxNode::Writes::kRefuse, false, platform::kAxErrorFailure, "one two three", {4, 3}},
  };
  platform::Pid pid = kPid;
  for (const Case& c : cases) {
    const AxNode field = ax.app(++pid).window().textField("one two three").select(4, 3);
    field.selectedTextWrites(c.writes).keepsSelectionAfterInsert(c.keeps).focus();
    const AxElement handle =
        std::get<AxElement>(read(p().ax.createApplication(pid), "AXFocusedUIElement"));
    EXPECT_EQ(p().ax.setAttribute(handle, "AXSelectedText", std::string("XYZ")), c.result);
    EXPECT_EQ(as<std::string>(read(handle, "AXValue")), c.text);
    EXPECT_EQ(as<Range>(read(handle, "AXSelectedTextRange")), c.selection);
  }
}

TEST_F(SimAxTreeTest, SelectedRangeWritesStayInsideTheText) {
  const AxNode field = ax.app(kPid).window().textField("abcdef").focus();
  const AxElement handle = focused();
  EXPECT_EQ(p().ax.setAttribute(handle, "AXSelectedTextRange", Range{1, 2}), platform::kAxSuccess);
  EXPECT_EQ(as<std::string>(read(handle, "AXSelectedText")), "bc");
  EXPECT_EQ(p().ax.setAttribute(handle, "AXSelectedTextRange", Range{5, 2}),
            platform::kAxErrorIllegalArgument);
  field.refusesRangeWrites();
  EXPECT_EQ(p().ax.setAttribute(handle, "AXSelectedTextRange", Range{0, 1}),
            platform::kAxErrorFailure);
  EXPECT_EQ(as<Range>(read(handle, "AXSelectedTextRange")), (Range{1, 2}));
}

TEST_F(SimAxTreeTest, FrontmostActivatesOnlyApplicationsThatComeOnRequest) {
  ax.app(kPid);
  ax.app(502);
  model().apps.apps.at(502).activation = Activation::kNever;
  EXPECT_EQ(p().ax.setAttribute(app(), "AXFrontmost", true), platform::kAxSuccess);
  EXPECT_EQ(model().apps.activePid, kPid);
  EXPECT_TRUE(as<bool>(read(app(), "AXFrontmost")));
  EXPECT_NE(p().ax.setAttribute(p().ax.createApplication(502), "AXFrontmost", true),
            platform::kAxSuccess);
  EXPECT_EQ(model().apps.activePid, kPid);
}

TEST_F(SimAxTreeTest, WebAreaTextMarkersAgreeWithItsText) {
  // "one two " | "three" wrapped at 8; then a line feed and "four".
  ax.app(kPid).window().webArea("one two three\nfour").wrap(8).select(4, 7).focus();
  const AxElement web = focused();
  const auto selected = as<TextMarkerRange>(read(web, "AXSelectedTextMarkerRange"));
  EXPECT_EQ(as<std::string>(param(web, "AXStringForTextMarkerRange", selected)), "two thr");
  EXPECT_EQ(as<int64_t>(param(web, "AXIndexForTextMarker", selected.start)), 4);
  EXPECT_EQ(as<Rect>(param(web, "AXBoundsForTextMarkerRange", selected)), (Rect{100, 100, 64, 32}));
  const auto index = [&](const TextMarker& m) {
    return as<int64_t>(param(web, "AXIndexForTextMarker", m));
  };
  const auto at8 = as<TextMarker>(param(web, "AXTextMarkerForIndex", int64_t{8}));
  const auto line = as<TextMarkerRange>(param(web, "AXLineTextMarkerRangeForTextMarker", at8));
  EXPECT_EQ(index(line.start), 8);
  EXPECT_EQ(index(line.end), 13);  // the line feed is not part of the line
  const auto left = as<TextMarkerRange>(param(web, "AXLeftLineTextMarkerRangeForTextMarker", at8));
  EXPECT_EQ(as<std::string>(param(web, "AXStringForTextMarkerRange", left)), "one two ");
  // Markers of another element mean nothing here.
  const AxElement other = std::get<AxElement>(read(web, "AXParent"));
  ax.app(kPid).windowAt(0).webArea("elsewhere");
  const auto children = as<std::vector<AxElement>>(read(other, "AXChildren"));
  param(children.at(1), "AXIndexForTextMarker", selected.start, platform::kAxErrorIllegalArgument);
  param(web, "AXTextMarkerForIndex", int64_t{19}, platform::kAxErrorIllegalArgument);
}

TEST_F(SimAxTreeTest, HandlesAreCountedUntilReleased) {
  ax.app(kPid).window().textField("x").focus();
  const int64_t before = SimElementRef::liveCount();
  {
    const AxElement field = focused();
    const AxElement copy = field;
    EXPECT_EQ(SimElementRef::liveCount(), before + 1);
    read(app(), "AXWindows");
  }
  EXPECT_EQ(SimElementRef::liveCount(), before);
}

TEST_F(SimAxTreeTest, DescribeShowsTheTreeWithItsBehaviours) {
  ax.app(kPid).lazyTree().window("Doc").textArea("line one\nline two").select(5, 3).focus();
  const std::string text = desktop().describe();
  EXPECT_NE(text.find("app 501: lazy tree (unread"), std::string::npos) << text;
  EXPECT_NE(text.find("AXTextArea text \"line one\\nline two\" selection 5+3"), std::string::npos)
      << text;
  EXPECT_NE(text.find("[focused]"), std::string::npos) << text;
}

}  // namespace
}  // namespace mh::sim
