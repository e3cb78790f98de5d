// Facade binding, the timer, the mutex classes and the memory tracker.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <climits>
#include <string>
#include <type_traits>

#include "system/dialog.h"
#include "system/display.h"
#include "system/keyboard.h"
#include "system/memory.h"
#include "system/mouse.h"
#include "system/mutex.h"
#include "system/system.h"
#include "system/timer.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The binding call points the global facades at the global osx objects. Other tests and suites
// here call it again on their own, so a repeated call must not swap an object that callers already
// hold a pointer to.
TEST(SystemFacades, BindingTwiceKeepsTheSameObjects) {
    sysBindSingletons();
    PKeyboardHandler* k = kbd.getImp();
    PMouseHandler* m = mouse.imp;
    PDisplay* d = disp.imp;
    PHiResTimer* t = timer.imp;
    EXPECT_EQ(k, &osxKbd);
    EXPECT_EQ(m, &osxMouse);
    EXPECT_EQ(d, &osxDisp);
    EXPECT_EQ(t, &osxTimer);
    sysBindSingletons();
    EXPECT_EQ(kbd.getImp(), k);
    EXPECT_EQ(mouse.imp, m);
    EXPECT_EQ(disp.imp, d);
    EXPECT_EQ(timer.imp, t);
    EXPECT_EQ(kbd.self, &kbd);
}

TEST(SystemFacades, ForwardToTheImplementation) {
    sysBindSingletons();
    // osxKbd is a global shared by the whole program, so keys left over from elsewhere are cleared
    // before the queue size and states are checked.
    osxKbd.reset();
    kbd.keyDown(Key::Key_t('k'));
    kbd.preUpdate();
    EXPECT_EQ(osxKbd.getKeyState('k'), INPUT_PRESSED);
    EXPECT_EQ(kbd.self->getKeyState('k'), INPUT_PRESSED);
    EXPECT_EQ(kbd.getKeyDownQueueSize(), 1);
    // Closing the first frame before the key goes up gives the release a frame of its own, so the
    // key reads INPUT_RELEASED first and INPUT_UP only after the reset.
    kbd.postUpdate();
    kbd.keyUp(Key::Key_t('k'));
    kbd.preUpdate();
    EXPECT_EQ(kbd.getKeyState('k'), INPUT_RELEASED);
    kbd.reset();
    EXPECT_EQ(kbd.getKeyState('k'), INPUT_UP);

    // The display size has to be in place before mouse.update, because the mouse results depend on
    // it: y is flipped, so 0 in a height of 50 becomes 50 - 1 - 0 = 49, and x = 10 of 100 gives
    // the fraction 0.1.
    disp.resize(100, 50);
    disp.update();
    EXPECT_EQ(disp.getSize(), (_vec<2, int>(100, 50)));
    EXPECT_TRUE(disp.sizeHasChanged());
    mouse.setCursorPos(10, 0);
    mouse.setButtonPress(PMouseHandler::BUTTON_RIGHT, true);
    mouse.accumDZ(4);
    mouse.update();
    EXPECT_EQ(mouse.getPos(), (_vec<2, int>(10, 49)));
    EXPECT_EQ(mouse.getButtonState(1), INPUT_PRESSED);
    EXPECT_EQ(mouse.getDZ(), 4);
    EXPECT_FLOAT_EQ(mouse.getFPos()[0], 0.1f);
    // Comparing addresses shows that the facade hands back a reference to the implementation's own
    // vector, not to a copy.
    EXPECT_EQ(&mouse.getMove(), &osxMouse.getMove());
    EXPECT_EQ(&mouse.getFMove(), &osxMouse.getFMove());
}

// These facades are locals, which sysBindSingletons does not reach, so they have no
// implementation. EXPECT_DEATH runs each statement in a child process and needs "imp" in its error
// output, so one stop does not end the remaining checks.
TEST(SystemFacadesDeath, UnboundFacadeStops) {
    IKeyboardHandler k;
    IMouseHandler m;
    IDisplay d;
    IHiResTimer t;
    ISystem s;
    IDialog g;
    std::string path;
    EXPECT_DEATH(k.getKeyState(0), "imp");
    EXPECT_DEATH(m.update(), "imp");
    EXPECT_DEATH(d.getSize(), "imp");
    EXPECT_DEATH(t.getTime(), "imp");
    EXPECT_DEATH(s.requestExit(), "imp");
    EXPECT_DEATH(g.open("x", path), "imp");
}

