// The duration and date readers' table scans alone, without the direct paths that TextToDuration
// and TextToDate take first for the commonest short texts (short_texts.h). Every text must read
// the same through both; the tests and the text-reading fuzz target hold them to it. Internal to
// the library; same contract as TextToDuration and TextToDate (varok/text.h).
#ifndef VAROK_SRC_TEXTCONV_SCANNED_TIME_READERS_H
#define VAROK_SRC_TEXTCONV_SCANNED_TIME_READERS_H

#include "varok/config.h"

namespace varok {

bool ScanDuration(const char* text, double* days);
bool ScanDuration(const WideChar* text, double* days);
bool ScanDate(const char* text, double* days);
bool ScanDate(const WideChar* text, double* days);

}  // namespace varok

#endif  // VAROK_SRC_TEXTCONV_SCANNED_TIME_READERS_H
