#include "text/graphemes.h"

#include <gtest/gtest.h>

namespace mh::text {
namespace {

// "a", "e" + combining acute, a thumbs-up with a skin tone (two pairs), "b".
constexpr std::u16string_view kText = u"ae\u0301\U0001F44D\U0001F3FDb";

TEST(GraphemesTest, BoundariesNeverFallInsideACluster) {
  Graphemes g;
  EXPECT_EQ(g.count(kText), 4);
  EXPECT_EQ(g.count(u""), 0);
  struct Case {
    int64_t offset, atOrBefore, before;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 3, 1},  {4, 3, 3},
                        {6, 3, 3}, {7, 7, 3}, {8, 8, 7}, {99, 8, 7}, {-5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(g.boundaryAtOrBefore(kText, c.offset), c.atOrBefore);
    EXPECT_EQ(g.boundaryBefore(kText, c.offset), c.before);
  }
  for (auto [n, end] : {std::pair<int64_t, int64_t>{0, 0}, {1, 1}, {2, 3}, {3, 7}, {4, 8}, {9, 8}})
    EXPECT_EQ(g.endOfFirst(kText, n), end) << n;
}

}  // namespace
}  // namespace mh::text
