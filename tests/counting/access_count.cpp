// The watchpoint of access_count.h.
#include "access_count.h"

#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zt {

AccessCount::AccessCount(const void* word) {
    perf_event_attr a;
    std::memset(&a, 0, sizeof a);
    a.type = PERF_TYPE_BREAKPOINT;
    a.size = sizeof a;
    // x86 watches reads only together with writes.
    a.bp_type = HW_BREAKPOINT_RW;
    a.bp_addr = reinterpret_cast<std::uintptr_t>(word);
    a.bp_len = HW_BREAKPOINT_LEN_8;
    a.exclude_kernel = 1;
    a.exclude_hv = 1;
    a.disabled = 1;
    // This thread only: the renderer's own threads never touch the GUI's structures.
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
    if (fd_ < 0) {
        error_ = std::string("perf_event_open of a watchpoint: ") + std::strerror(errno);
        return;
    }
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
}

AccessCount::~AccessCount() {
    if (fd_ >= 0) close(fd_);
}

long AccessCount::count() const {
    long long n = 0;
    if (fd_ < 0 || read(fd_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return -1;
    return static_cast<long>(n);
}

}  // namespace zt
