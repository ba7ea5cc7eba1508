// The entry point of the module that holds the PDF and CUPS sinks.
#include "platform/linux/printer_cups.h"
#include "platform/linux/printer_pdf.h"
#include "platform/linux/printer_sinks.h"

extern "C" __attribute__((visibility("default"))) platform::Printer* MakePrinterSinkV1(
    platform::SinkKind kind, const char* target, const char* title, platform::StopRequested stopRequested) {
  switch (kind) {
    case platform::SinkKind::kQueue:
      return new platform::CupsPrinter(target, false, title, stopRequested);
    case platform::SinkKind::kRawQueue:
      return new platform::CupsPrinter(target, true, title, stopRequested);
    case platform::SinkKind::kPdf:
      return new platform::PdfPrinter(target);
  }
  return nullptr;
}
