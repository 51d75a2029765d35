// The drawing side of printers in the drawing library: the pages' drawing as embedded EPS pieces
// (Cairo's PostScript surface), and a printer's information context.
#pragma once

#include <string>

#include "host/gdi/cairo_dc.h"
#include "host/gdi/drawing.h"

namespace host {

class CairoPageDrawing final : public CairoDC, public PageDrawing {
  public:
    CairoPageDrawing(double widthPoints, double heightPoints);
    ~CairoPageDrawing() override;

    void SetInPage(bool inPage) override { inPage_ = inPage; }
    std::string TakeSegment() override;

  protected:
    cairo_t* Target() override;
    bool LinearMetrics() const override { return true; }

  private:
    double widthPoints_;
    double heightPoints_;
    bool inPage_ = false;
    cairo_surface_t* segment_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::string eps_;
};

// A printer's information context (CreateDCW without a job): it answers the printer's
// resolution and page size, measures text and enumerates fonts, and draws nothing; pages are
// printed through the device context of a job.
class PrinterInfoDC final : public CairoDC {
  public:
    PrinterInfoDC();

  protected:
    cairo_t* Target() override { return nullptr; }
    bool LinearMetrics() const override { return true; }
};

}  // namespace host
