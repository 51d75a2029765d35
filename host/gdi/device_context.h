// A device context as the host's graphics functions see it: the state the host keeps per context
// and every drawing operation. The drawing itself (Cairo and Pango) lives in the drawing library,
// loaded on first use (host/gdi/drawing.h), so that a program which draws nothing never loads it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi.h"

namespace host {

class DeviceContext {
  public:
    virtual ~DeviceContext() = default;

    virtual int32_t Caps(int index) const = 0;

    virtual platform::HGDIOBJ Select(platform::HGDIOBJ handle) = 0;
    virtual platform::COLORREF SetTextColor(platform::COLORREF color) = 0;
    virtual platform::COLORREF SetBkColor(platform::COLORREF color) = 0;
    virtual platform::COLORREF SetDcPenColor(platform::COLORREF color) = 0;
    virtual platform::COLORREF SetDcBrushColor(platform::COLORREF color) = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual int SetGraphicsMode(int mode) = 0;
    virtual uint32_t SetTextAlign(uint32_t align) = 0;

    virtual bool MoveTo(int32_t x, int32_t y, platform::POINT* previous) = 0;
    virtual bool LineTo(int32_t x, int32_t y) = 0;
    virtual bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // The ellipse inside the rectangle, filled with the brush and outlined with the pen.
    virtual bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual bool FillRect(const platform::RECT& rect, platform::HBRUSH brush) = 0;
    virtual bool TextOut(int32_t x, int32_t y, std::u16string_view text) = 0;
    virtual bool TextExtent(std::u16string_view text, platform::SIZE& size) = 0;
    virtual bool TextMetrics(platform::TEXTMETRICW& metrics) = 0;
    virtual int DrawText(std::u16string_view text, platform::RECT& rect, uint32_t format) = 0;

    virtual bool BeginPath() = 0;
    virtual bool EndPath() = 0;
    virtual bool StrokePath() = 0;
    virtual int IntersectClip(const platform::RECT& rect) = 0;
    virtual int Save() = 0;
    virtual bool Restore(int saved) = 0;

    // Printing; a context that is not a printer's refuses these.
    virtual int StartDoc(const platform::DOCINFOW* info) = 0;
    virtual int EndDoc() = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int Escape(int code, int inputSize, const char* input, int outputSize,
                       char* output) = 0;
};

// A device context on a white pixel image (windows, previews, tests).
class ImageDC : public virtual DeviceContext {
  public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool WritePng(const std::string& path) const = 0;
    // The image as the bytes of a PNG file; empty when it cannot be encoded.
    virtual std::string Png() const = 0;
    virtual platform::COLORREF PixelAt(int x, int y) const = 0;  // white outside the image
    // A device context onto part of this image: its origin at `origin` of the image and all its
    // drawing clipped to `clip` (image pixels). The windows of a tree paint through these into
    // one picture, each in its own coordinates. It keeps the image's pixels alive.
    virtual std::shared_ptr<DeviceContext> View(platform::POINT origin, platform::RECT clip) = 0;
    // Copies another image onto this one with its top left corner at (x, y).
    virtual void Paste(const ImageDC& image, int x, int y) = 0;
};

// What every device context answers of its capabilities: its size in pixels and resolution.
int32_t StandardCaps(int index, int dpiX, int dpiY, int width, int height);

// Device contexts behind the host's HDC handles.
platform::HDC AddDeviceContext(std::shared_ptr<DeviceContext> context);
std::shared_ptr<DeviceContext> FindDeviceContext(platform::HDC dc);
bool RemoveDeviceContext(platform::HDC dc);

}  // namespace host
