// The serve page's input events as the server reads them from a request body: every field
// checked, anything malformed refused with a reason.
#include "tools/qvhost/input_event.h"

#include <gtest/gtest.h>

#include "platform/windows.h"

namespace qvhost {
namespace {

TEST(InputEvent, ReadsEachKindOfEvent) {
    std::string error;
    const auto pointer =
        ParseInputEvent(R"({"type":"pointer","action":"move","x":65535,"y":0})", error);
    ASSERT_TRUE(pointer) << error;
    EXPECT_EQ(pointer->Kind, InputEventKind::Pointer);
    EXPECT_EQ(pointer->Action, host::PointerKind::Move);
    EXPECT_EQ(pointer->X, 65535);
    const auto key = ParseInputEvent(R"({"type":"key","key":"Tab","shift":true})", error);
    ASSERT_TRUE(key) << error;
    EXPECT_EQ(key->VirtualKey, platform::VK_TAB);
    EXPECT_TRUE(key->Shift);
    const auto text = ParseInputEvent(R"({"type":"text","text":"王明 1"})", error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->Text, u"王明 1");
}

TEST(InputEvent, RefusesMalformedEvents) {
    struct Case {
        const char* Name;
        const char* Body;
    };
    const Case cases[] = {
        {"NotJson", "{\"type\":"},
        {"NotAnObject", "[\"pointer\"]"},
        {"TypeNotAString", R"({"type":1})"},
        {"UnknownType", R"({"type":"wheel"})"},
        {"UnknownAction", R"({"type":"pointer","action":"drag","x":1,"y":1})"},
        {"NegativeX", R"({"type":"pointer","action":"down","x":-1,"y":1})"},
        {"HugeY", R"({"type":"pointer","action":"down","x":1,"y":65536})"},
        {"FractionalX", R"({"type":"pointer","action":"down","x":1.5,"y":1})"},
        {"MissingY", R"({"type":"pointer","action":"down","x":1})"},
        {"UnknownKey", R"({"type":"key","key":"F13"})"},
        {"ShiftNotBoolean", R"({"type":"key","key":"Tab","shift":"yes"})"},
        {"TextNotAString", R"({"type":"text","text":7})"},
        {"LoneSurrogate", R"({"type":"text","text":"\ud800"})"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        std::string error;
        EXPECT_FALSE(ParseInputEvent(test.Body, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace qvhost
