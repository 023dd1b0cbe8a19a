// The start of a freestanding MSVC-ABI C program (no MSVC run-time here): the floating-point marker
// the compiler references, and the entry point, which runs main and ends the process with its
// status.
#include <windows.h>

int _fltused = 0;

int main(void);

void __cdecl ClientMain(void) { ExitProcess((unsigned int)main()); }
