#include "host/gdi/cairo_printing.h"

#include <cairo-ps.h>

#include <cmath>

#include "host/gdi/print_target.h"

namespace host {

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

int DeviceUnits(double points) {
    return static_cast<int>(std::lround(points * PrinterResolution / 72.0));
}

}  // namespace

// An A4 page at the printers' resolution.
PrinterInfoDC::PrinterInfoDC()
    : CairoDC(PrinterResolution, PrinterResolution, DeviceUnits(595.0), DeviceUnits(842.0)) {}

CairoPageDrawing::CairoPageDrawing(double widthPoints, double heightPoints)
    : CairoDC(PrinterResolution, PrinterResolution, DeviceUnits(widthPoints),
              DeviceUnits(heightPoints)),
      widthPoints_(widthPoints),
      heightPoints_(heightPoints) {}

CairoPageDrawing::~CairoPageDrawing() {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
        cairo_surface_destroy(segment_);
    }
}

cairo_t* CairoPageDrawing::Target() {
    if (!inPage_) {
        return nullptr;
    }
    if (cr_ == nullptr) {
        eps_.clear();
        segment_ =
            cairo_ps_surface_create_for_stream(&AppendBytes, &eps_, widthPoints_, heightPoints_);
        cairo_ps_surface_set_eps(segment_, TRUE);
        cr_ = cairo_create(segment_);
        cairo_scale(cr_, 72.0 / PrinterResolution, 72.0 / PrinterResolution);
    }
    return cr_;
}

std::string CairoPageDrawing::TakeSegment() {
    if (cr_ == nullptr) {
        return {};
    }
    cairo_destroy(cr_);
    cairo_surface_finish(segment_);
    cairo_surface_destroy(segment_);
    cr_ = nullptr;
    segment_ = nullptr;
    // The piece draws on the page as it stands; its own showpage and definitions stay inside.
    std::string piece = "%%BeginDocument: drawing.eps\nsave /showpage {} def\n";
    piece += eps_;
    piece += "\nrestore\n%%EndDocument\n";
    eps_.clear();
    return piece;
}

}  // namespace host
