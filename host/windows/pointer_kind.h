// What a person does with the pointer at a pixel of a live view of the windows.
#pragma once

namespace host {

enum class PointerKind { Press, Release, Move, DoublePress };

}  // namespace host
