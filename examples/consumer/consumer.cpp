// A client of the installed library: makes values, reads a text, keeps names in a name map, asks
// the text readers of varok::text what a text is, and hands the registry a thread that
// unregisters itself. Prints each answer and exits 0 when all are the expected ones.
#include <cstdio>
#include <string_view>

#include "varok/astring.h"
#include "varok/exports.h"
#include "varok/table.h"
#include "varok/text.h"
#include "varok/value_factories.h"
#include "varok/vardata.h"
#if VRK_PLATFORM_WINDOWS
#include <windows.h>
#else
#include "varok/platform_layer.h"
#endif

namespace {

// A worker that unregisters itself as its last act. It is started suspended and registered
// before it runs, so its own unregistration always finds its registration, and it can read its
// handle and id, stored before it runs.
struct Worker {
  varok::HANDLE handle = nullptr;
  uint32_t id = 0;
  double result = 0;
};

void Work(Worker* worker) {
  varok::VarData text = varok::VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts("1:30"));
  worker->result = text.ToDouble();
  varok::UnregisterThreadHandle(worker->handle, worker->id);
}

#if VRK_PLATFORM_WINDOWS
DWORD WINAPI RunWorker(LPVOID worker) {
  Work(static_cast<Worker*>(worker));
  return 0;
}
void StartRegistered(Worker* worker) {
  DWORD id = 0;
  worker->handle = CreateThread(nullptr, 0, &RunWorker, worker, CREATE_SUSPENDED, &id);
  worker->id = id;
  varok::RegisterThreadHandle(worker->handle);  // the registry closes the handle
  ResumeThread(worker->handle);
}
#else
void RunWorker(void* worker) { Work(static_cast<Worker*>(worker)); }
void StartRegistered(Worker* worker) {
  worker->handle = varok::platform::StartSuspendedThread(&RunWorker, worker, &worker->id);
  varok::RegisterThreadHandle(worker->handle);  // the registry closes the handle
  varok::platform::ResumeThread(worker->handle);
}
#endif

}  // namespace

// public_headers.cpp
bool EmptySequenceAnswersMissing();
int ViewsOfAValue(const varok::VarData& value);
bool FirstMemberIs(const varok::VarData& table, std::string_view name);
bool LayerTemplatesWork();

int main() {
  using varok::VarData;
  int wrong = 0;
  auto expect = [&wrong](bool ok, const char* what) {
    std::printf("%-5s %s\n", ok ? "ok" : "WRONG", what);
    if (!ok) ++wrong;
  };

  // Inline values need no library call; a string value owns the reference NewAnsiGuts gives.
  VarData day = VarData::Time(varok::kNanosecondsPerDay);
  expect(day.ToDouble() == 1.0, "a time value of one day reads as 1.0");
  VarData date = VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts("12/31/1999 12:00"));
  expect(date.ToDouble() == 36525.5, "\"12/31/1999 12:00\" reads as day 36525.5");
  VarData word = VarData::Adopt(varok::KindAnsi, varok::NewAnsiGuts("Yes"));
  expect(word.ToBool(), "\"Yes\" reads as true");

  // A name map: keys compare without regard to case; the first spelling and value stay.
  varok::SIMap names = varok::SIMapCreate();
  const varok::AString width("Width"), shouted("WIDTH"), depth("depth");
  varok::SIMapInsert(names, &width, 0);
  varok::SIMapInsert(names, &shouted, 5);
  varok::SIMapInsert(names, &depth, 1);
  expect(varok::SIMapSize(names) == 2 && varok::SIMapFind(names, &shouted) == 0,
         "WIDTH finds Width's 0");
  varok::SIMapDestroy(names);

  // The readers tell a text that reads as 0 from one that is not read at all, and give the value
  // that ToDouble gives; a day value goes back to its date.
  double number = -1.0;
  expect(varok::TextToNumber("0", &number) && number == 0.0, "\"0\" is read as the number 0");
  expect(!varok::TextToNumber("hello", &number) && number == 0.0, "\"hello\" is no number");
  double days = 0.0;
  varok::CalendarDate back{};
  expect(varok::TextToTime("12/31/1999 12:00", &days) && days == date.ToDouble() &&
             varok::DayValueToDate(days, &back) && back.year == 1999 && back.month == 12 &&
             back.day == 31 && back.hour == 12,
         "\"12/31/1999 12:00\" goes back to 1999-12-31 12:00");
  bool yes = false;
  expect(varok::TextToBool("Yes", &yes) && yes, "\"Yes\" is a true word");

  expect(ViewsOfAValue(varok::AnsiValue("a")) == 5,
         "a text answers its own interfaces and the common ones, and no other");
  expect(FirstMemberIs(varok::BuildTable("Point", {"x", "y"}).value, "X"),
         "a table's first member is x, letter case ignored");
  expect(EmptySequenceAnswersMissing(),
         "a sequence of this module answers KindMissing beyond its end");
  expect(LayerTemplatesWork(), "a row of every kind of field reads back by name on two threads");

  // A registered thread: the outermost ThreadCleanup returns once it has ended.
  varok::ThreadStartup();
  Worker worker;
  StartRegistered(&worker);
  varok::ThreadCleanup();
  expect(worker.result == 0.0010416666666666667, "a worker read \"1:30\" as 90 seconds");

  return wrong == 0 ? 0 : 1;
}
