// The start of a freestanding MSVC-ABI C program (no MSVC run-time here): the entry point runs
// main and ends the process with its status.
#include <windows.h>

int main(void);

void __cdecl ClientMain(void) { ExitProcess((unsigned int)main()); }
