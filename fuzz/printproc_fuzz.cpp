// The print processor's watermark on each page of a job, over whatever the rendering plug-in's
// watermark escapes answer: any order, answers of any size, records of any content (texts
// without terminators, any angle, size, position, offsets and dynamic texts), drawn on a printer
// device context as the host's page processor calls it at the end of each page.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/font_caches.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/ui_machine.h"
#include "host/gdi/device_context.h"
#include "host/gdi/printer_dc.h"
#include "platform/gdi.h"
#include "printproc/page_watermark.h"
#include "settings/plugin_devmode.h"

using namespace platform;
using qv::settings::WatermarkSpec;

namespace {

constexpr int EscGetWatermarkOrder = 0x10026;

// The job as the print processor sees it through the device context: its escapes answer from
// the fuzzer's bytes; what the pages draw goes nowhere.
class FuzzedJob final : public host::PrintTarget {
  public:
    FuzzedJob(qvfuzz::FuzzInput& input) : input_(input) {}
    bool StartDocument(std::u16string_view) override { return true; }
    bool StartPage() override { return true; }
    void WritePageContent(std::string_view) override {}
    void EndPage() override {}
    bool EndDocument() override { return true; }

    int Escape(int code, int, const char*, int outputSize, char* output) override {
        const uint8_t shape = input_.Take<uint8_t>();
        if (code == EscGetWatermarkOrder) {
            const uint32_t order = shape < 200 ? shape % 4 : input_.Take<uint32_t>();
            if (output != nullptr && outputSize >= static_cast<int>(sizeof order)) {
                std::memcpy(output, &order, sizeof order);
            }
            return shape % 16 == 15 ? -1 : static_cast<int>(sizeof order);
        }
        WatermarkSpec record;
        std::memset(&record, shape, sizeof record);
        const std::vector<uint8_t> bytes =
            input_.Bytes(input_.Take<uint16_t>() % (sizeof record + 1));
        if (!bytes.empty()) {
            std::memcpy(&record, bytes.data(), bytes.size());
        }
        if (output != nullptr && outputSize > 0) {
            std::memcpy(output, &record,
                        std::min<size_t>(static_cast<size_t>(outputSize), sizeof record));
        }
        return shape % 16 == 14 ? static_cast<int>(bytes.size()) : static_cast<int>(sizeof record);
    }

  private:
    qvfuzz::FuzzInput& input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HANDLE printer =
        qvfuzz::OpenFuzzPrinter(reinterpret_cast<const void*>(&LLVMFuzzerTestOneInput));
    qvfuzz::FuzzInput input(data, size);
    const uint32_t jobId = input.Take<uint8_t>() % 3;
    FuzzedJob job(input);
    // A small page keeps each input quick; the print processor takes the page's size from the
    // device context.
    const HDC dc = host::AddDeviceContext(std::make_shared<host::PrinterDC>(job, 72, 96));
    const DOCINFOW info{sizeof(DOCINFOW), u"fuzz", nullptr, nullptr, 0};
    StartDocW(dc, &info);
    for (uint32_t page = 1; page <= 3 && !input.Empty(); ++page) {
        StartPage(dc);
        std::string reason;
        qv::printproc::DrawPageWatermark(dc, printer, jobId, page, reason);
        EndPage(dc);
    }
    EndDoc(dc);
    DeleteDC(dc);
    return 0;
}
