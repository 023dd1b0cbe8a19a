// A host program written as a new user writes one: rows of values in a table, a format registered
// from it and values checked against it, texts read as numbers, durations and dates, and a name
// map kept for the program's settings. Everything goes through the inline layer (owning handles,
// value factories, the table builder, the time reading): no reference is counted by hand.
// Prints each answer and exits 0 when all are the expected ones.
#include <cstdio>

#include "varok/formats.h"
#include "varok/name_map.h"
#include "varok/table.h"
#include "varok/text.h"
#include "varok/text_views.h"
#include "varok/value_factories.h"

namespace {

int wrong = 0;

void Expect(bool ok, const char* what) {
  std::printf("%-5s %s\n", ok ? "ok" : "WRONG", what);
  if (!ok) ++wrong;
}

void Tables() {
  // The format: a name, its members and two sample rows; a missing y accepts any kind.
  const varok::NamedValue point = varok::BuildTable(
      "Point", {"x", "y", "label"}, {{1.5, 2, "origin"}, {3, varok::missing, "far"}});
  Expect(varok::RecordCount(point.value) == 2, "the format has two records");
  Expect(varok::Member(point, 1, "LABEL").Kind() == varok::KindAnsi &&
             varok::MemberText(point, 1, "label") == "far",
         "record 1's label is \"far\", read by its name");

  varok::FormatsInUse formats;  // the registry is emptied when the last user is done
  varok::RegisterFormat(point, /*acceptEmpty=*/false);

  // Rows that a host collects at run time go through a builder.
  varok::TableBuilder measured("point", {"label", "x", "y"});
  const varok::Field rows[][3] = {{"start", 0, -1}, {"end", 10, "n/a"}};
  for (const auto& row : rows) measured.AddRow(row, 3);
  Expect(varok::Conforms("Point", measured.Table()),
         "rows in another member order and letter case conform (y may hold a text in record 1)");

  const varok::WideChar three[] = {'3', 0};
  const varok::NamedValue wide =
      varok::BuildTable("Point", {"x", "y", "label"}, {{1, 2, "a"}, {three, 4, "b"}});
  Expect(!varok::Conforms("Point", wide), "x as a wide text in record 1 does not conform");
  Expect(!varok::Conforms("Point", varok::BuildTable("Point", {"x", "y"}, {{1, 2}, {3, 4}})),
         "a table without the member label does not conform");
}

void Texts() {
  // A string value reads as a boolean word, a number, a duration or a date, whichever comes first.
  Expect(varok::AnsiValue("Yes").ToBool(), "\"Yes\" reads as true");
  Expect(varok::AnsiValue("0x1A").ToDouble() == 26, "\"0x1A\" reads as 26");

  // A string operation's result becomes a value of its own.
  const varok::VarData name = varok::AnsiValue("hELLO wORLD");
  const varok::VarData title = varok::AdoptAnsi(varok::AnsiOperations(name)->Capitalize());
  Expect(varok::TextView(title) == "Hello World", "Capitalize gives \"Hello World\"");

  // The time reading says what it read, and goes back to calendar terms accordingly.
  const varok::TimeReading late = varok::ReadTime("25:00:00");
  varok::DurationParts parts{};
  varok::CalendarDate date{};
  Expect(late.IsDuration() && late.ToDuration(&parts) && parts.days == 1 && parts.hours == 1,
         "\"25:00:00\" is a duration of a day and an hour");
  Expect(!late.ToDate(&date), "and never a day of 1900");
  const varok::TimeReading noon = varok::ReadTime("12/31/1999 12:00");
  Expect(noon.IsDate() && noon.ToDate(&date) && date.year == 1999 && date.hour == 12,
         "\"12/31/1999 12:00\" is noon on 31 December 1999");
}

void Settings() {
  // A name map that the host keeps: the first spelling and value of a name stay.
  varok::NameMap settings;
  settings.Insert("Width", 640);
  settings.Insert("WIDTH", 800);
  settings.Insert("offset", -1);
  Expect(settings.Find("width").index == 640, "width is 640, the first value stored");
  Expect(settings.Find("Offset").found && settings.Find("Offset").index == -1,
         "offset is found with its -1");
  Expect(!settings.Find("height"), "height is not there");
  varok::NameMap copy = settings;  // shares the map until one of them inserts
  copy.Insert("height", 480);
  Expect(copy.Size() == 3 && settings.Size() == 2, "an insert through a copy stays in the copy");
}

}  // namespace

int main() {
  Tables();
  Texts();
  Settings();
  return wrong == 0 ? 0 : 1;
}
