#pragma once
// The tag macros M(...) and M1(...) to M9(...). Their short names would break any later header
// using the same words, so a source file includes this header last, and only where it tags values.

#include "ModVal.h"

#define TESK_MODVAL_TEXT2(x) #x
#define TESK_MODVAL_TEXT(x) TESK_MODVAL_TEXT2(x)
#define TESK_MODVAL_LOCATION __FILE__ TESK_MODVAL_TEXT(__COUNTER__) "," TESK_MODVAL_TEXT(__LINE__)

// The records are writable data in their own section, so registration needs no change of page
// protection. The location is expanded once, so the record and its size share one counter.
#define TESK_MODVAL(value) TESK_MODVAL_AT(value, TESK_MODVAL_LOCATION)
#define TESK_MODVAL_AT(value, location)                                                                      \
    ({                                                                                                       \
        __attribute__((section("tesk_modval"), used)) static ::Tesk::ModValRecordWithText<sizeof(location)>  \
            modValRecord = {{1, nullptr, {'T', 'E', 'S', 'K', 'M', 'O', 'D', 'V', 'A', 'L'}}, location};     \
        ::Tesk::ModValGet(&modValRecord.mHead, value);                                                       \
    })

#define M(value) TESK_MODVAL(value)
#define M1(value) TESK_MODVAL(value)
#define M2(value) TESK_MODVAL(value)
#define M3(value) TESK_MODVAL(value)
#define M4(value) TESK_MODVAL(value)
#define M5(value) TESK_MODVAL(value)
#define M6(value) TESK_MODVAL(value)
#define M7(value) TESK_MODVAL(value)
#define M8(value) TESK_MODVAL(value)
#define M9(value) TESK_MODVAL(value)
