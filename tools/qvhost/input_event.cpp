#include "tools/qvhost/input_event.h"

#include <map>
#include <nlohmann/json.hpp>

#include "host/system/utf.h"
#include "platform/windows.h"

namespace qvhost {

namespace {

using namespace platform;

constexpr uint32_t SpaceKey = 0x20;
constexpr int64_t LargestCoordinate = 0xFFFF;

// The keys the page passes on, by the browser's names, and the host's virtual keys for them.
std::optional<uint32_t> VirtualKeyNamed(const std::string& name) {
    static const std::map<std::string, uint32_t> Keys = {
        {"Backspace", VK_BACK}, {"Tab", VK_TAB},          {"Enter", VK_RETURN},
        {"Escape", VK_ESCAPE},  {"PageUp", VK_PRIOR},     {"PageDown", VK_NEXT},
        {"End", VK_END},        {"Home", VK_HOME},        {"ArrowLeft", VK_LEFT},
        {"ArrowUp", VK_UP},     {"ArrowRight", VK_RIGHT}, {"ArrowDown", VK_DOWN},
        {"Delete", VK_DELETE},  {" ", SpaceKey}};
    const auto found = Keys.find(name);
    if (found == Keys.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<int32_t> Coordinate(const nlohmann::json& event, const char* name) {
    const auto value = event.find(name);
    if (value == event.end() || !value->is_number_integer()) {
        return std::nullopt;
    }
    const auto number = value->get<int64_t>();
    if (number < 0 || number > LargestCoordinate) {
        return std::nullopt;
    }
    return static_cast<int32_t>(number);
}

std::optional<InputEvent> PointerEvent(const nlohmann::json& event, std::string& error) {
    static const std::map<std::string, host::PointerKind> Actions = {
        {"down", host::PointerKind::Press},
        {"up", host::PointerKind::Release},
        {"move", host::PointerKind::Move},
        {"dblclick", host::PointerKind::DoublePress}};
    const auto action = event.find("action");
    const auto kind = action != event.end() && action->is_string()
                          ? Actions.find(action->get<std::string>())
                          : Actions.end();
    const std::optional<int32_t> x = Coordinate(event, "x");
    const std::optional<int32_t> y = Coordinate(event, "y");
    if (kind == Actions.end() || !x || !y) {
        error =
            "a pointer event needs an action (down, up, move, dblclick) and x, y from 0 to "
            "65535";
        return std::nullopt;
    }
    InputEvent input;
    input.Kind = InputEventKind::Pointer;
    input.Action = kind->second;
    input.X = *x;
    input.Y = *y;
    return input;
}

std::optional<InputEvent> KeyEvent(const nlohmann::json& event, std::string& error) {
    const auto name = event.find("key");
    const std::optional<uint32_t> key = name != event.end() && name->is_string()
                                            ? VirtualKeyNamed(name->get<std::string>())
                                            : std::nullopt;
    const auto shift = event.find("shift");
    if (!key || (shift != event.end() && !shift->is_boolean())) {
        error = "a key event needs a key the sheet takes and a true or false \"shift\"";
        return std::nullopt;
    }
    InputEvent input;
    input.Kind = InputEventKind::Key;
    input.VirtualKey = *key;
    input.Shift = shift != event.end() && shift->get<bool>();
    return input;
}

std::optional<InputEvent> TextEvent(const nlohmann::json& event, std::string& error) {
    const auto text = event.find("text");
    std::optional<std::u16string> typed;
    if (text != event.end() && text->is_string()) {
        typed = host::FromUtf8(text->get<std::string>());
    }
    if (!typed) {
        error = "a text event needs a UTF-8 text";
        return std::nullopt;
    }
    InputEvent input;
    input.Kind = InputEventKind::Text;
    input.Text = std::move(*typed);
    return input;
}

}  // namespace

std::optional<InputEvent> ParseInputEvent(std::string_view body, std::string& error) {
    const nlohmann::json event = nlohmann::json::parse(body, nullptr, false);
    const auto type = event.is_object() ? event.find("type") : event.end();
    if (!event.is_object() || type == event.end() || !type->is_string()) {
        error = "the event is no JSON object with a \"type\"";
        return std::nullopt;
    }
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "pointer") {
        return PointerEvent(event, error);
    }
    if (name == "key") {
        return KeyEvent(event, error);
    }
    if (name == "text") {
        return TextEvent(event, error);
    }
    error = "unknown event type \"" + name + "\"";
    return std::nullopt;
}

}  // namespace qvhost
