// The platform layer's public functions under the C names that varok/varok.h declares: the same
// functions, for modules written in C (and every language's FFI), which cannot name the C++ ones.
#include "varok/platform_layer.h"
#include "varok/varok.h"

extern "C" {

VrkHANDLE vrk_start_thread(VrkThreadFunction fn, void* argument, uint32_t* threadId) {
  return varok::platform::StartThread(fn, argument, threadId);
}

VrkHANDLE vrk_start_suspended_thread(VrkThreadFunction fn, void* argument, uint32_t* threadId) {
  return varok::platform::StartSuspendedThread(fn, argument, threadId);
}

uint32_t vrk_resume_thread(VrkHANDLE thread) { return varok::platform::ResumeThread(thread); }

uint32_t vrk_wait_for_single_object(VrkHANDLE handle, uint32_t milliseconds) {
  return varok::platform::WaitForSingleObject(handle, milliseconds);
}

int vrk_close_handle(VrkHANDLE handle) { return varok::platform::CloseHandle(handle); }

uint32_t vrk_get_current_thread_id(void) { return varok::platform::GetCurrentThreadId(); }

}  // extern "C"
