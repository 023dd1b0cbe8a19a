#include "textconv/reference_year.h"

#include <atomic>

#include "platform/platform.h"

namespace varok {
namespace {

// 0 until first read. Written with one 16-bit store and no lock: racing first readers all store
// the year of the clock.
std::atomic<uint16_t> gReferenceYear{0};

}  // namespace

uint16_t ReferenceYear() {
  uint16_t year = gReferenceYear.load(std::memory_order_relaxed);
  if (year == 0) {
    platform::SYSTEMTIME now;
    platform::GetLocalTime(&now);
    year = now.wYear < kEarliestReferenceYear ? kEarliestReferenceYear : now.wYear;
    gReferenceYear.store(year, std::memory_order_relaxed);
  }
  return year;
}

void SetReferenceYearForTesting(uint16_t year) {
  gReferenceYear.store(year, std::memory_order_relaxed);
}

}  // namespace varok
