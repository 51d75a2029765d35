#include "host/gdi/device_context.h"

#include "host/system/handle_table.h"

namespace host {

namespace {

HandleTable<std::shared_ptr<DeviceContext>>& Contexts() {
    static HandleTable<std::shared_ptr<DeviceContext>> contexts;
    return contexts;
}

}  // namespace

int32_t StandardCaps(int index, int dpiX, int dpiY, int width, int height) {
    switch (index) {
        case platform::HORZRES:
        case platform::PHYSICALWIDTH:
            return width;
        case platform::VERTRES:
        case platform::PHYSICALHEIGHT:
            return height;
        case platform::LOGPIXELSX:
            return dpiX;
        case platform::LOGPIXELSY:
            return dpiY;
        default:
            return 0;
    }
}

platform::HDC AddDeviceContext(std::shared_ptr<DeviceContext> context) {
    return Contexts().Add<platform::HDC>(std::move(context));
}

std::shared_ptr<DeviceContext> FindDeviceContext(platform::HDC dc) {
    return Contexts().Find(dc).value_or(nullptr);
}

bool RemoveDeviceContext(platform::HDC dc) {
    return Contexts().Remove(dc).has_value();
}

}  // namespace host
