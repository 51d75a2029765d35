#include "host/gdi/printer_dc.h"

#include <cmath>

namespace host {

namespace {

constexpr int SP_ERROR = -1;

int DeviceUnits(double points) {
    return static_cast<int>(std::lround(points * PrinterResolution / 72.0));
}

}  // namespace

PrinterDC::PrinterDC(PrintTarget& target, double widthPoints, double heightPoints)
    : target_(target), widthPoints_(widthPoints), heightPoints_(heightPoints) {}

PrinterDC::~PrinterDC() = default;

int32_t PrinterDC::Caps(int index) const {
    return StandardCaps(index, Resolution, Resolution, DeviceUnits(widthPoints_),
                        DeviceUnits(heightPoints_));
}

PageDrawing* PrinterDC::Drawn() {
    if (drawing_ == nullptr) {
        if (Drawing* library = Drawings()) {
            drawing_ = library->Pages(widthPoints_, heightPoints_);
            drawing_->SetInPage(inPage_);
        }
    }
    return drawing_.get();
}

platform::HGDIOBJ PrinterDC::Select(platform::HGDIOBJ handle) {
    return WithDrawing(platform::HGDIOBJ{}, [&](PageDrawing& d) { return d.Select(handle); });
}
platform::COLORREF PrinterDC::SetTextColor(platform::COLORREF color) {
    return WithDrawing(platform::COLORREF{0xFFFFFFFF},
                       [&](PageDrawing& d) { return d.SetTextColor(color); });
}
platform::COLORREF PrinterDC::SetBkColor(platform::COLORREF color) {
    return WithDrawing(platform::COLORREF{0xFFFFFFFF},
                       [&](PageDrawing& d) { return d.SetBkColor(color); });
}
platform::COLORREF PrinterDC::SetDcPenColor(platform::COLORREF color) {
    return WithDrawing(platform::COLORREF{0xFFFFFFFF},
                       [&](PageDrawing& d) { return d.SetDcPenColor(color); });
}
platform::COLORREF PrinterDC::SetDcBrushColor(platform::COLORREF color) {
    return WithDrawing(platform::COLORREF{0xFFFFFFFF},
                       [&](PageDrawing& d) { return d.SetDcBrushColor(color); });
}
int PrinterDC::SetBkMode(int mode) {
    return WithDrawing(0, [&](PageDrawing& d) { return d.SetBkMode(mode); });
}
int PrinterDC::SetGraphicsMode(int mode) {
    return WithDrawing(0, [&](PageDrawing& d) { return d.SetGraphicsMode(mode); });
}
uint32_t PrinterDC::SetTextAlign(uint32_t align) {
    return WithDrawing(platform::GDI_ERROR, [&](PageDrawing& d) { return d.SetTextAlign(align); });
}

bool PrinterDC::MoveTo(int32_t x, int32_t y, platform::POINT* previous) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.MoveTo(x, y, previous); });
}
bool PrinterDC::LineTo(int32_t x, int32_t y) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.LineTo(x, y); });
}
bool PrinterDC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return WithDrawing(false,
                       [&](PageDrawing& d) { return d.Rectangle(left, top, right, bottom); });
}
bool PrinterDC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.Ellipse(left, top, right, bottom); });
}
bool PrinterDC::FillRect(const platform::RECT& rect, platform::HBRUSH brush) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.FillRect(rect, brush); });
}
bool PrinterDC::TextOut(int32_t x, int32_t y, std::u16string_view text) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.TextOut(x, y, text); });
}
bool PrinterDC::TextExtent(std::u16string_view text, platform::SIZE& size) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.TextExtent(text, size); });
}
bool PrinterDC::TextMetrics(platform::TEXTMETRICW& metrics) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.TextMetrics(metrics); });
}
int PrinterDC::DrawText(std::u16string_view text, platform::RECT& rect, uint32_t format) {
    return WithDrawing(0, [&](PageDrawing& d) { return d.DrawText(text, rect, format); });
}

bool PrinterDC::BeginPath() {
    return WithDrawing(false, [](PageDrawing& d) { return d.BeginPath(); });
}
bool PrinterDC::EndPath() {
    return WithDrawing(false, [](PageDrawing& d) { return d.EndPath(); });
}
bool PrinterDC::StrokePath() {
    return WithDrawing(false, [](PageDrawing& d) { return d.StrokePath(); });
}
int PrinterDC::IntersectClip(const platform::RECT& rect) {
    return WithDrawing(platform::ERROR_REGION,
                       [&](PageDrawing& d) { return d.IntersectClip(rect); });
}
int PrinterDC::Save() {
    return WithDrawing(0, [](PageDrawing& d) { return d.Save(); });
}
bool PrinterDC::Restore(int saved) {
    return WithDrawing(false, [&](PageDrawing& d) { return d.Restore(saved); });
}

int PrinterDC::StartDoc(const platform::DOCINFOW* info) {
    if (inDocument_) {
        return SP_ERROR;
    }
    const char16_t* name =
        info != nullptr && info->lpszDocName != nullptr ? info->lpszDocName : u"";
    if (!target_.StartDocument(name)) {
        return SP_ERROR;
    }
    inDocument_ = true;
    return 1;
}

int PrinterDC::EndDoc() {
    if (!inDocument_) {
        return SP_ERROR;
    }
    if (inPage_) {
        EndPage();
    }
    target_.EndingDocument();
    if (inPage_) {
        EndPage();
    }
    inDocument_ = false;
    return target_.EndDocument() ? 1 : SP_ERROR;
}

int PrinterDC::StartPage() {
    if (!inDocument_ || inPage_ || !target_.StartPage()) {
        return SP_ERROR;
    }
    inPage_ = true;
    if (drawing_ != nullptr) {
        drawing_->SetInPage(true);
    }
    return 1;
}

int PrinterDC::EndPage() {
    if (!inPage_) {
        return SP_ERROR;
    }
    CloseSegment();
    inPage_ = false;
    if (drawing_ != nullptr) {
        drawing_->SetInPage(false);
    }
    target_.EndPage();
    return 1;
}

int PrinterDC::Escape(int code, int inputSize, const char* input, int outputSize, char* output) {
    CloseSegment();
    return target_.Escape(code, inputSize, input, outputSize, output);
}

void PrinterDC::CloseSegment() {
    if (drawing_ == nullptr) {
        return;
    }
    const std::string piece = drawing_->TakeSegment();
    if (!piece.empty()) {
        target_.WritePageContent(piece);
    }
}

}  // namespace host
