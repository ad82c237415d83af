#pragma once

// The compiler's AVX-512 intrinsics start many results from a self-initialised "undefined" value,
// which its own uninitialised-use warnings then report wherever they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
