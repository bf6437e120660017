// The scripts as Word and PowerPoint must receive them, byte for byte. Each
// reference text is kept here once; the helper's texts and the simulated
// applications are both held to it.
#include "office/script_texts.h"

#include <gtest/gtest.h>

#include "sim/apps/office_apps.h"
#include "tests/support/sim_fixture.h"

namespace mh::office {
namespace {

constexpr std::string_view kSelection = R"AS(tell application id "com.microsoft.Word"
    set d to character id 31
    set sel to selection
    if «class 2903» of sel is equal to «class 2905» of sel then return ""
    return («class 2903» of sel as text) & d & (content of sel as text)
end tell)AS";

constexpr std::string_view kRange1 = R"AS(tell application id "com.microsoft.Word"
    set sel to selection
    set «class 2905» of sel to )AS";

constexpr std::string_view kRange2 = R"AS(
    set «class 2903» of sel to )AS";

constexpr std::string_view kRange3 = R"AS(
    set «class 2905» of sel to )AS";

constexpr std::string_view kRange4 = R"AS(
    return («class 2903» of sel as text) & ":" & («class 2905» of sel as text)
end tell)AS";

constexpr std::string_view kPrefix = R"AS(tell application id "com.microsoft.Word"
    set sel to selection
    set caretPos to «class 2903» of sel
    set startPos to caretPos - 512
    if startPos < 0 then set startPos to 0
    set prefixRange to create range (document of sel) start startPos end caretPos
    return content of prefixRange as text
end tell)AS";

constexpr std::string_view kCaretGeometry = R"AS(tell application id "com.microsoft.Word"
    set d to character id 31
    set w to active window
    set sel to selection of w
    set textRange to text object of sel
    set ps to page setup of document of sel
    set x to get range information textRange information type horizontal position relative to page
    set y to get range information textRange information type vertical position relative to page
    set pageNumber to get range information textRange information type active end page number
    set pageCount to get range information textRange information type number of pages in document
    return (x as text) & d & (y as text) & d & (pageNumber as text) & d & (pageCount as text) & d & (page width of ps as text) & d & (page height of ps as text) & d & (left position of w as text) & d & (top of w as text) & d & (width of w as text) & d & (height of w as text) & d & (percentage of zoom of view of w as text) & d & (vertical percent scrolled of w as text)
end tell)AS";

constexpr std::string_view kReplace1 = R"AS(use framework "Foundation"
set encodedText to ")AS";

constexpr std::string_view kReplaceSelection2 = R"AS("
set decodedData to current application's NSData's alloc()'s initWithBase64EncodedString:encodedText options:0
if decodedData is missing value then error "Invalid replacement text"
set decodedText to current application's NSString's alloc()'s initWithData:decodedData encoding:4
if decodedText is missing value then error "Invalid UTF-8 replacement text"
set replacementText to decodedText as text
tell application id "com.microsoft.Word"
    activate
    set selectedText to content of selection
    if selectedText ends with return then
        set content of selection to replacementText & return
    else
        set content of selection to replacementText
    end if
end tell
return true)AS";

constexpr std::string_view kReplaceWord3 = R"AS("
set decodedData to current application's NSData's alloc()'s initWithBase64EncodedString:encodedText options:0
if decodedData is missing value then error "Invalid word text"
set decodedText to current application's NSString's alloc()'s initWithData:decodedData encoding:4
if decodedText is missing value then error "Invalid UTF-8 word text"
set replacementText to decodedText as text

set encodedLower to ")AS";

constexpr std::string_view kReplaceWord4 = R"AS("
set lowerData to current application's NSData's alloc()'s initWithBase64EncodedString:encodedLower options:0
set targetLowerNs to current application's NSString's alloc()'s initWithData:lowerData encoding:4

tell application id "com.microsoft.Word"
    activate
    set sel to selection
    set caretEnd to «class 2905» of sel
    set replaceLen to )AS";

