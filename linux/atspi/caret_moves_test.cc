#include "linux/atspi/caret_moves.h"

#include <gtest/gtest.h>

#include <vector>

namespace mh::atspi {
namespace {

using namespace std::chrono_literals;
using Clock = CaretMoves::Clock;

const CaretMoves::Object kEditor{":1.5", "/org/a11y/atspi/accessible/7"};
const CaretMoves::Object kField{":1.5", "/org/a11y/atspi/accessible/9"};
const CaretMoves::Object kTerminal{":1.8", "/org/a11y/atspi/accessible/2"};

// One report from the bus, at a time after the start.
struct Report {
  enum Kind { kPress, kFocus, kMove } kind;
  std::chrono::milliseconds at;
  CaretMoves::Object object{};
  int offset = 0;
  bool ownEdit = false;
};

struct Case {
  const char* name;
  std::vector<Report> reports;
  std::vector<bool> ends;  // for each focus change and move, in order
};

class CaretMovesRules : public ::testing::TestWithParam<Case> {};

TEST_P(CaretMovesRules, EndTheWordOnlyWhereNoKeyMovedTheCaret) {
  CaretMoves moves;
  const Clock::time_point start = Clock::now();
  std::vector<bool> ends;
  for (const Report& r : GetParam().reports) {
    const Clock::time_point at = start + r.at;
    switch (r.kind) {
      case Report::kPress:
        moves.keyPressed(at);
        break;
      case Report::kFocus:
        ends.push_back(moves.focused(r.object, at, r.ownEdit));
        break;
      case Report::kMove:
        ends.push_back(moves.moved(r.object, r.offset, at, r.ownEdit));
        break;
    }
  }
  EXPECT_EQ(ends, GetParam().ends);
}

using R = Report;
INSTANTIATE_TEST_SUITE_P(Reports, CaretMovesRules,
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
                                  {false, false, false, true}},
                             // A click one character away is not told from a late echo.
                             Case{"AClickOneCharacterAway",
                                  {{R::kFocus, 0ms, kEditor},
                                   {R::kMove, 1000ms, kEditor, 10},
                                   {R::kMove, 2000ms, kEditor, 11}},
                                  {true, true, false}},
                             // Until the focus is known, only a key names the object: a move
                             // before any key counts for nothing.
                             Case{"NothingBeforeTheFocusIsKnown",
                                  {{R::kMove, 0ms, kEditor, 4},
                                   {R::kPress, 1000ms},
                                   {R::kMove, 1005ms, kEditor, 5},
                                   {R::kMove, 3000ms, kEditor, 30}},
                                  {false, false, true}},
                             Case{"ABackgroundTerminalPrinting",
                                  {{R::kFocus, 0ms, kEditor},
                                   {R::kPress, 1000ms},
                                   {R::kMove, 1010ms, kTerminal, 80},
                                   {R::kMove, 1200ms, kTerminal, 160},
                                   {R::kMove, 4000ms, kTerminal, 240},
                                   {R::kPress, 4090ms},
                                   {R::kMove, 4100ms, kEditor, 9}},
                                  {true, false, false, false, false}},
                             Case{"FocusByTabAndByClick",
                                  {{R::kFocus, 0ms, kEditor},
                                   {R::kPress, 1000ms},
                                   {R::kFocus, 1010ms, kField},
                                   {R::kFocus, 3000ms, kEditor}},
                                  {true, false, true}},
                             // Focus lost and given back to the same object, as a new keyboard
                             // makes some toolkits do.
                             Case{"FocusBackToTheSameObject",
                                  {{R::kFocus, 0ms, kEditor},
                                   {R::kMove, 100ms, kEditor, 3},
                                   {R::kFocus, 3000ms, kEditor},
                                   {R::kMove, 3100ms, kEditor, 4}},
                                  {true, true, false, false}},
                             Case{"TheHelpersOwnWrites",
                                  {{R::kFocus, 0ms, kEditor},
                                   {R::kMove, 100ms, kEditor, 3},
                                   {R::kMove, 3000ms, kEditor, 30, true},
                                   {R::kFocus, 3100ms, kField, 0, true},
                                   {R::kMove, 6000ms, kField, 12}},
                                  {true, true, false, false, true}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace mh::atspi
