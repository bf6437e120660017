#include "linux/atspi/bus_typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mh::atspi {
namespace {

using namespace std::chrono_literals;
using Clock = BusTyping::Clock;
using Seen = BusTyping::Seen;

const BusTyping::Object kEditor{":1.5", "/org/a11y/atspi/accessible/7"};
const BusTyping::Object kField{":1.5", "/org/a11y/atspi/accessible/9"};
const BusTyping::Object kTerminal{":1.8", "/org/a11y/atspi/accessible/2"};

// One report from the bus, at a time after the start.
struct Report {
  enum Kind { kPress, kFocus, kMove, kInsert, kDelete } kind;
  std::chrono::milliseconds at;
  BusTyping::Object object{};
  int offset = 0;            // the caret, or where text comes or goes
  std::u16string text = {};  // inserted
  int length = 0;            // deleted
  bool ownEdit = false;
};

const Seen N{};
const Seen E{Seen::kWordEnds, {}};
const Seen B{Seen::kBackSpace, {}};
Seen T(std::u16string text) { return {Seen::kTyped, std::move(text)}; }

struct Case {
  const char* name;
  std::vector<Report> reports;
  std::vector<Seen> seen;  // for each report but presses, in order
};

class BusTypingRules : public ::testing::TestWithParam<Case> {};

TEST_P(BusTypingRules, TellTheTrackerOnlyWhatNoKeyToldIt) {
  BusTyping typing;
  const Clock::time_point start = Clock::now();
  std::vector<Seen> seen;
  for (const Report& r : GetParam().reports) {
    const Clock::time_point at = start + r.at;
    switch (r.kind) {
      case Report::kPress:
        typing.keyPressed(at);
        break;
      case Report::kFocus:
        seen.push_back(typing.focused(r.object, at, r.ownEdit));
        break;
      case Report::kMove:
        seen.push_back(typing.moved(r.object, r.offset, at, r.ownEdit));
        break;
      case Report::kInsert:
        seen.push_back(typing.inserted(r.object, r.offset, static_cast<int>(r.text.size()), r.text,
                                       at, r.ownEdit));
        break;
      case Report::kDelete:
        seen.push_back(typing.deleted(r.object, r.offset, r.length, at, r.ownEdit));
        break;
    }
  }
  ASSERT_EQ(seen.size(), GetParam().seen.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].kind, GetParam().seen[i].kind) << "report " << i;
    EXPECT_TRUE(seen[i].text == GetParam().seen[i].text) << "report " << i;
  }
}

