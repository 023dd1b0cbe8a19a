// The guts of c_guts.h, in C99, on the slot forms of varok/varok.h (VRK_SEQUENCE_SLOTS gives
// GetAt and SetAt in the target's form). Memory comes from vrk_malloc, which every C compiler of
// the tests can reach.
#include "cface/c_guts.h"

// --- the sequence ------------------------------------------------------------------------------

typedef struct CSequence {
  VrkIVarDataSequence base;  // first: a CSequence* is its interface pointer
  uint32_t references;
  uint32_t count;
  // Only slots 0 to count - 1 hold live values. The rest is raw memory from vrk_malloc and must be
  // set before anything reads or clears it.
  VrkVarData elements[C_SEQUENCE_CAPACITY];
} CSequence;

static CSequence* AsCSequence(VrkIVarDataSequence* self) { return (CSequence*)self; }

static VrkHRESULT VRK_STDCALL SequenceQueryInterface(VrkIVarDataSequence* self, const VrkGUID* iid,
                                                     void** out) {
  // One pointer serves all three interfaces, so a match hands out self with a reference added that
  // the caller must release.
  if (vrk_same_iid(iid, &VRK_IID_IUnknown) || vrk_same_iid(iid, &VRK_IID_IVarDataGuts) ||
      vrk_same_iid(iid, &VRK_IID_IVarDataSequence)) {
    *out = self;
    ++AsCSequence(self)->references;
    return VRK_S_OK;
  }
  *out = NULL;
  return VRK_E_NOINTERFACE;
}

static uint32_t VRK_STDCALL SequenceAddRef(VrkIVarDataSequence* self) {
  return ++AsCSequence(self)->references;
}

static uint32_t VRK_STDCALL SequenceRelease(VrkIVarDataSequence* self) {
  CSequence* sequence = AsCSequence(self);
  // Kept in a local because the object may be freed before the return.
  const uint32_t remaining = --sequence->references;
  if (remaining == 0) {
    vrk_values_clear(sequence->elements, sequence->count);  // gives back each element's reference
    vrk_free(sequence);
  }
  return remaining;
}

static bool VRK_STDCALL SequenceToBool(VrkIVarDataSequence* self) {
  CSequence* sequence = AsCSequence(self);
  // The first element speaks for the whole sequence, and an empty one is false without touching
  // slot 0.
  return sequence->count > 0 && vrk_value_to_bool(&sequence->elements[0]);
}

static double VRK_STDCALL SequenceToDouble(VrkIVarDataSequence* self) {
  CSequence* sequence = AsCSequence(self);
  return sequence->count > 0 ? vrk_value_to_double(&sequence->elements[0]) : 0.0;
}

// Element by element, then the shorter first.
static int32_t VRK_STDCALL SequenceCompare(VrkIVarDataSequence* self, VrkIVarDataGuts* other) {
  CSequence* mine = AsCSequence(self);
  CSequence* theirs = (CSequence*)other;
  uint32_t i;
  for (i = 0; i < mine->count && i < theirs->count; ++i) {
    const int32_t difference = vrk_value_compare(&mine->elements[i], &theirs->elements[i]);
    if (difference != 0) return difference;
  }
  // Reached only when every shared pair compares equal. With counts 2 and 3 the loop stops at i =
  // 2 and the result is -1.
  return mine->count < theirs->count ? -1 : (mine->count > theirs->count ? 1 : 0);
}

// An index at or past count gives a missing value, so raw slots are never read.
static VrkVarData ElementAt(CSequence* self, uint32_t index) {
  return index < self->count ? vrk_value_copy(&self->elements[index]) : vrk_value_missing();
}

// Takes over the reference of *value: the element gets its 12 bytes and *value is left empty.
static void StoreAt(CSequence* self, uint32_t index, VrkVarData* value) {
  // Both early returns leave *value as it was, so its reference stays with the caller.
  if (index >= C_SEQUENCE_CAPACITY) return;
  // ElementAt already answers missing past the end, so storing missing there would only raise
  // count. Below count it is stored like any other value, and count does not shrink.
  if (index >= self->count && vrk_value_kind(value) == VRK_KIND_MISSING) return;
  // Fills the gap and the target slot itself, because the clear below needs a valid value there.
  // With count 2 and index 4, slots 2, 3 and 4 become missing and count ends at 5.
  for (; self->count <= index; ++self->count) self->elements[self->count] = vrk_value_missing();
  vrk_value_clear(&self->elements[index]);
  // A plain struct copy moves the reference without adding one. Emptying *value afterwards keeps
  // that single reference from having two owners.
  self->elements[index] = *value;
  *value = vrk_value_empty();
}

VRK_SEQUENCE_SLOTS(CSequence, SequenceGetAt, SequenceSetAt, ElementAt, StoreAt)

static uint32_t VRK_STDCALL SequenceCount(VrkIVarDataSequence* self) {
  return AsCSequence(self)->count;
}

