// The widget base without drawing: initial state, sizes and resize listeners, the child
// list rules with their standard-error lines, geometry, default handlers, focus and the
// collector's view of a tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gc/gc.h"
#include "menu/object.h"
#include "menu/sys.h"

namespace {

typedef _vec<2, float> v2;

// The result is held by nothing. Wrap it in kept or add it to a held parent before the next
// collection, or that collection frees it.
qiv::Object* make(float x = 0, float y = 0, float w = 10, float h = 10) {
    return new qiv::Object(v2(x, y), v2(w, h));
}

// Keeps what the tests build alive between their own collections.
class ObjectTest : public ::testing::Test {
protected:
    // Collects what earlier code left behind, so each test starts from a clean heap.
    void SetUp() override { gc::sys->collect(); }
    void TearDown() override {
        // The roots go first; a collection before that would still find the objects reachable.
        keep.clear();
        gc::sys->collect();
    }
    // Roots the object until TearDown and hands it back, so that it can wrap a make call.
    qiv::Object* kept(qiv::Object* o) {
        keep.emplace_back(o);
        return o;
    }
    std::vector<gc::GlobalPointer<qiv::Object>> keep;
};

// Plain pointers in list order, so that one comparison checks the members, their order and the
// absence of duplicates.
std::vector<qiv::Object*> childList(qiv::Object* o) {
    std::vector<qiv::Object*> r;
    for (const auto& c : o->children) r.push_back(c.get());
    return r;
}

// Takes a plain function pointer, so only a free function or a lambda without captures fits.
// Googletest allows one stderr capture at a time, so f must not start its own.
std::string stderrOf(void (*f)(qiv::Object*, qiv::Object*), qiv::Object* a, qiv::Object* b) {
    ::testing::internal::CaptureStderr();
    f(a, b);
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(ObjectTest, StartsInItsInitialState) {
    // Four different numbers, so that a swap of position and size or of x and y would show.
    qiv::Object* o = kept(make(3, 4, 5, 6));
    EXPECT_EQ(o->parent.get(), nullptr);
    EXPECT_TRUE(o->children.empty());
    EXPECT_TRUE(o->getVisible());
    EXPECT_EQ(o->childUnderMouse.get(), nullptr);
    EXPECT_EQ(o->getPos(), v2(3, 4));
    EXPECT_EQ(o->getSize(), v2(5, 6));
    EXPECT_EQ(o->getScale(), v2(1, 1));
    EXPECT_EQ(o->getBackgroundColor(), 0xff000000u);
    EXPECT_EQ(o->getTextureID(), 0);
    EXPECT_EQ(o->getFontColor(), 0xffffffffu);
    EXPECT_EQ(o->getBorderColor(), 0xffffffffu);
    EXPECT_EQ(o->getFontSize(), v2(1, 1));
    EXPECT_EQ(o->getTopmostPriority(), 0);
    EXPECT_FALSE(o->getAllowFocus());
    EXPECT_EQ(o->getText(), "");
    EXPECT_FALSE(o->getOccludesInput());
    EXPECT_TRUE(o->resizeListeners.empty());
    EXPECT_FALSE(o->getUseNinePatch());
    EXPECT_EQ(o->getNinePatchUVBorder(), 0.25f);
    EXPECT_EQ(o->getNinePatchBorder(), 1.0f);
    // The member pointers belong to the object itself.
    EXPECT_EQ(o->parent.owner, o);
    EXPECT_EQ(o->childUnderMouse.owner, o);
}

TEST_F(ObjectTest, SizesAreNeverNegative) {
    const float nan = std::nanf("");
    const struct {
        v2 in, out;
    } cases[] = {
        {v2(-1, 2), v2(0, 2)},  {v2(3, -4), v2(3, 0)},   {v2(-5, -6), v2(0, 0)},
        {v2(nan, 1), v2(0, 1)}, {v2(1, -nan), v2(1, 0)}, {v2(0, 0), v2(0, 0)},
    };
    for (const auto& c : cases) {
        qiv::Object* o = kept(new qiv::Object(v2(0, 0), c.in));
        EXPECT_EQ(o->getSize(), c.out) << c.in[0] << ", " << c.in[1];
        o->setSize(v2(7, 7));
        o->setSize(c.in);
        EXPECT_EQ(o->getSize(), c.out) << c.in[0] << ", " << c.in[1];
    }
}

// Negative and fractional values are used on purpose: apart from the size, nothing is clamped or
// rounded, so a priority of -3 and a border of -1.5 come back unchanged.
TEST_F(ObjectTest, SettersStoreWhatTheyAreGiven) {
    qiv::Object* o = kept(make());
    o->setPos(v2(-2, 3.5f));
    o->setScale(v2(12, 0.5f));
    o->setVisible(false);
    o->setBackgroundColor(0x11223344u);
    o->setFontColor(0x55667788u);
    o->setBorderColor(0x99aabbccu);
    o->setFontSize(v2(0.5f, 2));
    o->setTextureID(17);
    o->setTopmostPriority(-3);
    o->setAllowFocus(true);
    o->setText("two\nlines");
    o->setUseNinePatch(true);
    o->setNinePatchUVBorder(0.125f);
    o->setNinePatchBorder(-1.5f);
    o->setOccludesInput(true);
    EXPECT_EQ(o->getPos(), v2(-2, 3.5f));
    EXPECT_EQ(o->getScale(), v2(12, 0.5f));
    EXPECT_FALSE(o->getVisible());
    EXPECT_EQ(o->getBackgroundColor(), 0x11223344u);
    EXPECT_EQ(o->getFontColor(), 0x55667788u);
    EXPECT_EQ(o->getBorderColor(), 0x99aabbccu);
    EXPECT_EQ(o->getFontSize(), v2(0.5f, 2));
    EXPECT_EQ(o->getTextureID(), 17);
    EXPECT_EQ(o->getTopmostPriority(), -3);
    EXPECT_TRUE(o->getAllowFocus());
    EXPECT_EQ(o->getText(), "two\nlines");
    EXPECT_TRUE(o->getUseNinePatch());
    EXPECT_EQ(o->getNinePatchUVBorder(), 0.125f);
    EXPECT_EQ(o->getNinePatchBorder(), -1.5f);
    EXPECT_TRUE(o->getOccludesInput());
    // Only setSize does more than store; the others leave the size alone.
    EXPECT_EQ(o->getSize(), v2(10, 10));
}

// One log shared by all listeners and tests. It outlives a test, so it is cleared before each step
// that is checked.
std::vector<std::pair<int, qiv::Object*>> heard;

struct Listener : qiv::ResizeListener {
    explicit Listener(int id_) : id(id_) {}
    void callback_onResize(qiv::Object* resized) override { heard.emplace_back(id, resized); }
    int id;
};

TEST_F(ObjectTest, ResizeListenersHearRealChangesInOrder) {
    qiv::Object* o = kept(make(0, 0, 4, 5));
    Listener l1(1), l2(2), l3(3);
    // The same listener may be registered twice and is then told twice: the order here is 2, 1, 2.
    o->addResizeListener(&l2);
    o->addResizeListener(&l1);
    o->addResizeListener(&l2);
    heard.clear();

    // The size is already 4 x 5, so this is not a change.
    o->setSize(v2(4, 5));
    EXPECT_TRUE(heard.empty());

    o->setSize(v2(4, 6));
    typedef std::vector<std::pair<int, qiv::Object*>> Heard;
    EXPECT_EQ(heard, (Heard{{2, o}, {1, o}, {2, o}}));

    // Clamped to the current size: no change, nobody told.
    o->setSize(v2(4, 0));
    // The step to 4 x 0 was a real change and was logged, so the log is emptied before the clamped
    // call: -1 becomes 0, which equals the current height.
    heard.clear();
    o->setSize(v2(4, -1));
    EXPECT_TRUE(heard.empty());

    // Removing one not registered changes nothing; one removal takes the first one.
    o->removeResizeListener(&l3);
    // Of 2, 1, 2 the first entry goes, which leaves 1, 2.
    o->removeResizeListener(&l2);
    heard.clear();
    o->setSize(v2(1, 1));
    EXPECT_EQ(heard, (Heard{{1, o}, {2, o}}));
    o->removeResizeListener(&l2);
    o->removeResizeListener(&l1);
    heard.clear();
    o->setSize(v2(2, 2));
    EXPECT_TRUE(heard.empty());
}

// A listener that takes itself off while it is being told.
struct OneShot : qiv::ResizeListener {
    void callback_onResize(qiv::Object* resized) override {
        ++calls;
        // Changes the listener list while setSize is still working through it, so that walk has to
        // cope with the list shrinking under it.
        resized->removeResizeListener(this);
    }
    int calls = 0;
};

TEST_F(ObjectTest, AListenerMayRemoveItselfWhileNotified) {
    qiv::Object* o = kept(make());
    OneShot once;
    Listener after(7);
    // The listener that removes itself stands in front: a walk that simply moved on by position
    // after the removal would skip the one behind it.
    o->addResizeListener(&once);
    o->addResizeListener(&after);
    heard.clear();
    o->setSize(v2(1, 2));
    o->setSize(v2(3, 4));
    EXPECT_EQ(once.calls, 1);
    // One entry for each of the two size changes, so the second listener was not missed during the
    // first one.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ObjectTest, AddChildAppendsAtTheBackAndMoves) {
    qiv::Object* p = kept(make());
    qiv::Object* q = kept(make());
    qiv::Object* a = make();
    qiv::Object* b = make();
    qiv::Object* c = make();
    // From here on p's child list keeps a, b and c alive; they are not in keep.
    p->addChild(a);
    p->addChild(b);
    p->addChild(c);
    EXPECT_EQ(childList(p), (std::vector<qiv::Object*>{a, b, c}));
    EXPECT_EQ(a->parent.get(), p);
    EXPECT_EQ(p->indexOfChild(a), 0);
    EXPECT_EQ(p->indexOfChild(c), 2);
    EXPECT_EQ(p->indexOfChild(q), -1);
    for (const auto& e : p->children) EXPECT_EQ(e.owner, p);

    // A child of the same parent goes to the back.
    p->addChild(a);
    EXPECT_EQ(childList(p), (std::vector<qiv::Object*>{b, c, a}));

    // A child of another parent leaves it.
    ::testing::internal::CaptureStderr();
    // The move detaches c from p on the way. The empty stderr shows that p did know c, since an
    // unlink that does not find the child prints a line.
    q->addChild(c);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(childList(p), (std::vector<qiv::Object*>{b, a}));
    EXPECT_EQ(childList(q), (std::vector<qiv::Object*>{c}));
    EXPECT_EQ(c->parent.get(), q);
    EXPECT_EQ(p->indexOfChild(c), -1);
    EXPECT_EQ(q->indexOfChild(c), 0);
}

// Lookups by position remember where they ended; whatever changes the list in between,
// each one gives the child at that position, as a walk from the front would.
TEST_F(ObjectTest, LookupsByPositionFollowEveryChangeOfTheList) {
    qiv::Object* p = kept(make());
    std::vector<qiv::Object*> made;
    for (int i = 0; i < 8; ++i) {
        made.push_back(make());
        p->addChild(made.back());
    }
    auto check = [&](const char* after) {
        const std::vector<qiv::Object*> now = childList(p);
        ASSERT_EQ(p->children.size(), now.size()) << after;
        // First around the middle, where the lookup before the change ended; then forwards,
        // backwards, and jumps to both ends and back into the middle.
        const size_t mid = now.size() / 2;
        std::vector<size_t> order = {mid, mid - 1, mid + 1, mid};
        for (size_t i = 0; i < now.size(); ++i) order.push_back(i);
        for (size_t i = now.size(); i-- > 0;) order.push_back(i);
        for (size_t i = 0; i < now.size(); ++i)
            order.push_back(i % 2 ? now.size() - 1 - i / 2 : i / 2);
        for (size_t i : order)
            ASSERT_EQ(p->children.at(i).get(), now[i]) << after << ", position " << i;
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"appending", [&] { p->addChild(make()); }},
        {"moving the child at the last lookup's place to the back",
         [&] { p->addChild(p->children.at(3).get()); }},
        {"taking out the child at the last lookup's place",
         [&] { p->children.at(2).get()->unlinkFromParent(); }},
        {"bringing a child to the front", [&] { qiv::g_menuSys.setTopmost(p->children.at(5).get()); }},
        {"reversing", [&] { p->children.reverse(); }},
        {"taking out the front child", [&] { p->children.front().get()->unlinkFromParent(); }},
        {"taking out the back child", [&] { p->children.back().get()->unlinkFromParent(); }},
    };
    check("building");
    for (const Change& c : changes) {
        p->children.at(3);
        c.apply();
        check(c.name);
    }
}

// Taking children out one after another costs the same a child however many siblings
// they have: per child, unlinking all of 8,000 costs about what unlinking all of 500
// does, where a walk of the siblings would make it about 16 times as much. The least of
// several turns of each, taken in alternation, keeps the machine's load out.
TEST_F(ObjectTest, UnlinkingAChildWalksNoneOfItsSiblings) {
    auto secondsAChild = [this](int n, bool fromTheBack) {
        qiv::Object* p = make();
        keep.emplace_back(p);
        std::vector<qiv::Object*> kids;
        for (int i = 0; i < n; ++i) {
            kids.push_back(make());
            p->addChild(kids.back());
        }
        if (fromTheBack) std::reverse(kids.begin(), kids.end());
        const auto start = std::chrono::steady_clock::now();
        for (qiv::Object* k : kids) k->unlinkFromParent();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(p->children.empty());
        keep.clear();
        gc::sys->collect();
        return took.count() / n;
    };
    for (bool fromTheBack : {false, true}) {
        double fewest = 1e9, most = 1e9;
        for (int turn = 0; turn < 5; ++turn) {
            fewest = std::min(fewest, secondsAChild(500, fromTheBack));
            most = std::min(most, secondsAChild(8000, fromTheBack));
        }
        EXPECT_LT(most / fewest, 4.0) << (fromTheBack ? "from the back" : "from the front");
    }
}

TEST_F(ObjectTest, UnlinkOfADetachedObjectDoesNothingAndSaysNothing) {
    qiv::Object* o = kept(make());
    ::testing::internal::CaptureStderr();
    o->unlinkFromParent();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(o->parent.get(), nullptr);
}

TEST_F(ObjectTest, UnlinkDetachesAndSaysSoWhenTheParentDidNotKnowTheChild) {
    qiv::Object* p = kept(make());
    // a is kept because it ends up without a parent, while b stays in p's list and needs no root
    // of its own.
    qiv::Object* a = kept(make());
    qiv::Object* b = make();
    p->addChild(a);
    p->addChild(b);

    ::testing::internal::CaptureStderr();
    a->unlinkFromParent();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(a->parent.get(), nullptr);
    EXPECT_EQ(childList(p), (std::vector<qiv::Object*>{b}));

    // A parent link without the list entry: the inconsistency is reported, and the
    // object ends detached all the same.
    a->parent = p;
    ::testing::internal::CaptureStderr();
    // p's list has only b, so the search for a fails. The link is cleared all the same and b's
    // entry is not touched.
    a->unlinkFromParent();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tried to unlik a child when it wasn't a part of its parent to begin with\n");
    EXPECT_EQ(a->parent.get(), nullptr);
    EXPECT_EQ(childList(p), (std::vector<qiv::Object*>{b}));
}

bool added = false;
void addChildTo(qiv::Object* parent, qiv::Object* child) { added = parent->addChild(child); }

TEST_F(ObjectTest, AnObjectIsNeverPutUnderItself) {
    qiv::Object* top = kept(make());
    qiv::Object* mid = make();
    qiv::Object* leaf = make();
    top->addChild(mid);
    mid->addChild(leaf);
    const std::string line = "tried to make an object a child of itself or of its own descendant\n";

    const struct {
        qiv::Object* parent;
        qiv::Object* child;
    } cases[] = {{top, top}, {mid, mid}, {leaf, top}, {leaf, mid}, {mid, top}};
    for (const auto& c : cases) {
        added = true;
        EXPECT_EQ(stderrOf(addChildTo, c.parent, c.child), line);
        EXPECT_FALSE(added) << "the refusal is told to the caller";
        EXPECT_EQ(top->parent.get(), nullptr);
        EXPECT_EQ(childList(top), (std::vector<qiv::Object*>{mid}));
        EXPECT_EQ(mid->parent.get(), top);
        EXPECT_EQ(childList(mid), (std::vector<qiv::Object*>{leaf}));
        EXPECT_EQ(leaf->parent.get(), mid);
        EXPECT_TRUE(leaf->children.empty());
    }
    // The walks up end.
    EXPECT_EQ(leaf->getRelPos(nullptr), v2(0, 0));
    // A move that makes no cycle is told as done.
    qiv::Object* other = kept(make());
    EXPECT_EQ(stderrOf(addChildTo, other, leaf), "");
    EXPECT_TRUE(added);
    EXPECT_EQ(leaf->parent.get(), other);
}

TEST_F(ObjectTest, AddChildOfNullStops) {
    qiv::Object* o = kept(make());
    // The death test runs the call in a child process, so the abort does not end this one. It
    // needs a build with assertions enabled; with NDEBUG defined the assert would vanish.
    EXPECT_DEATH(o->addChild(nullptr), "Assertion `add' failed");
}

TEST_F(ObjectTest, RelativePositionsWalkUpTheParents) {
    qiv::Object* top = kept(make(100, 200));
    top->setScale(v2(10, 20));
    qiv::Object* mid = make(2, 3);
    mid->setScale(v2(2, 4));
    qiv::Object* leaf = make(1, 1);
    top->addChild(mid);
    mid->addChild(leaf);

    EXPECT_EQ(leaf->getRelPos(mid), v2(1, 1));
    // Each step multiplies by the parent's scale and adds the parent's position: (1, 1) becomes (1
    // * 2 + 2, 1 * 4 + 3) = (4, 7). The ancestor's own position and scale are left out.
    EXPECT_EQ(leaf->getRelPos(top), v2(1 * 2 + 2, 1 * 4 + 3));
    // With null the walk includes top as well: (4, 7) becomes (4 * 10 + 100, 7 * 20 + 200) = (140,
    // 340).
    EXPECT_EQ(leaf->getRelPos(nullptr), v2((1 * 2 + 2) * 10 + 100, (1 * 4 + 3) * 20 + 200));
    EXPECT_EQ(mid->getRelPos(nullptr), v2(2 * 10 + 100, 3 * 20 + 200));
    // An "ancestor" off the chain: the walk goes to the top.
    qiv::Object* stranger = kept(make());
    // The walk ends only at the given ancestor or at the top, so a wrong ancestor gives the same
    // result as null, without an error.
    EXPECT_EQ(leaf->getRelPos(stranger), leaf->getRelPos(nullptr));
    EXPECT_EQ(top->getRelPos(nullptr), v2(100, 200));
}

// The first four elements are the scale part and the last two the translation, as the calls below
// show. The comparison allows a rounding error of a few units in the last place.
void expectMat(const _mat<2, 3, float>& m, float a, float b, float c, float d, float e, float f) {
    const float want[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m.data()[i], want[i]) << "element " << i;
}

TEST_F(ObjectTest, TransformsComposeUpAndDownTheTree) {
    qiv::Object* top = kept(make(100, 200));
    top->setScale(v2(10, 20));
    qiv::Object* mid = make(2, 3);
    mid->setScale(v2(2, 4));
    qiv::Object* leaf = make(1, 1);
    leaf->setScale(v2(0.5f, 0.25f));
    top->addChild(mid);
    mid->addChild(leaf);

    expectMat(mid->getTransform(), 2, 0, 0, 4, 2, 3);
    // The inverse of X = 2x + 2 and Y = 4y + 3: x = 0.5X - 1 and y = 0.25Y - 0.75.
    expectMat(mid->getInvTransform(), 0.5f, 0, 0, 0.25f, -1, -0.75f);
    // A plain object does not shift or scale its children beyond its own transform, so the child
    // transform and its inverse are the identity.
    expectMat(mid->getChildTransform(), 1, 0, 0, 1, 0, 0);
    expectMat(mid->getInvChildTransform(), 1, 0, 0, 1, 0, 0);

    // Up to and including the ancestor's own transform: the ancestor's parent's space.
    const v2 p(4, 8);
    const v2 inMid(p[0] * 0.5f + 1, p[1] * 0.25f + 1);
    const v2 inTop(inMid[0] * 2 + 2, inMid[1] * 4 + 3);
    const v2 above(inTop[0] * 10 + 100, inTop[1] * 20 + 200);
    // Unlike getRelPos, which stops short of the ancestor's own transform, getRelBasis(mid)
    // applies mid's too and so lands in top's space. With leaf as its own ancestor, just leaf's
    // transform applies.
    EXPECT_EQ(mat23apply(leaf->getRelBasis(mid), p), inTop);
    EXPECT_EQ(mat23apply(leaf->getRelBasis(top), p), above);
    EXPECT_EQ(mat23apply(leaf->getRelBasis(nullptr), p), above);
    EXPECT_EQ(mat23apply(leaf->getRelBasis(leaf), p), inMid);
    EXPECT_EQ(mat23apply(top->getRelBasis(nullptr), v2(1, 1)), v2(110, 220));

    // The inverse takes the points back.
    EXPECT_EQ(mat23apply(leaf->getRelInvBasis(top), above), p);
    EXPECT_EQ(mat23apply(leaf->getRelInvBasis(mid), inTop), p);
    EXPECT_EQ(mat23apply(leaf->getRelInvBasis(leaf), inMid), p);
}

TEST_F(ObjectTest, TransformsOfAChainDeeperThanTheCallStack) {
    // 100,000 levels, each one cell right and half a cell down of its parent, at scale 1:
    // walks up that recursed once a level would overflow the call stack.
    const int depth = 100000;
    qiv::Object* top = kept(make(0, 0));
    qiv::Object* leaf = top;
    for (int i = 0; i < depth; ++i) {
        qiv::Object* o = make(1, 0.5f);
        leaf->addChild(o);
        leaf = o;
    }
    const v2 up(depth, depth * 0.5f);
    EXPECT_EQ(leaf->getRelPos(nullptr), up);
    EXPECT_EQ(mat23apply(leaf->getRelBasis(nullptr), v2(0, 0)), up);
    EXPECT_EQ(mat23apply(leaf->getRelInvBasis(nullptr), up), v2(0, 0));
    EXPECT_EQ(mat23apply(leaf->getRelBasis(top), v2(2, 2)), up + v2(2, 2));
}

TEST_F(ObjectTest, DefaultHandlers) {
    qiv::Object* o = kept(make());
    const v2 p(1, 1);
    // A sample of event values: no bit, single bits, and 511 with the nine lowest bits all set.
    // The answer does not depend on them.
    for (qiv::MouseEvent e : {0u, 1u, 8u, 64u, 511u}) {
        EXPECT_EQ(o->preMouseEvent(e, p), 0);
        EXPECT_EQ(o->mouseEvent(e, p), 0);
    }
    EXPECT_FALSE(o->doKeyPress('a'));
    o->setVisible(false);
    // Being hidden shows in preMouseEvent alone, which turns from 0 to 1; mouseEvent still answers
    // 0.
    EXPECT_EQ(o->preMouseEvent(1u, p), 1);
    EXPECT_EQ(o->mouseEvent(1u, p), 0);
    // Drawing an invisible object needs no context: nothing is drawn.
    EXPECT_FALSE(o->display());
    o->postDisplay();
}

// Records focus and blur as letters in one string, so the order of the calls can be checked as
// well as their number.
struct Focusable : qiv::Object {
    Focusable() : qiv::Object(v2(0, 0), v2(1, 1)) {}
    void onFocus() override { log.push_back('f'); }
    void onBlur() override { log.push_back('b'); }
    std::string log;
};

TEST_F(ObjectTest, FocusGoesThroughTheMenuSystem) {
    Focusable* a = new Focusable;
    Focusable* b = new Focusable;
    kept(a);
    kept(b);
    a->setFocus();
    EXPECT_EQ(a->log, "f");
    b->setFocus();
    EXPECT_EQ(a->log, "fb");
    EXPECT_EQ(b->log, "f");
    // Losing the focus clears it whoever holds it.
    a->loseFocus();
    EXPECT_EQ(a->log, "fb");
    EXPECT_EQ(b->log, "fb");
    a->setFocus();
    // Focusing the holder again is not skipped: it is blurred and then focused, so "fbf" grows by
    // "bf" to "fbfbf".
    a->setFocus();
    EXPECT_EQ(a->log, "fbfbf");
    a->loseFocus();
    EXPECT_EQ(a->log, "fbfbfb");
}

TEST_F(ObjectTest, AbsolutePositionsAreInTheRootsCells) {
    // Needed first: the root exists only between init and shutdown, and the absolute positions
    // below are measured from it.
    qiv::menuSys->init();
    qiv::Object* root = qiv::menuSys->getRoot();
    ASSERT_NE(root, nullptr);
    qiv::Object* a = make(2, 3);
    a->setScale(v2(2, 2));
    qiv::Object* b = make(1, 1);
    root->addChild(a);
    a->addChild(b);
    EXPECT_EQ(b->getRoot(), root);
    // b's position times a's scale plus a's position: (1 * 2 + 2, 1 * 2 + 3) = (4, 5).
    EXPECT_EQ(b->getAbsPos(), v2(4, 5));
    EXPECT_EQ(a->getAbsPos(), v2(2, 3));
    // Whatever tree an object is in, its root is the menu system's.
    qiv::Object* loose = kept(make(7, 8));
    EXPECT_EQ(loose->getRoot(), root);
    // The root is not among its parents, so the walk ends at the object itself and gives its own
    // position.
    EXPECT_EQ(loose->getAbsPos(), v2(7, 8));
    qiv::menuSys->shutdown();
    // The object is kept and outlives the menu system's root, so after the shutdown getRoot has to
    // answer null.
    EXPECT_EQ(loose->getRoot(), nullptr);
}

// Number of Counted objects in existence, raised by the constructor and lowered by the destructor,
// so it shows exactly what a collection freed.
int alive = 0;

struct Counted : qiv::Object {
    Counted() : qiv::Object(v2(0, 0), v2(1, 1)) { ++alive; }
    ~Counted() override { --alive; }
};

TEST_F(ObjectTest, ASubtreeLivesWhileAnyOfItIsReachable) {
    alive = 0;
    // Nothing roots these four yet, so no collection may run until the first GlobalPointer below
    // is in place.
    Counted* top = new Counted;
    Counted* mid = new Counted;
    Counted* leaf = new Counted;
    Counted* other = new Counted;
    top->addChild(mid);
    mid->addChild(leaf);
    top->addChild(other);

    // A root on the leaf keeps the whole tree: children hold parents.
    {
        // The leaf reaches mid and top through the parent links, and top's child list then reaches
        // other, so all 4 stay.
        gc::GlobalPointer<qiv::Object> hold(leaf);
        gc::sys->collect();
        EXPECT_EQ(alive, 4);
    }
    // The root on the leaf ended with its block; this one takes over before the next collection.
    gc::GlobalPointer<qiv::Object> hold(top);
    gc::sys->collect();
    EXPECT_EQ(alive, 4);

    // Detaching cuts a subtree off; nothing else reaches it, so it goes as one.
    mid->unlinkFromParent();
    // Unlinking frees nothing by itself. mid and leaf still refer to each other, and as neither
    // can be reached from a root, the collection below takes both: 4 becomes 2.
    EXPECT_EQ(alive, 4);
    gc::sys->collect();
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(childList(top), (std::vector<qiv::Object*>{other}));

    // Detached but held: it survives.
    gc::GlobalPointer<qiv::Object> holdOther(other);
    other->unlinkFromParent();
    // Drops the last root on top. other no longer links to it, so top is freed and other alone
    // remains.
    hold = nullptr;
    gc::sys->collect();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(other->parent.get(), nullptr);
    holdOther = nullptr;
    gc::sys->collect();
    EXPECT_EQ(alive, 0);
}

}  // namespace