using R = Report;
INSTANTIATE_TEST_SUITE_P(
    Reports, BusTypingRules,
    ::testing::Values(
        // Typed characters move the caret right after their keys, or late by
        // one step; a click then jumps.
        Case{"TypingThenAClick",
             {{R::kPress, 0ms},
              {R::kMove, 5ms, kEditor, 1},
              {R::kPress, 100ms},
              {R::kMove, 105ms, kEditor, 2},
              {R::kPress, 200ms},
              {R::kMove, 900ms, kEditor, 3},
              {R::kMove, 3000ms, kEditor, 40}},
             {N, N, N, E}},
        // A click one character away is not told from a late echo.
        Case{"AClickOneCharacterAway",
             {{R::kFocus, 0ms, kEditor},
              {R::kMove, 1000ms, kEditor, 10},
              {R::kMove, 2000ms, kEditor, 11}},
             {E, E, N}},
        // Until the focus is known, only a key names the object: a move
        // before any key counts for nothing.
        Case{"NothingBeforeTheFocusIsKnown",
             {{R::kMove, 0ms, kEditor, 4},
              {R::kPress, 1000ms},
              {R::kMove, 1005ms, kEditor, 5},
              {R::kMove, 3000ms, kEditor, 30}},
             {N, N, E}},
        Case{"ABackgroundTerminalPrinting",
             {{R::kFocus, 0ms, kEditor},
              {R::kPress, 1000ms},
              {R::kMove, 1010ms, kTerminal, 80},
              {R::kInsert, 1200ms, kTerminal, 80, u"make: done"},
              {R::kMove, 4000ms, kTerminal, 240},
              {R::kPress, 4090ms},
              {R::kMove, 4100ms, kEditor, 9}},
             {E, N, N, N, N}},
        Case{"FocusByTabAndByClick",
             {{R::kFocus, 0ms, kEditor},
              {R::kPress, 1000ms},
              {R::kFocus, 1010ms, kField},
              {R::kFocus, 3000ms, kEditor}},
             {E, N, E}},
        // Focus lost and given back to the same object, as a new keyboard
        // makes some toolkits do.
        Case{"FocusBackToTheSameObject",
             {{R::kFocus, 0ms, kEditor},
              {R::kMove, 100ms, kEditor, 3},
              {R::kFocus, 3000ms, kEditor},
              {R::kMove, 3100ms, kEditor, 4}},
             {E, E, N, N}},
        Case{"TheHelpersOwnWrites",
             {{R::kFocus, 0ms, kEditor},
              {R::kMove, 100ms, kEditor, 3},
              {R::kMove, 3000ms, kEditor, 30, {}, 0, true},
              {R::kFocus, 3100ms, kField, 0, {}, 0, true},
              {R::kInsert, 3200ms, kField, 0, u"the", 0, true},
              {R::kMove, 6000ms, kField, 12}},
             {E, E, N, N, N, E}},
        // An application that forwards no keys (Chromium): the text arriving
        // at the caret is the typing, some keys of a frame together; the
        // caret's moves after it are its own.
        Case{"TypingNoKeyTold",
             {{R::kFocus, 0ms, kEditor},
              {R::kMove, 10ms, kEditor, 0},
              {R::kInsert, 1000ms, kEditor, 0, u"a"},
              {R::kMove, 1001ms, kEditor, 1},
              {R::kInsert, 1100ms, kEditor, 1, u" cd"},
              {R::kMove, 1101ms, kEditor, 4},
              {R::kDelete, 1200ms, kEditor, 3, {}, 1},
              {R::kMove, 1201ms, kEditor, 3},
              {R::kInsert, 1300ms, kEditor, 3, u"\U0001F600"}},
             {E, E, T(u"a"), N, T(u" cd"), N, B, N, T(u"\U0001F600")}},
        // Right after the focus came, where the caret stands is not known.
        Case{"TypingRightAfterTheFocusCame",
             {{R::kFocus, 0ms, kEditor}, {R::kInsert, 1000ms, kEditor, 7, u"a"}},
             {E, T(u"a")}},
        // A selection typed over, a paste, text elsewhere, a forward delete.
        Case{"EditsThatAreNoTyping",
             {{R::kFocus, 0ms, kEditor},
              {R::kMove, 10ms, kEditor, 5},
              {R::kDelete, 1000ms, kEditor, 2, {}, 3},
              {R::kInsert, 1001ms, kEditor, 2, u"x"},
              {R::kInsert, 2000ms, kEditor, 3, u"a pasted line of more than sixteen"},
              {R::kInsert, 3000ms, kEditor, 0, u"y"},
              {R::kMove, 3001ms, kEditor, 1},
              {R::kDelete, 4000ms, kEditor, 1, {}, 1}},
             {E, E, E, T(u"x"), E, E, N, E}},
        // Where keys are forwarded, they told the tracker already.
        Case{"TextAKeyExplains",
             {{R::kFocus, 0ms, kEditor},
              {R::kMove, 10ms, kEditor, 0},
              {R::kPress, 1000ms},
              {R::kInsert, 1002ms, kEditor, 0, u"a"},
              {R::kPress, 1100ms},
              {R::kDelete, 1102ms, kEditor, 0, {}, 1}},
             {E, E, N, N}}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace mh::atspi
