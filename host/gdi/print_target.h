// The job a printer device context prints into (the host driver's side), and the resolution
// printer device contexts draw at.
#pragma once

#include <string_view>

namespace host {

inline constexpr int PrinterResolution = 600;

class PrintTarget {
  public:
    virtual ~PrintTarget() = default;
    virtual bool StartDocument(std::u16string_view documentName) = 0;
    virtual bool StartPage() = 0;
    virtual void WritePageContent(std::string_view postscript) = 0;
    virtual void EndPage() = 0;
    // The document is about to end: its last page is done and pages may still be added.
    virtual void EndingDocument() {}
    virtual bool EndDocument() = 0;
    virtual int Escape(int code, int inputSize, const char* input, int outputSize,
                       char* output) = 0;
};

}  // namespace host
