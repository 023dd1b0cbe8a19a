/*
 * Turns the reading of one text into the cells of one row, for the table or for tab-separated
 * output. Each row function must list its cells in the order of its header. Where a word, number
 * or time was not read, the table shows kNotRead and the tab-separated row an empty field.
 */
#include "reading_report.h"

#include <cstdio>

#include "calendar.h"

namespace varok_tool {
namespace {

std::string Number(double value) {
  char text[40];
  // Seventeen significant digits tell any two doubles apart, so the number reads back unchanged;
  // the price is that 0.1 shows as 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

const char* Bool(bool value) { return value ? "true" : "false"; }

const char* TimeKindName(TimeKind kind) {
  switch (kind) {
    case TimeKind::kDuration: return "duration";
    case TimeKind::kDate: return "date";
    case TimeKind::kNone: break;
  }
  return "";
}

// The calendar form of a day value: date and time of day, or hours, minutes and seconds.
std::string TimeShown(const TextReading& r) {
  if (r.time == TimeKind::kDate) return FormatDate(DateOfDayValue(r.days));
  if (r.time == TimeKind::kDuration) return FormatDuration(r.days);
  return "";
}

}  // namespace

TableColumns ReadingTableColumns() {
  // A sign, 17 digits, a point and "e-308" make 1 + 17 + 1 + 5 = 24.
  constexpr size_t kNumber = 24;     // "-2.2250738585072014e-308"
  // 27 counts the example up to and including " = " (5 + 10 + 1 + 8 + 3), and 18 is the number's
  // 17 digits and its point.
  constexpr size_t kTime = 27 + 18;  // "date 2079-06-04 23:59:59 = 65535.999988425923"
  constexpr size_t kBool = sizeof "ANSI ToBool" - 1;  // the title; "false" is shorter
  return {{"text", "word", "number", "time", "ANSI ToBool", "ANSI ToDouble", "wide ToBool",
           "wide ToDouble"},
          {0, 5, kNumber, kTime, kBool, kNumber, kBool, kNumber}};
}

Cells ReadingTableRow(const std::string& text, const TextReading& r) {
  std::string time = kNotRead;
  if (r.time != TimeKind::kNone) {
    std::string shown = TimeShown(r);
    // When there is no calendar form its leading space goes too, so the cell never shows two
    // spaces before the equals sign.
    time = std::string(TimeKindName(r.time)) + (shown.empty() ? "" : " " + shown) + " = " +
           Number(r.days);
  }
  return {QuotedCell(text),
          r.isWord ? Bool(r.word) : kNotRead,
          r.isNumber ? Number(r.number) : kNotRead,
          time,
          Bool(r.ansiBool),
          Number(r.ansiDouble),
          Bool(r.wideBool),
          Number(r.wideDouble)};
}

// The table's single time column becomes three here: the kind, the day value and the calendar
// form.
Cells ReadingTsvHeader() {
  // clang-format off
  return {"text",        "word",          "number",      "time",         "days", "time_shown",
          "ansi_tobool", "ansi_todouble", "wide_tobool", "wide_todouble"};
  // clang-format on
}

Cells ReadingTsvRow(const std::string& text, const TextReading& r) {
  // Only the day value needs this test, since TimeKindName and TimeShown already give an empty
  // text for kNone.
  bool timed = r.time != TimeKind::kNone;
  // clang-format off
  return {TsvField(text),
          r.isWord ? Bool(r.word) : "",
          r.isNumber ? Number(r.number) : "",
          TimeKindName(r.time),
          timed ? Number(r.days) : "",
          TimeShown(r),
          Bool(r.ansiBool),
          Number(r.ansiDouble),
          Bool(r.wideBool),
          Number(r.wideDouble)};
  // clang-format on
}

}  // namespace varok_tool
