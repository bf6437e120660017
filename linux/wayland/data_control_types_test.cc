// The pure rules of the Wayland clipboard's types.
#include "linux/wayland/data_control_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace mh::wayland {
namespace {

TEST(DataControlTypes, Utf8TextIsThePlainTextTypeBothWaysAndOthersKeepTheirNames) {
  EXPECT_EQ(typeForMime("text/plain;charset=utf-8"), platform::kPasteboardTypeString);
  EXPECT_EQ(mimeForType(platform::kPasteboardTypeString), "text/plain;charset=utf-8");
  for (const char* other : {"text/plain", "UTF8_STRING", "STRING", "TEXT", "image/png",
                            "text/plain;charset=UTF-8", "org.nspasteboard.ConcealedType"}) {
    EXPECT_EQ(typeForMime(other), other);
    EXPECT_EQ(mimeForType(other), other);
  }
}

TEST(DataControlTypes, EmptyNamesAndNamesWithNulCannotTravel) {
  EXPECT_TRUE(isUsableMime("text/html"));
  EXPECT_FALSE(isUsableMime(""));
  EXPECT_FALSE(isUsableMime(std::string("text/\0html", 10)));
}

TEST(DataControlTypes, PlainTextFormsComeBestFirstAmongThoseOffered) {
  const struct {
    std::vector<std::string> offered;
    std::vector<std::string> forms;  // mime types, best first
  } cases[] = {
      // wl-copy's text, in its own order
      {{"text/plain", "text/plain;charset=utf-8", "TEXT", "STRING", "UTF8_STRING"},
       {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING"}},
      {{"STRING", "UTF8_STRING"}, {"UTF8_STRING", "STRING"}},
      {{"text/plain;charset=UTF-8", "text/plain"}, {"text/plain;charset=UTF-8", "text/plain"}},
      {{"image/png", "TEXT", "text/html"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> forms;
    for (const TextForm& form : plainTextForms(c.offered)) {
      forms.emplace_back(form.mime);
      EXPECT_EQ(form.latin1, forms.back() == "STRING") << form.mime;
    }
    EXPECT_EQ(forms, c.forms);
  }
}

}  // namespace
}  // namespace mh::wayland
