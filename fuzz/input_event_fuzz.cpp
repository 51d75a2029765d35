// The body of a request to qvhost serve's POST /input, from anyone who holds the token: a parsed
// event stays within what the sheet can take, a refused one says why, and an accepted event
// written back as JSON reads the same again.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/system/utf.h"
#include "tools/qvhost/input_event.h"

using namespace qvhost;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Written(const InputEvent& event) {
    nlohmann::json json;
    switch (event.Kind) {
        case InputEventKind::Pointer: {
            static const char* const Actions[] = {"down", "up", "move", "dblclick"};
            json = {{"type", "pointer"},
                    {"action", Actions[static_cast<int>(event.Action)]},
                    {"x", event.X},
                    {"y", event.Y}};
            break;
        }
        case InputEventKind::Key:
            return {};  // key names are not kept; the virtual key is checked instead
        case InputEventKind::Text:
            json = {{"type", "text"}, {"text", host::ToUtf8(event.Text)}};
            break;
    }
    return json.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<InputEvent> event = ParseInputEvent(body, error);
    if (!event) {
        Check(!error.empty());
        return 0;
    }
    Check(error.empty());
    Check(event->X >= 0 && event->X <= 0xFFFF && event->Y >= 0 && event->Y <= 0xFFFF);
    if (event->Kind == InputEventKind::Key) {
        Check(event->VirtualKey != 0 && event->VirtualKey < 0x100);
        return 0;
    }
    const std::string again = Written(*event);
    std::string againError;
    const std::optional<InputEvent> reread = ParseInputEvent(again, againError);
    Check(reread && reread->Kind == event->Kind && reread->Action == event->Action &&
          reread->X == event->X && reread->Y == event->Y && reread->Text == event->Text);
    return 0;
}
