// The drawing library's entry: the graphics library finds its device contexts and fonts here.
#include "host/gdi/cairo_dc.h"
#include "host/gdi/cairo_printing.h"
#include "host/gdi/drawing.h"
#include "host/gdi/font_mapping.h"

namespace host {

namespace {

class CairoDrawing final : public Drawing {
  public:
    std::unique_ptr<ImageDC> Image(int width, int height, int dpi) override {
        return std::make_unique<CairoImageDC>(width, height, dpi);
    }
    std::unique_ptr<PageDrawing> Pages(double widthPoints, double heightPoints) override {
        return std::make_unique<CairoPageDrawing>(widthPoints, heightPoints);
    }
    std::shared_ptr<DeviceContext> PrinterInformation() override {
        return std::make_shared<PrinterInfoDC>();
    }
    std::vector<std::string> OfferedFamilies() override { return host::OfferedFamilies(); }
};

}  // namespace

}  // namespace host

extern "C" __attribute__((visibility("default"))) host::Drawing* QvDrawingLibrary() {
    static host::CairoDrawing drawing;
    return &drawing;
}