TEST(SystemTimer, CountsFromInit) {
    LinuxHiResTimer t;
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Before init the start is zero: seconds since the epoch.
    EXPECT_NEAR(t.getTime(), now.tv_sec + now.tv_usec / 1e6, 1.0);
    // init moves the start to the present, so the reading falls from seconds since the epoch to
    // nearly zero. Half a second leaves room for a slow machine.
    t.init();
    double a = t.getTime();
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 0.5);
    double prev = a;
    for (int i = 0; i < 1000; ++i) {
        double b = t.getTime();
        // Two readings may fall on the same clock tick, so equal values pass and only a step
        // backwards fails.
        EXPECT_GE(b, prev);
        prev = b;
    }
    sysBindSingletons();
    timer.init();
    EXPECT_LT(timer.getTime(), 0.5);
}

TEST(SystemMutex, LockAndInit) {
    LinuxMutex never(false);
    EXPECT_FALSE(never.initialised);
    // Destroying a pthread mutex that was not initialised is undefined, so shutdown has to go by
    // the initialised flag.
    never.shutdown();  // nothing to destroy
    EXPECT_FALSE(never.initialised);

    LinuxMutex now(true);
    EXPECT_TRUE(now.initialised);
    now.lock();
    EXPECT_NE(pthread_mutex_trylock(&now.mutex), 0);  // held, and not recursive
    now.unlock();
    // A successful trylock takes the mutex, so it is released again before shutdown; destroying a
    // locked mutex is undefined.
    ASSERT_EQ(pthread_mutex_trylock(&now.mutex), 0);
    pthread_mutex_unlock(&now.mutex);
    now.shutdown();
    EXPECT_FALSE(now.initialised);

    Mutex m(false);
    EXPECT_FALSE(m.isReady());
    EXPECT_TRUE(m.init());
    EXPECT_TRUE(m.isReady());
    EXPECT_TRUE(m.init());  // a second init keeps the mutex as it is
    {
        // The inner braces end the guard's life, and its destructor releases the mutex. Without
        // them the trylock after the block would find it still held.
        MutexLock lock(&m);
        LinuxMutex* imp = dynamic_cast<LinuxMutex*>(m.imp);
        ASSERT_NE(imp, nullptr);
        EXPECT_NE(pthread_mutex_trylock(&imp->mutex), 0);
    }
    // The static_cast relies on the dynamic_cast above: its ASSERT leaves the test if the
    // implementation is of another type.
    LinuxMutex* imp = static_cast<LinuxMutex*>(m.imp);
    ASSERT_EQ(pthread_mutex_trylock(&imp->mutex), 0);
    pthread_mutex_unlock(&imp->mutex);
    m.shutdown();
    EXPECT_FALSE(m.isReady());

    // The caller owns the factory's mutex and deletes it through the interface pointer.
    IMutex* made = MutexFactory::create(true);
    ASSERT_NE(dynamic_cast<LinuxMutex*>(made), nullptr);
    EXPECT_TRUE(static_cast<LinuxMutex*>(made)->initialised);
    delete made;
}

TEST(SystemMutexDeath, LockWithoutMutexStops) { EXPECT_DEATH(MutexLock lock(nullptr), "cs"); }

// Every test starts with an initialised tracker, which lets some of them compare against absolute
// totals such as one block. TearDown also runs after a test that has already shut the tracker
// down, so a second shutdown must be harmless.
class SystemMemory : public testing::Test {
protected:
    void SetUp() override { memSystemInit(); }
    void TearDown() override { memSystemShutdown(); }
};

