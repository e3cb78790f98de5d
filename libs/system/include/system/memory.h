// A small memory tracker: blocks carry a header and are kept in a list with totals.
#pragma once
#include <cstddef>

// The header in front of every tracked block; aligned so that the caller's block, just
// past it, is aligned for any type.
struct alignas(std::max_align_t) MemBlock {
    MemBlock* prev;
    MemBlock* next;
    unsigned long size;  // the requested size plus the header's own
    unsigned int id;     // memBlockId while the block is live
    const char* name;    // the caller's type name, not copied
};

constexpr unsigned int memBlockId = 0xA0B1C2D3u;

extern MemBlock* mptr_first;
extern MemBlock* mptr_last;
extern unsigned long total_size;
extern unsigned long total_blocks;

void memSystemInit();
void* memAllocNamed(unsigned long n, const char* name);
void* memAlloc(unsigned long n);
bool memValid(void* p);
void memFree(void* p);
void memSystemShutdown();
