// Keeps track of every guts object a program makes, to show at the end that all were released.
#ifndef VAROK_TOOLS_VAROK_GUTS_LEDGER_H
#define VAROK_TOOLS_VAROK_GUTS_LEDGER_H

#include <cstddef>
#include <vector>

#include "varok/guts.h"

namespace varok_tool {

// Holds one extra reference (a witness) to each guts object entered. Once the program has
// dropped every reference of its own, ReleaseWitnesses gives the witnesses back in the order
// they were taken: an object whose witness is the last reference is destroyed then. Containers
// must be entered before the values they hold (make the sequence, then its elements): releasing
// a container's witness releases its elements' references, so each element's own witness is its
// last one when its turn comes.
class GutsLedger {
 public:
  GutsLedger() = default;
  GutsLedger(const GutsLedger&) = delete;
  GutsLedger& operator=(const GutsLedger&) = delete;
  ~GutsLedger() { ReleaseWitnesses(); }

  // Takes a witness reference to `guts` and answers it; null (an allocation that failed) is
  // answered as it is and counted in Failed().
  template <class Guts>
  Guts* Enter(Guts* guts) {
    if (!guts) {
      ++failed_;
      return nullptr;
    }
    guts->AddRef();
    witnesses_.push_back(guts);
    return guts;
  }

  // Releases every witness still held, in entry order; answers how many objects outlived their
  // witness (someone else still held a reference).
  size_t ReleaseWitnesses();

  // The objects entered so far, released or not.
  size_t Entered() const { return entered_ + witnesses_.size(); }
  // The null pointers entered: allocations that failed.
  size_t Failed() const { return failed_; }

 private:
  std::vector<varok::IUnknown*> witnesses_;
  size_t entered_ = 0;  // witnesses already released
  size_t failed_ = 0;
};

}  // namespace varok_tool

#endif  // VAROK_TOOLS_VAROK_GUTS_LEDGER_H