TEST_F(SystemMemory, AllocAndFreeKeepTheTotals) {
    unsigned long size0 = total_size, blocks0 = total_blocks;
    void* p = memAlloc(16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(memValid(p));
    // The totals count the header as well: with its 48 bytes, a request for 16 adds 64.
    EXPECT_EQ(total_size, size0 + 16 + sizeof(MemBlock));
    EXPECT_EQ(total_blocks, blocks0 + 1);
    // The header lies directly before the returned pointer, so index -1 reaches it. The
    // std::string makes this a comparison of text, not of addresses.
    EXPECT_EQ(reinterpret_cast<MemBlock*>(p)[-1].name, std::string("Generic"));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    memFree(p);
    EXPECT_EQ(total_size, size0);
    EXPECT_EQ(total_blocks, blocks0);
    EXPECT_EQ(mptr_first, nullptr);
    EXPECT_EQ(mptr_last, nullptr);
}

TEST_F(SystemMemory, ListInAllocationOrder) {
    void* a = memAllocNamed(1, "A");
    void* b = memAllocNamed(2, "B");
    void* c = memAllocNamed(3, "C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(mptr_first, static_cast<MemBlock*>(a) - 1);
    EXPECT_EQ(mptr_last, static_cast<MemBlock*>(c) - 1);
    // New blocks go to the tail, giving A, B, C. Freeing B joins its neighbours, and freeing A
    // then moves the head, leaving C as both ends with 3 bytes plus its header. TearDown releases
    // C.
    memFree(b);  // from the middle
    EXPECT_EQ(mptr_first->next, mptr_last);
    EXPECT_EQ(mptr_last->prev, mptr_first);
    memFree(a);  // the first
    EXPECT_EQ(mptr_first, mptr_last);
    EXPECT_EQ(total_blocks, 1u);
    EXPECT_EQ(total_size, 3 + sizeof(MemBlock));
}

TEST_F(SystemMemory, ShutdownReleasesEveryBlock) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(memAllocNamed(100 * (i + 1), "Block"), nullptr);
    EXPECT_EQ(total_blocks, 3u);
    memSystemShutdown();
    EXPECT_EQ(total_blocks, 0u);
    EXPECT_EQ(total_size, 0u);
    EXPECT_EQ(mptr_first, nullptr);
    EXPECT_EQ(mptr_last, nullptr);
}

TEST_F(SystemMemory, FailedAllocationsLeaveTheListAlone) {
    // One live block keeps the list non-empty, so a failed allocation that touched the tail would
    // show.
    void* keep = memAlloc(8);
    unsigned long size0 = total_size, blocks0 = total_blocks;
    static_assert(sizeof(MemBlock) == 48, "the sizes below assume a 48-byte header");
    struct Case {
        unsigned long n;
        const char* printed;  // n plus the header, without wrapping around
    } cases[] = {
        {ULONG_MAX / 2, "9223372036854775855"},
        {ULONG_MAX - 48, "18446744073709551615"},
        {ULONG_MAX - 47, "18446744073709551616"},
        {ULONG_MAX, "18446744073709551663"},
    };
    // ULONG_MAX - 48 is the largest request whose sum with the header still fits in an unsigned
    // long. One byte more would wrap to 0, yet the message must print the true sum.
    for (const Case& c : cases) {
        CaptureStdout();
        void* p = memAllocNamed(c.n, "Huge");
        std::string out = GetCapturedStdout();
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(out, std::string("failed to alloc ") + c.printed + " bytes of type Huge\n");
        EXPECT_EQ(total_size, size0);
        EXPECT_EQ(total_blocks, blocks0);
        EXPECT_EQ(mptr_last, static_cast<MemBlock*>(keep) - 1);
    }
}

TEST_F(SystemMemory, NullAndForeignPointers) {
    EXPECT_FALSE(memValid(nullptr));
    CaptureStdout();
    memFree(nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");

    // A block the tracker did not hand out: reported, and neither unlinked nor released.
    struct {
        MemBlock header;
        char payload[16];
    } fake{};
    fake.header.id = 0x12345678;
    void* p = fake.payload;
    // memFree looks for the header right before the pointer, so the fake must have no padding
    // between header and payload.
    ASSERT_EQ(static_cast<void*>(&fake.header + 1), p);
    void* live = memAlloc(4);
    EXPECT_FALSE(memValid(p));
    CaptureStdout();
    memFree(p);
    EXPECT_EQ(GetCapturedStdout(), "memFree: found a bad ID: 305419896 should be 2696004307\n");
    // The found ID is printed as a signed number, so 0xFFFFFFF0 shows as -16, while the expected
    // one appears unsigned.
    fake.header.id = 0xFFFFFFF0u;
    CaptureStdout();
    memFree(p);
    EXPECT_EQ(GetCapturedStdout(), "memFree: found a bad ID: -16 should be 2696004307\n");
    EXPECT_EQ(total_blocks, 1u);
    EXPECT_TRUE(memValid(live));
}

TEST_F(SystemMemory, SizesOfFourGibibytesAndMore) {
    // A 32-bit size would wrap 5 GiB to 1 GiB, so both the header field and the total must stay
    // unsigned long.
    static_assert(std::is_same<decltype(MemBlock::size), unsigned long>::value);
    static_assert(std::is_same<decltype(total_size), unsigned long>::value);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer would map shadow memory for the whole block";
#else
    // The block is never touched, so only address space is taken.
    const unsigned long n = 5ul << 30;
    void* p = memAllocNamed(n, "Large");
    ASSERT_NE(p, nullptr) << "the system refused 5 GiB of address space";
    EXPECT_EQ(reinterpret_cast<MemBlock*>(p)[-1].size, n + sizeof(MemBlock));
    EXPECT_EQ(total_size, n + sizeof(MemBlock));
    memFree(p);
    EXPECT_EQ(total_size, 0u);
#endif
}
