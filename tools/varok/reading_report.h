// The rows of `varok read`: one per text, as table cells for people or as tab-separated fields.
#ifndef VAROK_TOOLS_VAROK_READING_REPORT_H
#define VAROK_TOOLS_VAROK_READING_REPORT_H

#include <string>

#include "table.h"
#include "text_reading.h"

namespace varok_tool {

// Column titles, widths and cells of the table for people: a reader that did not accept the
// text shows kNotRead; numbers are %.17g, so that the exact double shows. Each column is as wide
// as the widest cell it holds (a negative %.17g number; a date with its day value), but for
// durations of a hundred thousand hours with a fraction of a second, which push their row.
TableColumns ReadingTableColumns();
Cells ReadingTableRow(const std::string& text, const TextReading& reading);

// Field names and fields of the tab-separated form: an empty field where a reader did not
// accept the text; "true"/"false" for booleans; the time kind, its day value and its calendar
// form in three fields.
Cells ReadingTsvHeader();
Cells ReadingTsvRow(const std::string& text, const TextReading& reading);

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_READING_REPORT_H
