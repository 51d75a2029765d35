// Device contexts drawn on Cairo with text by Pango, in the drawing library: the state the host
// keeps per context (selected objects, colours, modes, alignment, current position, clipping,
// path) and every drawing operation. Subclasses say where the drawing goes: a pixel image or a
// printer's pages.
#pragma once

// The host's declarations come before GLib's, whose TRUE and FALSE are macros.
#include "host/gdi/device_context.h"
#include "host/gdi/gdi_objects.h"
#include "platform/gdi.h"

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class CairoDC : public virtual DeviceContext {
  public:
    CairoDC(int dpiX, int dpiY, int width, int height);
    ~CairoDC() override;
    CairoDC(const CairoDC&) = delete;
    CairoDC& operator=(const CairoDC&) = delete;

    int32_t Caps(int index) const override;

    platform::HGDIOBJ Select(platform::HGDIOBJ handle) override;
    platform::COLORREF SetTextColor(platform::COLORREF color) override;
    platform::COLORREF SetBkColor(platform::COLORREF color) override;
    platform::COLORREF SetDcPenColor(platform::COLORREF color) override;
    platform::COLORREF SetDcBrushColor(platform::COLORREF color) override;
    int SetBkMode(int mode) override;
    int SetGraphicsMode(int mode) override;
    uint32_t SetTextAlign(uint32_t align) override;

    bool MoveTo(int32_t x, int32_t y, platform::POINT* previous) override;
    bool LineTo(int32_t x, int32_t y) override;
    bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // The ellipse inside the rectangle, filled with the brush and outlined with the pen.
    bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool FillRect(const platform::RECT& rect, platform::HBRUSH brush) override;
    bool TextOut(int32_t x, int32_t y, std::u16string_view text) override;
    bool TextExtent(std::u16string_view text, platform::SIZE& size) override;
    bool TextMetrics(platform::TEXTMETRICW& metrics) override;
    int DrawText(std::u16string_view text, platform::RECT& rect, uint32_t format) override;

    bool BeginPath() override;
    bool EndPath() override;
    bool StrokePath() override;
    int IntersectClip(const platform::RECT& rect) override;
    int Save() override;
    bool Restore(int saved) override;

    // Printing; a context that is not a printer's refuses these.
    int StartDoc(const platform::DOCINFOW* info) override;
    int EndDoc() override;
    int StartPage() override;
    int EndPage() override;
    int Escape(int code, int inputSize, const char* input, int outputSize, char* output) override;

  protected:
    // Where drawing goes now, with the device-to-surface transform applied; null when nothing
    // can be drawn (a printer outside a page).
    virtual cairo_t* Target() = 0;
    // Text is measured with linear metrics on printers and hinted metrics on screens.
    virtual bool LinearMetrics() const { return false; }

    int dpiX_;
    int dpiY_;
    int width_;
    int height_;

  private:
    struct State {
        platform::HGDIOBJ FontHandle;
        platform::HGDIOBJ PenHandle;
        platform::HGDIOBJ BrushHandle;
        GdiObjectPtr Font;
        GdiObjectPtr Pen;
        GdiObjectPtr Brush;
        platform::COLORREF TextColor = 0;
        platform::COLORREF BkColor = 0xFFFFFF;
        platform::COLORREF DcPenColor = 0;
        platform::COLORREF DcBrushColor = 0xFFFFFF;
        int BkMode = platform::OPAQUE;
        int GraphicsMode = platform::GM_COMPATIBLE;
        uint32_t Align = 0;
        platform::POINT Position{0, 0};
        std::vector<platform::RECT> Clips;
    };

    // A drawing step: the target saved, clipped, and restored again by End.
    cairo_t* Begin();
    void End(cairo_t* cr);
    cairo_t* Measurer();
    PangoLayout* Layout(cairo_t* cr, std::u16string_view text, const platform::LOGFONTW& font);
    void SetColor(cairo_t* cr, platform::COLORREF color);
    bool Stroke(cairo_t* cr);
    void Fill(cairo_t* cr, const GdiObject& brush);
    void LayoutText(cairo_t* cr, int32_t x, int32_t y, std::u16string_view text);

    State state_;
    std::vector<State> saved_;
    bool inPath_ = false;
    cairo_path_t* path_ = nullptr;
    cairo_surface_t* measureSurface_ = nullptr;
    cairo_t* measure_ = nullptr;
};

// A device context on a white pixel image at the given resolution (windows, previews, tests).
class CairoImageDC final : public CairoDC, public ImageDC {
  public:
    CairoImageDC(int width, int height, int dpi = 96);
    ~CairoImageDC() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool WritePng(const std::string& path) const override;
    std::string Png() const override;
    platform::COLORREF PixelAt(int x, int y) const override;
    std::shared_ptr<DeviceContext> View(platform::POINT origin, platform::RECT clip) override;
    void Paste(const ImageDC& image, int x, int y) override;
    cairo_surface_t* Surface() const { return surface_; }

  protected:
    cairo_t* Target() override { return cr_; }

  private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A device context onto part of an image (see ImageDC::View).
class CairoViewDC final : public CairoDC {
  public:
    CairoViewDC(cairo_surface_t* image, platform::POINT origin, platform::RECT clip, int dpi = 96);
    ~CairoViewDC() override;

  protected:
    cairo_t* Target() override { return cr_; }

  private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace host
