// Watermark library values as the pages and the print processor meet them: a stored definition
// of any size and content under the user's "Watermarks" key, read as the Watermarks page reads
// it and drawn as its preview (dynamic texts expanded for the preview); then the same bytes as a
// whole record, unvalidated, drawn over a page at a printer's resolution as the print processor
// draws what the rendering plug-in hands it.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/font_caches.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/ui_machine.h"
#include "host/gdi/device_context.h"
#include "host/gdi/drawing.h"
#include "platform/gdi.h"
#include "platform/registry.h"
#include "settings/plugin_devmode.h"
#include "settings/text.h"
#include "ui/watermarks/watermark_preview.h"
#include "ui/watermarks/watermark_store.h"
#include "watermark/watermark_drawing.h"

using namespace platform;
using qv::settings::WatermarkSpec;

namespace {

const std::u16string WatermarksKey = u"Software\\Quorvel\\PSPlugIn\\Quorvel QV9000Z PS\\Watermarks";
constexpr const char16_t* Name = u"Fuzzed";

// Small pictures keep each input quick; the sizes still reach both resolutions' arithmetic.
std::shared_ptr<host::ImageDC> Picture(qvfuzz::FuzzInput& input, int dpi) {
    const int width = 1 + input.Take<uint8_t>() % 160;
    const int height = 1 + input.Take<uint8_t>() % 200;
    std::shared_ptr<host::ImageDC> image = host::MakeImage(width, height, dpi);
    if (image == nullptr) {
        std::abort();  // no drawing library
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HANDLE printer =
        qvfuzz::OpenFuzzPrinter(reinterpret_cast<const void*>(&LLVMFuzzerTestOneInput));
    qvfuzz::FuzzInput input(data, size);
    const uint8_t shape = input.Take<uint8_t>();
    const std::vector<uint8_t> value =
        input.Bytes(input.Take<uint16_t>() % (sizeof(WatermarkSpec) + 64));

    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, WatermarksKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        std::abort();
    }
    RegSetValueExW(key, Name, 0, shape % 4 == 0 ? REG_SZ : REG_BINARY,
                   value.empty() ? nullptr : value.data(), static_cast<uint32_t>(value.size()));
    RegCloseKey(key);

    WatermarkSpec stored{};
    if (qv::ui::ReadWatermark(printer, Name, &stored)) {
        const auto preview = Picture(input, 96);
        const HDC dc = host::AddDeviceContext(preview);
        qv::ui::DrawWatermarkPreview(dc, nullptr, stored, printer);
        DeleteDC(dc);
    }

    WatermarkSpec raw;
    std::memset(&raw, shape, sizeof raw);
    if (!value.empty()) {
        std::memcpy(&raw, value.data(), std::min(value.size(), sizeof raw));
    }
    const std::u16string text(qv::settings::TextView(raw.Text));
    const auto page = Picture(input, shape % 2 == 0 ? 600 : 300);
    const HDC dc = host::AddDeviceContext(page);
    const int32_t width = GetDeviceCaps(dc, HORZRES);
    const int32_t height = GetDeviceCaps(dc, VERTRES);
    const qv::watermark::WatermarkCanvas canvas{
        {0, 0, width, height}, {0, 0, width, height}, 1.0, false};
    qv::watermark::DrawWatermark(dc, canvas, raw, text);
    DeleteDC(dc);
    return 0;
}
