/*
 * Keeps values in a std::vector reached through virtual calls: Append moves its parameter into the
 * vector, At copies an element out without checking the index.
 */
#include "support/vector_behind_slots.h"

#include <utility>
#include <vector>

namespace varok {
namespace bench {
namespace {

class VectorBehindSlots final : public SequenceSlots {
 public:
  void Append(VarData value) override { elements_.push_back(std::move(value)); }
  VarData At(uint32_t index) override { return elements_[index]; }

 private:
  std::vector<VarData> elements_;
};

}  // namespace

SequenceSlots* NewVectorBehindSlots() { return new VectorBehindSlots; }

}  // namespace bench
}  // namespace varok
