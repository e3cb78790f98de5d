// The memory tracker.
#include "system/memory.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

MemBlock* mptr_first = nullptr;
MemBlock* mptr_last = nullptr;
unsigned long total_size = 0;
unsigned long total_blocks = 0;

void memSystemInit() {
    mptr_first = nullptr;
    mptr_last = nullptr;
    total_size = 0;
    total_blocks = 0;
}

// n plus the header in decimal, also when the sum does not fit an unsigned long.
static std::string totalSizeText(unsigned long n) {
    unsigned __int128 v = static_cast<unsigned __int128>(n) + sizeof(MemBlock);
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v);
    return s;
}

void* memAllocNamed(unsigned long n, const char* name) {
    // n plus the header would wrap around and hand out a tiny block as n bytes.
    MemBlock* b = nullptr;
    if (n <= ULONG_MAX - sizeof(MemBlock)) b = static_cast<MemBlock*>(malloc(n + sizeof(MemBlock)));
    if (!b) {
        printf("failed to alloc %s bytes of type %s\n", totalSizeText(n).c_str(),
               name ? name : "(null)");
        fflush(stdout);
        return nullptr;
    }
    b->size = n + sizeof(MemBlock);
    b->id = memBlockId;
    b->name = name;
    b->next = nullptr;
    b->prev = mptr_last;
    if (mptr_last)
        mptr_last->next = b;
    else
        mptr_first = b;
    mptr_last = b;
    total_size += b->size;
    ++total_blocks;
    return b + 1;
}

void* memAlloc(unsigned long n) { return memAllocNamed(n, "Generic"); }

bool memValid(void* p) {
    if (!p) return false;
    return (static_cast<MemBlock*>(p) - 1)->id == memBlockId;
}

void memFree(void* p) {
    if (!p) return;
    MemBlock* b = static_cast<MemBlock*>(p) - 1;
    if (b->id != memBlockId) {
        // Not a block the tracker handed out (or one already freed): leave it alone.
        printf("memFree: found a bad ID: %d should be %u\n", static_cast<int>(b->id), memBlockId);
        fflush(stdout);
        return;
    }
    total_size -= b->size;
    --total_blocks;
    if (b->prev)
        b->prev->next = b->next;
    else
        mptr_first = b->next;
    if (b->next)
        b->next->prev = b->prev;
    else
        mptr_last = b->prev;
    b->id = 0;
    free(b);
}

void memSystemShutdown() {
    MemBlock* b = mptr_first;
    while (b) {
        MemBlock* next = b->next;
        memFree(b + 1);
        b = next;
    }
    memSystemInit();
}
