// What a freestanding MSVC-ABI C module needs of an MSVC run-time: the floating-point marker that
// the compiler references in any module that uses floating point.
int _fltused = 0;
