#include "linux/atspi/object_event.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <string>

namespace mh::atspi {
namespace {

constexpr const char* kPath = "/org/a11y/atspi/accessible/7";

// A signal as an application emits it: kind, two details and the data.
DBusMessage* objectSignal(const char* member, const char* kind, int32_t detail1, int32_t detail2,
                          const char* text) {
  DBusMessage* m = dbus_message_new_signal(kPath, "org.a11y.atspi.Event.Object", member);
  dbus_message_set_sender(m, ":1.5");
  DBusMessageIter it, data, properties;
  dbus_message_iter_init_append(m, &it);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &kind);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &detail1);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &detail2);
  if (text) {
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "s", &data);
    dbus_message_iter_append_basic(&data, DBUS_TYPE_STRING, &text);
  } else {
    const int32_t none = 0;
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "i", &data);
    dbus_message_iter_append_basic(&data, DBUS_TYPE_INT32, &none);
  }
  dbus_message_iter_close_container(&it, &data);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &properties);
  dbus_message_iter_close_container(&it, &properties);
  return m;
}

std::optional<ObjectEvent> read(DBusMessage* m) {
  auto event = readObjectEvent(m);
  dbus_message_unref(m);
  return event;
}

TEST(ObjectEvent, ReadsCaretFocusAndTextChanges) {
  const auto caret = read(objectSignal("TextCaretMoved", "", 12, 0, nullptr));
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->kind, ObjectEvent::kCaretMoved);
  EXPECT_EQ(caret->bus, ":1.5");
  EXPECT_EQ(caret->path, kPath);
  EXPECT_EQ(caret->detail, 12);

  const auto focus = read(objectSignal("StateChanged", "focused", 1, 0, nullptr));
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->kind, ObjectEvent::kFocus);
  EXPECT_EQ(focus->detail, 1);
  EXPECT_FALSE(read(objectSignal("StateChanged", "showing", 1, 0, nullptr)));

  // GTK adds ":system" to the kind.
  const auto typed = read(objectSignal("TextChanged", "insert:system", 3, 2, "cd"));
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->kind, ObjectEvent::kTextInserted);
  EXPECT_EQ(typed->detail, 3);
  EXPECT_EQ(typed->length, 2);
  EXPECT_EQ(typed->text, "cd");
  const auto removed = read(objectSignal("TextChanged", "delete", 3, 1, "c"));
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->kind, ObjectEvent::kTextDeleted);
  EXPECT_EQ(removed->length, 1);
  EXPECT_FALSE(read(objectSignal("TextChanged", "replace", 3, 1, "c")));
  EXPECT_FALSE(read(objectSignal("TextChanged", "insert", 3, 1, nullptr)));
  EXPECT_FALSE(read(objectSignal("BoundsChanged", "", 0, 0, nullptr)));
}

TEST(ObjectEvent, KeepsTheStartOfAHugeInsertionWholeCharactersOnly) {
  std::string pasted = "a";
  while (pasted.size() < 100000) pasted += "\u00e9";  // two bytes each
  const auto event = read(objectSignal("TextChanged", "insert", 0, 50000, pasted.c_str()));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->length, 50000);
  EXPECT_LE(event->text.size(), ObjectEvent::kTextKept);
  EXPECT_GE(event->text.size(), ObjectEvent::kTextKept - 1);
  EXPECT_EQ(pasted.compare(0, event->text.size(), event->text), 0);
  EXPECT_NE(static_cast<unsigned char>(pasted[event->text.size()]) & 0xC0, 0x80);
}

}  // namespace
}  // namespace mh::atspi
