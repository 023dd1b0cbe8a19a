// varok/records.h: the records of a table, iterated, with their members read and stored by name.
//
//   for (const varok::Record& order : varok::RecordsOf(orders)) {
//     std::string_view customer = order.Text("customer");
//     double quantity = order.Member("quantity").ToDouble();
//     if (!varok::SetMember(orders, order, "status", "seen")) ...;  // no member "status"
//   }
//
// A Record names one record of a table by its number; it reads the table in place, by the names
// map, and holds no reference of its own. Records and the range of RecordsOf refer to the table,
// which must outlive them (as a string_view refers to its text); the range counts the records
// when it is made.
#ifndef VAROK_RECORDS_H
#define VAROK_RECORDS_H

#include <string_view>

#include "varok/debug_check.h"
#include "varok/table.h"
#include "varok/text_views.h"

namespace varok {

// Record r of a table.
class Record {
 public:
  Record(const NamedValue& table, uint32_t index) noexcept : table_(&table), index_(index) {}

  // The record's number, 0 for the first record.
  uint32_t Index() const noexcept { return index_; }
  // The table the record belongs to.
  const NamedValue& Table() const noexcept { return *table_; }

  // The record itself, a copy of the table's element that holds it (its guts gain a reference):
  // KindMissing when the table has no such record.
  VarData Value() const { return Item(table_->value, index_ + 1); }

  // A copy of member `name`'s value: KindMissing when the table has no such member or the record
  // no such field (varok::Member).
  VarData Member(const AString& name) const { return varok::Member(*table_, index_, name); }
  // The member's text when it is a KindAnsi value, else empty; borrowed from the table's record.
  std::string_view Text(const AString& name) const { return MemberText(*table_, index_, name); }
  // The member's UTF-16 text when it is a KindUnicode value, else empty; borrowed likewise.
  WideView WideText(const AString& name) const { return MemberWideText(*table_, index_, name); }

 private:
  const NamedValue* table_;
  uint32_t index_;
};

// Every record of a table, in order: what RecordsOf answers.
class Records {
 public:
  class Iterator {
   public:
    Iterator(const NamedValue& table, uint32_t index) noexcept : record_(table, index) {}
    const Record& operator*() const noexcept { return record_; }
    const Record* operator->() const noexcept { return &record_; }
    Iterator& operator++() noexcept {
      record_ = Record(record_.Table(), record_.Index() + 1);
      return *this;
    }
    bool operator==(const Iterator& other) const noexcept {
      return record_.Index() == other.record_.Index();
    }
    bool operator!=(const Iterator& other) const noexcept { return !(*this == other); }

   private:
    Record record_;
  };

  explicit Records(const NamedValue& table) : table_(&table), count_(RecordCount(table.value)) {}

  Iterator begin() const noexcept { return Iterator(*table_, 0); }
  Iterator end() const noexcept { return Iterator(*table_, count_); }
  // The number of records when the range was made.
  uint32_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  // Record r (r below size()).
  Record operator[](uint32_t r) const noexcept {
    VRK_DEBUG_CHECK(r < count_, "Records::operator[]: no such record");
    return Record(*table_, r);
  }

 private:
  const NamedValue* table_;
  uint32_t count_;
};

// The records of `table`, which must outlive the range.
inline Records RecordsOf(const NamedValue& table) { return Records(table); }

// SetMember (varok/table.h) of the record's number: `record` must be a record of `table` itself
// (checked in checked builds), whose records it names.
[[nodiscard]] inline bool SetMember(NamedValue& table, const Record& record, const AString& name,
                                    const Field& value) {
  VRK_DEBUG_CHECK(&record.Table() == &table, "SetMember: the record belongs to another table");
  return SetMember(table, record.Index(), name, value);
}

}  // namespace varok

#endif  // VAROK_RECORDS_H