static VrkIVarDataSequence* VRK_STDCALL SequenceClone(VrkIVarDataSequence* self) {
  CSequence* source = AsCSequence(self);
  CSequence* copy = (CSequence*)c_sequence_new();
  uint32_t i;
  if (!copy) return NULL;
  // The new slots are raw, so they are assigned directly with nothing to clear first. Both
  // sequences have the same capacity, so no bounds check is needed.
  for (i = 0; i < source->count; ++i) copy->elements[i] = vrk_value_copy(&source->elements[i]);
  copy->count = source->count;
  return &copy->base;
}

// The initializers are positional and must follow the member order of the slots struct. The
// table's address also marks a sequence as made here, see c_sequence_is_own.
static const VrkIVarDataSequenceSlots kSequenceSlots = {
    SequenceQueryInterface, SequenceAddRef, SequenceRelease, SequenceToBool, SequenceToDouble,
    SequenceCompare,        SequenceGetAt,  SequenceSetAt,   SequenceCount,  SequenceClone,
};

VrkIVarDataSequence* c_sequence_new(void) {
  CSequence* sequence = (CSequence*)vrk_malloc(sizeof(CSequence));
  if (!sequence) return NULL;
  sequence->base.slots = &kSequenceSlots;
  // This first reference belongs to the caller, and SequenceRelease frees the object when the last
  // one goes.
  sequence->references = 1;
  sequence->count = 0;
  return &sequence->base;
}

bool c_sequence_is_own(const void* guts) {
  // Reads just the leading slots pointer, so guts must be non-null and point to an object that
  // begins with one.
  return ((const VrkIVarDataSequence*)guts)->slots == &kSequenceSlots;
}

// --- the plain guts ------------------------------------------------------------------------------

typedef struct CGuts {
  VrkIVarDataGuts base;
  uint32_t references;
  int32_t key;
  // Set at creation and returned unchanged by GutsToBool, with no tie to key or asDouble.
  bool asBool;
  double asDouble;
  // Borrowed and may be NULL. The flag must outlive the object, since the last release writes to
  // it.
  bool* destroyed;
} CGuts;

static CGuts* AsCGuts(VrkIVarDataGuts* self) { return (CGuts*)self; }

static VrkHRESULT VRK_STDCALL GutsQueryInterface(VrkIVarDataGuts* self, const VrkGUID* iid,
                                                 void** out) {
  // A request for the sequence interface fails here, which tells plain guts from a sequence.
  if (vrk_same_iid(iid, &VRK_IID_IUnknown) || vrk_same_iid(iid, &VRK_IID_IVarDataGuts)) {
    *out = self;
    ++AsCGuts(self)->references;
    return VRK_S_OK;
  }
  *out = NULL;
  return VRK_E_NOINTERFACE;
}

static uint32_t VRK_STDCALL GutsAddRef(VrkIVarDataGuts* self) {
  return ++AsCGuts(self)->references;
}

static uint32_t VRK_STDCALL GutsRelease(VrkIVarDataGuts* self) {
  CGuts* guts = AsCGuts(self);
  const uint32_t remaining = --guts->references;
  if (remaining == 0) {
    // Must come before vrk_free, as the pointer to the flag lives in the object.
    if (guts->destroyed) *guts->destroyed = true;
    vrk_free(guts);
  }
  return remaining;
}

static bool VRK_STDCALL GutsToBool(VrkIVarDataGuts* self) { return AsCGuts(self)->asBool; }

static double VRK_STDCALL GutsToDouble(VrkIVarDataGuts* self) { return AsCGuts(self)->asDouble; }

static int32_t VRK_STDCALL GutsCompare(VrkIVarDataGuts* self, VrkIVarDataGuts* other) {
  return AsCGuts(self)->key - AsCGuts(other)->key;
}

static const VrkIVarDataGutsSlots kGutsSlots = {
    GutsQueryInterface, GutsAddRef, GutsRelease, GutsToBool, GutsToDouble, GutsCompare,
};

VrkIVarDataGuts* c_guts_new(int32_t key, bool asBool, double asDouble, bool* destroyed) {
  CGuts* guts = (CGuts*)vrk_malloc(sizeof(CGuts));
  if (!guts) return NULL;
  guts->base.slots = &kGutsSlots;
  guts->references = 1;
  guts->key = key;
  guts->asBool = asBool;
  guts->asDouble = asDouble;
  guts->destroyed = destroyed;
  // Reset only once allocation has succeeded, so a NULL return leaves the caller's flag untouched.
  if (destroyed) *destroyed = false;
  return &guts->base;
}

// Reads the count without changing it. The object must come from c_guts_new and still be held by
// someone, because the last release frees it.
uint32_t c_guts_count(const VrkIVarDataGuts* guts) { return ((const CGuts*)guts)->references; }
