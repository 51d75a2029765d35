// One input event of the serve page, as the browser sends it in the body of POST /input:
// {"type": "pointer", "action": "down|up|move|dblclick", "x": X, "y": Y},
// {"type": "key", "key": NAME, "shift": BOOL} with the browser's key names, or
// {"type": "text", "text": TEXT}. The body comes from outside: anything else is refused with a
// reason, never half taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/windows/pointer_kind.h"

namespace qvhost {

enum class InputEventKind { Pointer, Key, Text };

struct InputEvent {
    InputEventKind Kind = InputEventKind::Pointer;
    host::PointerKind Action = host::PointerKind::Press;
    int32_t X = 0;  // pixels of the picture, 0 to 65535
    int32_t Y = 0;
    uint32_t VirtualKey = 0;
    bool Shift = false;
    std::u16string Text;
};

// The event, or nothing with `error` saying what is wrong.
std::optional<InputEvent> ParseInputEvent(std::string_view body, std::string& error);

}  // namespace qvhost
