// A printer's device context: what an application draws on a page becomes PostScript in that
// page of the job, and its escapes go to the printer driver's escape entry. The document and its
// pages are kept here; the drawing library is loaded only when something is drawn or measured,
// so a job that only passes its document through never loads it.
#pragma once

#include <memory>
#include <string_view>

#include "host/gdi/device_context.h"
#include "host/gdi/drawing.h"
#include "host/gdi/print_target.h"

namespace host {

class PrinterDC final : public DeviceContext {
  public:
    static constexpr int Resolution = PrinterResolution;

    // A page of widthPoints × heightPoints, drawn at 600 dots per inch.
    PrinterDC(PrintTarget& target, double widthPoints, double heightPoints);
    ~PrinterDC() override;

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

    int StartDoc(const platform::DOCINFOW* info) override;
    int EndDoc() override;
    int StartPage() override;
    int EndPage() override;
    int Escape(int code, int inputSize, const char* input, int outputSize, char* output) override;

  private:
    // The drawing, made on first use; null when the drawing library cannot be loaded.
    PageDrawing* Drawn();
    // Runs the operation on the drawing, or answers `fallback` without one.
    template <typename Result, typename Operation>
    Result WithDrawing(Result fallback, Operation operation) {
        PageDrawing* drawing = Drawn();
        return drawing != nullptr ? operation(*drawing) : fallback;
    }
    // Drawing between two escapes of a page is one embedded EPS piece, so escapes keep their
    // place relative to the drawing.
    void CloseSegment();

    PrintTarget& target_;
    double widthPoints_;
    double heightPoints_;
    bool inDocument_ = false;
    bool inPage_ = false;
    std::unique_ptr<PageDrawing> drawing_;
};

}  // namespace host
