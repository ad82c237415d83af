/* A library with thread-local data in the general-dynamic model, as a display driver's compiler
   library keeps it: the C library allocates each thread's block of it at the thread's first use.
   The block holds the only pointer to a heap block of the library's, which is no leak. */
#include <stdlib.h>

__thread void* gSlots[3];

void* TouchThreadLocal(void)
{
    if (gSlots[0] == NULL)
        gSlots[0] = malloc(64);
    return gSlots;
}
