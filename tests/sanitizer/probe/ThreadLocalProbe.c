/* Loads the library named on its command line and has the C library allocate its thread-local
   block 16 bytes into a page, then ends through the leak check at exit. Prints where the block
   went, so that a test can tell a block placed elsewhere from a check that passed. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

enum
{
    kBlockBytes = 3 * sizeof(void*), /* the library's thread-local data */
    kPageBytes = 4096,
    kMostBlocks = 1 << 16,
};

/* Reachable to the end: none of them is a leak. */
static void* gKept[kMostBlocks];

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == NULL)
    {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    void* (*touch)(void) = (void* (*)(void))dlsym(library, "TouchThreadLocal");
    if (touch == NULL)
        return 2;
    /* Blocks of one size follow each other a fixed step apart: taken until the next one is the
       place wanted, which the library's block then gets. */
    uintptr_t step = 0;
    for (int i = 0; i < kMostBlocks; ++i)
    {
        gKept[i] = malloc(kBlockBytes);
        uintptr_t at = (uintptr_t)gKept[i];
        uintptr_t previous = i > 0 ? (uintptr_t)gKept[i - 1] : 0;
        if (i > 1 && at - previous == step && (at + step) % kPageBytes == 16)
            break;
        step = at - previous;
    }
    uintptr_t block = (uintptr_t)touch();
    printf("the thread-local block is %lu bytes into its page\n", (unsigned long)(block % kPageBytes));
    fflush(stdout);
    return 0;
}