constexpr std::string_view kReplaceWord5 = R"AS(
    try
        set probeStart to caretEnd - 64
        if probeStart < 0 then set probeStart to 0
        if caretEnd > probeStart then
            set probeRange to create range (document of sel) start probeStart end caretEnd
            set beforeNs to current application's NSString's stringWithString:(content of probeRange as text)
            set matchRange to beforeNs's rangeOfString:"\\S+$" options:1024
            if (matchRange's location) is not equal to (current application's NSNotFound) then
                set liveNs to beforeNs's substringWithRange:matchRange
                set liveLen to liveNs's |length|()
                set diffLen to liveLen - replaceLen
                if diffLen < 0 then set diffLen to -diffLen
                if diffLen ≤ 6 and (targetLowerNs's hasPrefix:(liveNs's lowercaseString())) as boolean then
                    set replaceLen to liveLen
                end if
            end if
        end if
    end try
    set newStart to caretEnd - replaceLen
    if newStart < 0 then set newStart to 0
    set «class 2903» of sel to newStart
    set content of sel to replacementText
    set newPos to newStart + (length of replacementText)
    set «class 2903» of sel to newPos
    set «class 2905» of sel to newPos
end tell
return true)AS";

constexpr std::string_view kPowerPoint = R"AS(tell application id "com.microsoft.Powerpoint"
    set d to character id 31
    set sel to selection of active window
    set tr to text range of sel
    set caret to «class TRst» of tr
    set shp to shape 1 of shape range of sel
    set fullText to content of text range of text frame of shp
    set shpLeft to left position of shp
    set shpTop to top of shp
    set fSize to 18.0
    try
        set fSize to font size of font of text range of text frame of shp
    end try
    set z to zoom of view of active window
    set slideW to slide width of page setup of presentation of active window
    return (caret as text) & d & (shpLeft as text) & d & (shpTop as text) & d & (fSize as text) & d & (z as text) & d & (slideW as text) & d & fullText
end tell)AS";

std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) out += part;
  return out;
}

TEST(ScriptTexts, FixedScriptsAreExact) {
  EXPECT_EQ(wordSelectionSource, kSelection);
  EXPECT_EQ(wordPrefixSource, kPrefix);
  EXPECT_EQ(wordCaretGeometrySource, kCaretGeometry);
  EXPECT_EQ(pptWordSource, kPowerPoint);
}

TEST(ScriptTexts, SplicedScriptsAreExact) {
  EXPECT_EQ(wordRangeSource(5, 8), join({kRange1, "8", kRange2, "5", kRange3, "8", kRange4}));
  EXPECT_EQ(wordReplaceSelectionSource("aGk="), join({kReplace1, "aGk=", kReplaceSelection2}));
  EXPECT_EQ(wordReplaceCurrentWordSource("SGk=", "aGk=", 3),
            join({kReplace1, "SGk=", kReplaceWord3, "aGk=", kReplaceWord4, "3", kReplaceWord5}));
}

class ScriptTextsSim : public testing::SimTest {};

// The simulated applications recognise exactly these texts, and nothing one
// byte away from them.
TEST_F(ScriptTextsSim, SimulatedApplicationsAnswerTheReferenceTexts) {
  sim::addWord(model(), 501).document->text = u"hello world";
  sim::addPowerPoint(model(), 502);
  const std::string scripts[] = {
      std::string(kSelection),
      std::string(kPrefix),
      std::string(kCaretGeometry),
      std::string(kPowerPoint),
      join({kRange1, "3", kRange2, "1", kRange3, "3", kRange4}),
      join({kReplace1, "aGk=", kReplaceSelection2}),
      join({kReplace1, "SGk=", kReplaceWord3, "aGk=", kReplaceWord4, "3", kReplaceWord5}),
  };
  for (const std::string& source : scripts) {
    const auto outcome = p().scripting.create(source)->execute();
    EXPECT_TRUE(outcome.hasResult) << source << "\n" << outcome.errorDescription.value_or("");
    std::string drifted = source;
    drifted.insert(drifted.size() / 2, " ");
    EXPECT_FALSE(p().scripting.create(drifted)->execute().hasResult) << drifted;
  }
}

}  // namespace
}  // namespace mh::office
