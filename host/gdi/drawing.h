// The drawing library: device contexts on Cairo with text by Pango, and the fonts fontconfig
// offers. The graphics library loads it the first time something is drawn or measured, so that
// printing a document, reading the registry or installing a printer never maps Cairo, Pango and
// their own libraries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/gdi/device_context.h"

namespace host {

// What a printer's device context draws on its pages: each piece between two escapes, or up to
// the page's end, becomes an embedded EPS document.
class PageDrawing : public virtual DeviceContext {
  public:
    // Whether a page is open: outside pages nothing is drawn (the state is still kept).
    virtual void SetInPage(bool inPage) = 0;
    // What was drawn since the last call, as a piece of PostScript that draws on the page as it
    // stands; empty when nothing was drawn.
    virtual std::string TakeSegment() = 0;
};

class Drawing {
  public:
    // A white image of width × height pixels at the resolution.
    virtual std::unique_ptr<ImageDC> Image(int width, int height, int dpi) = 0;
    // The drawing of a printer's pages of widthPoints × heightPoints at PrinterResolution.
    virtual std::unique_ptr<PageDrawing> Pages(double widthPoints, double heightPoints) = 0;
    // A printer's information context: it measures and answers capabilities, and draws nothing.
    virtual std::shared_ptr<DeviceContext> PrinterInformation() = 0;
    // The font families a device offers, each once, sorted.
    virtual std::vector<std::string> OfferedFamilies() = 0;

  protected:
    ~Drawing() = default;
};

// The drawing library, loaded on the first call; null when it cannot be loaded (the reason is
// written once on stderr).
Drawing* Drawings();

// A white image from the drawing library; null without one.
std::unique_ptr<ImageDC> MakeImage(int width, int height, int dpi = 96);

}  // namespace host
