// Counts the loads and stores of one 8-byte word made by this thread while an AccessCount
// lives, with a hardware watchpoint (a perf breakpoint event, which the kernel offers to a
// process on its own threads): how many times code under test touches one place of a data
// structure, an operation count that no machine's speed or load changes.
#pragma once
#include <string>

namespace zt {
class AccessCount {
public:
    // word must be 8-byte aligned.
    explicit AccessCount(const void* word);
    ~AccessCount();
    AccessCount(const AccessCount&) = delete;
    AccessCount& operator=(const AccessCount&) = delete;

    // False when the watchpoint could not be set; error() says why.
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // The accesses so far.
    long count() const;

private:
    int fd_ = -1;
    std::string error_;
};
}  // namespace zt
