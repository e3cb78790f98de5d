// The holder creates its object on first use, whatever the order of static
// initialisation, and its own constructor keeps an object made earlier.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "base/cvar.h"
#include "math/singleton.h"
#include "singleton_units.h"

int Counted::made = 0;

// Within one unit static objects are initialised in order of definition, so `early`
// certainly uses `holderHere` before the holder's own constructor has run.
extern Singleton<Counted> holderHere;
namespace {
struct Early {
    Early() {
        holderHere.validate();
        holderHere.instance->value = 42;
        seenBeforeHolder = holderHere.instance;
    }
    Counted* seenBeforeHolder;
} early;
}  // namespace
Singleton<Counted> holderHere;

TEST(MathSingleton, ObjectMadeBeforeTheHolderIsKept) {
    ASSERT_NE(early.seenBeforeHolder, nullptr);
    EXPECT_EQ(holderHere.instance, early.seenBeforeHolder);
    EXPECT_EQ(holderHere.instance->value, 42);
}

TEST(MathSingleton, TwoValidatesMakeOneObject) {
    Singleton<Counted> h;
    int before = Counted::made;
    h.validate();
    Counted* first = h.instance;
    h.validate();
    EXPECT_EQ(h.instance, first);
    EXPECT_EQ(Counted::made, before + 1);
}

TEST(MathSingleton, FreshHolderIsEmptyUntilFirstUse) {
    Singleton<Counted> h;
    EXPECT_EQ(h.stamp, nullptr);
    EXPECT_EQ(h.instance, nullptr);
    h.validate();
    EXPECT_NE(h.stamp, nullptr);
    EXPECT_NE(h.instance, nullptr);
}

// At process exit a later destructor may still validate a holder that is gone; the
// holder's storage must then read empty, not name the deleted object.
TEST(MathSingleton, DestroyedHolderReadsEmpty) {
    alignas(Singleton<Counted>) unsigned char storage[sizeof(Singleton<Counted>)];
    auto* h = new (storage) Singleton<Counted>();
    h->validate();
    const void* stampAt = &h->stamp;
    const void* instanceAt = &h->instance;
    h->~Singleton();
    const char* stamp = reinterpret_cast<const char*>(1);
    Counted* instance = reinterpret_cast<Counted*>(1);
    std::memcpy(&stamp, stampAt, sizeof stamp);
    std::memcpy(&instance, instanceAt, sizeof instance);
    EXPECT_EQ(stamp, nullptr);
    EXPECT_EQ(instance, nullptr);
}

TEST(MathSingleton, OtherUnitsShareOneObject) {
    // The other unit registered during its static initialisation, in whichever order the
    // two units ran; both see one object.
    EXPECT_EQ(otherUnitSaw(), holderOther.instance);
    EXPECT_EQ(holderOther.instance->value, 7);
}

TEST(MathSingleton, CvarOfAnotherUnitIsInTheRegistry) {
    cvarSys.validate();
    EXPECT_NE(cvarSys.instance->matchString("singletonTestVar"), nullptr);
    EXPECT_NE(cvarSys.instance->matchString("listcmds"), nullptr);
}
