// The collector: ring operations, what a collection keeps and deletes, pointer ownership
// and copies, and safety at the edges (destructors during the sweep, process exit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "gc/gc.h"
#include "alloc_count.h"
#include "rtti_count.h"

namespace {

// Never destroyed: the menu system collects once more at exit, after this unit's statics
// are gone, and the destructors below must still have somewhere to write.
std::vector<int>& deleted = *new std::vector<int>;
int live = 0;

struct Node : gc::Object {
    explicit Node(int id_) : id(id_), a(createPtr<Node>(nullptr)), b(createPtr<Node>(nullptr)) {
        ++live;
    }
    ~Node() override {
        deleted.push_back(id);
        --live;
    }
    int id;
    gc::Pointer<Node> a;
    gc::Pointer<Node> b;
};

// Collectable but not a Node.
struct Other : gc::Object {};

struct Holder : gc::Object {
    std::list<gc::Pointer<Node>> kids;
    void add(Node* n) { kids.push_back(createPtr<Node>(n)); }
};

gc::GarbageCollectSystem& collector() {
    gc::sys.validate();
    return *gc::sys.instance;
}

class Collector : public ::testing::Test {
protected:
    void SetUp() override {
        collector().collect();
        deleted.clear();
        ASSERT_EQ(live, 0);
        baseObjects = collector().objects.size();
        baseRoots = collector().roots.size();
    }
    void TearDown() override { collector().collect(); }

    int objects() { return collector().objects.size() - baseObjects; }
    int roots() { return collector().roots.size() - baseRoots; }

    int baseObjects = 0;
    int baseRoots = 0;
};

typedef std::vector<int> Ids;

TEST(Ring, NewNodeIsRingOfOneAndAttachAppendsAtTail) {
    gc::Link head, x, y, z;
    EXPECT_EQ(x.next, &x);
    EXPECT_EQ(x.prev, &x);
    EXPECT_EQ(head.size(), 0);

    x.attach(&head);
    y.attach(&head);
    z.attach(&head);
    EXPECT_EQ(head.size(), 3);
    EXPECT_EQ(x.size(), 3);  // the other nodes of its ring, the head among them
    EXPECT_EQ(head.next, &x);
    EXPECT_EQ(x.next, &y);
    EXPECT_EQ(y.next, &z);
    EXPECT_EQ(z.next, &head);
    EXPECT_EQ(head.prev, &z);
    EXPECT_EQ(z.prev, &y);
    EXPECT_EQ(y.prev, &x);
    EXPECT_EQ(x.prev, &head);
}

TEST(Ring, AttachMovesBetweenRingsAndDetachLeavesARingOfOne) {
    gc::Link h1, h2, x, y, z;
    x.attach(&h1);
    y.attach(&h1);
    z.attach(&h1);

    y.attach(&h2);
    EXPECT_EQ(h1.size(), 2);
    EXPECT_EQ(h2.size(), 1);
    EXPECT_EQ(x.next, &z);
    EXPECT_EQ(z.prev, &x);
    EXPECT_EQ(h2.next, &y);
    EXPECT_EQ(y.next, &h2);

    EXPECT_EQ(x.detach(), &x);
    EXPECT_EQ(x.next, &x);
    EXPECT_EQ(x.prev, &x);
    EXPECT_EQ(h1.size(), 1);
    EXPECT_EQ(h1.next, &z);
    EXPECT_EQ(z.next, &h1);

    // Detaching a ring of one changes nothing.
    EXPECT_EQ(x.detach(), &x);
    EXPECT_EQ(x.size(), 0);
}

TEST(Ring, DestructorLeavesTheRing) {
    gc::Link head, x;
    x.attach(&head);
    {
        gc::Link w;
        w.attach(&head);
        EXPECT_EQ(head.size(), 2);
    }
    EXPECT_EQ(head.size(), 1);
    EXPECT_EQ(head.next, &x);
    EXPECT_EQ(head.prev, &x);
    EXPECT_EQ(x.next, &head);
}

TEST_F(Collector, ObjectsStandInConstructionOrder) {
    Node* n1 = new Node(1);
    Node* n2 = new Node(2);
    Node* n3 = new Node(3);
    EXPECT_EQ(objects(), 3);
    gc::Link* tail = collector().objects.prev;
    EXPECT_EQ(tail, n3);
    EXPECT_EQ(tail->prev, n2);
    EXPECT_EQ(tail->prev->prev, n1);
}

TEST_F(Collector, WithoutRootsEverythingGoesOldestFirst) {
    Node* n1 = new Node(1);
    Node* n2 = new Node(2);
    Node* n3 = new Node(3);
    n3->a = n1;  // links from younger to older do not change the order
    n1->a = n2;
    EXPECT_EQ(live, 3);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1, 2, 3}));
    EXPECT_EQ(objects(), 0);
}

TEST_F(Collector, NullRootsKeepNothing) {
    gc::GlobalPointer<Node> r1;
    gc::GlobalPointer<Node> r2 = collector().createPtr<Node>(nullptr);
    EXPECT_EQ(roots(), 2);
    new Node(1);
    new Node(2);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1, 2}));
}

TEST_F(Collector, RootKeepsEverythingItsChainsReach) {
    gc::GlobalPointer<Node> root = collector().createPtr<Node>(new Node(1));
    Node* n2 = new Node(2);
    Node* n3 = new Node(3);
    new Node(4);
    root->a = n2;
    n2->b = n3;

    collector().collect();
    EXPECT_EQ(deleted, (Ids{4}));

    // Cutting a link drops everything below it at the next collection, not before.
    root->a = nullptr;
    EXPECT_EQ(live, 3);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{4, 2, 3}));

    root = nullptr;
    collector().collect();
    EXPECT_EQ(deleted, (Ids{4, 2, 3, 1}));
    EXPECT_EQ(live, 0);
}

TEST_F(Collector, UnreachableCycleGoesReachableCycleStays) {
    Node* n1 = new Node(1);
    Node* n2 = new Node(2);
    n1->a = n2;
    n2->a = n1;
    Node* n3 = new Node(3);
    Node* n4 = new Node(4);
    n3->a = n4;
    n4->a = n3;
    gc::GlobalPointer<Node> root(n4);

    collector().collect();
    EXPECT_EQ(deleted, (Ids{1, 2}));
    EXPECT_EQ(n3->a.get(), n4);
    EXPECT_EQ(n4->a.get(), n3);
}

TEST_F(Collector, ObjectsMadeBetweenCollectionsLiveUntilTheNext) {
    gc::GlobalPointer<Node> root(new Node(1));
    collector().collect();
    Node* late = new Node(2);
    Node* linked = new Node(3);
    late->a = linked;
    // Nothing reaches them, and nothing deletes them until a collection runs.
    EXPECT_EQ(live, 3);
    EXPECT_EQ(late->a.get(), linked);
    EXPECT_TRUE(deleted.empty());

    // One made before the collection and linked in time survives it.
    Node* kept = new Node(4);
    root->a = kept;
    collector().collect();
    EXPECT_EQ(deleted, (Ids{2, 3}));
    EXPECT_EQ(root->a.get(), kept);
}

TEST_F(Collector, SeveralPathsMarkAnObjectOnce) {
    Holder* owner = new Holder;
    Node* x = new Node(1);
    owner->add(x);
    owner->add(x);
    owner->add(nullptr);
    std::vector<gc::Object*> found;
    x->mark = false;
    collector().markPtrList(&owner->pointers, &found);
    EXPECT_EQ(found, (std::vector<gc::Object*>{x}));
    EXPECT_TRUE(x->mark);
    collector().markPtrList(&owner->pointers, &found);
    EXPECT_EQ(found.size(), 1u);

    // A diamond closed into a cycle: every node kept, none deleted twice.
    gc::GlobalPointer<Holder> root(owner);
    Node* n2 = new Node(2);
    Node* n3 = new Node(3);
    Node* n4 = new Node(4);
    x->a = n2;
    x->b = n3;
    n2->a = n4;
    n3->a = n4;
    n4->a = x;
    collector().collect();
    collector().collect();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(live, 4);
}

TEST_F(Collector, CollectingTwiceDeletesNothingTheSecondTime) {
    gc::GlobalPointer<Node> root(new Node(1));
    root->a = new Node(2);
    new Node(3);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{3}));
    collector().collect();
    EXPECT_EQ(deleted, (Ids{3}));
    EXPECT_EQ(objects(), 2);
}

TEST_F(Collector, AssignmentCopiesOnlyTheTarget) {
    Node* n1 = new Node(1);
    Node* n2 = new Node(2);
    Node* n3 = new Node(3);
    gc::GlobalPointer<Node> root(n3);
    n1->a = n2;
    n3->b = n1->a;
    EXPECT_EQ(n3->b.owner, n3);
    EXPECT_EQ(n3->b.get(), n2);
    EXPECT_EQ(n3->pointers.size(), 2);
    EXPECT_EQ(n1->pointers.size(), 2);

    // From a root into a member: the member stays its owner's.
    gc::GlobalPointer<Node> other(n1);
    const int rootsBefore = roots();
    n3->a = other;
    EXPECT_EQ(n3->a.owner, n3);
    EXPECT_EQ(n3->a.get(), n1);
    EXPECT_EQ(roots(), rootsBefore);
    other = nullptr;

    // From a member into a root: still a root.
    gc::GlobalPointer<Node> r2;
    EXPECT_EQ(roots(), rootsBefore + 1);
    r2 = n3->a;
    EXPECT_EQ(r2.owner, nullptr);
    EXPECT_EQ(roots(), rootsBefore + 1);
    r2 = nullptr;

    // n1 and n2 stay through n3's members only.
    collector().collect();
    EXPECT_TRUE(deleted.empty());
    n3->a = nullptr;
    n3->b = nullptr;
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1, 2}));
}

TEST_F(Collector, CopyOfARootIsAnotherRoot) {
    gc::GlobalPointer<Node> r1(new Node(1));
    EXPECT_EQ(roots(), 1);
    {
        gc::GlobalPointer<Node> r2(r1);
        EXPECT_EQ(roots(), 2);
        EXPECT_EQ(r2.owner, nullptr);
        r1 = nullptr;
        collector().collect();
        EXPECT_TRUE(deleted.empty());
    }
    EXPECT_EQ(roots(), 1);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1}));
}

TEST_F(Collector, CopyOfAMemberBelongsToTheSameOwner) {
    Node* n1 = new Node(1);
    Node* n2 = new Node(2);
    n1->a = n2;
    gc::GlobalPointer<Node> root(n1);
    {
        gc::Pointer<Node> copy(n1->a);
        EXPECT_EQ(copy.owner, n1);
        EXPECT_EQ(n1->pointers.size(), 3);
        n1->a = nullptr;
        // The copy is one of n1's members now and keeps n2.
        collector().collect();
        EXPECT_TRUE(deleted.empty());
    }
    EXPECT_EQ(n1->pointers.size(), 2);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{2}));
}

TEST_F(Collector, ADestroyedPointerLeavesItsRingAtOnce) {
    Holder* h = new Holder;
    gc::GlobalPointer<Holder> root(h);
    Node* n1 = new Node(1);
    Node* n2 = new Node(2);
    h->add(n1);
    h->add(n2);
    EXPECT_EQ(h->pointers.size(), 2);
    h->kids.pop_front();
    EXPECT_EQ(h->pointers.size(), 1);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1}));

    // An owner deleted by the sweep takes its pointers with it; the survivor it pointed
    // at is unaffected by later collections.
    Holder* doomed = new Holder;
    doomed->add(n2);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1}));
    EXPECT_EQ(objects(), 2);  // h and n2
    h->kids.clear();
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1, 2}));
}

TEST_F(Collector, ReadingChecksTheTypeMarkingDoesNot) {
    Other* o = new Other;
    gc::GlobalPointer<gc::Object> any(o);
    gc::GlobalPointer<Node> typed;
    typed = any;
    EXPECT_EQ(typed.target, o);
    EXPECT_EQ(typed.get(), nullptr);
    EXPECT_FALSE(typed);
    any = nullptr;
    // The target keeps the object, whatever the pointer's type.
    collector().collect();
    EXPECT_EQ(objects(), 1);
    typed = nullptr;
    collector().collect();
    EXPECT_EQ(objects(), 0);
}

TEST_F(Collector, PointersCompareByTarget) {
    Node* n = new Node(1);
    gc::GlobalPointer<Node> p1(n);
    gc::GlobalPointer<Node> p2(n);
    gc::GlobalPointer<Node> p3;
    EXPECT_TRUE(p1 == p2);
    EXPECT_TRUE(p1 == n);
    EXPECT_FALSE(p1 == p3);
    EXPECT_TRUE(p3 == nullptr);
    EXPECT_EQ(p1->id, 1);
    EXPECT_EQ((*p2).id, 1);
}

TEST_F(Collector, DeepChainsNeitherMarkNorSweepRecursively) {
    const int n = 200000;
    gc::GlobalPointer<Node> root(new Node(0));
    Node* last = root;
    for (int i = 1; i < n; ++i) {
        Node* next = new Node(i);
        last->a = next;
        last = next;
    }
    collector().collect();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(live, n);
    root = nullptr;
    collector().collect();
    EXPECT_EQ(live, 0);
    ASSERT_EQ(static_cast<int>(deleted.size()), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(deleted[i], i);
}

// What every frame's collection costs beyond its walk: the rings' nodes are checked by
// their kind, not looked up by type, and the marking batches are kept from the last
// collection, so a world that has not grown is collected without allocating.
TEST_F(Collector, ACollectionLooksUpNoTypeAndAWorldThatDidNotGrowAllocatesNothing) {
    const int n = 2000;
    std::vector<Node*> kept;
    gc::GlobalPointer<Node> root(new Node(0));
    kept.push_back(root);
    // A binary tree, so that the batches grow wide.
    for (int i = 1; i < n; ++i) {
        Node* node = new Node(i);
        Node* up = kept[(i - 1) / 2];
        if (i % 2)
            up->a = node;
        else
            up->b = node;
        kept.push_back(node);
    }
    for (int i = 0; i < 500; ++i) {
        Node* junk = new Node(n + i);
        junk->a = kept[i];
        junk->b = junk;
    }
    EXPECT_EQ(zt::dynamicCastsDuring([] { collector().collect(); }), 0);
    EXPECT_EQ(live, n);
    // One object more of garbage, so that the next collection has something to free and
    // runs: the world has changed, not grown.
    new Node(n + 500);
    EXPECT_EQ(zt::newCallsDuring([] { collector().collect(); }), 0);
    EXPECT_EQ(live, n);
    EXPECT_EQ(deleted.back(), n + 500);
    // The counters do count: reading a typed pointer is a checked downcast.
    EXPECT_EQ(zt::dynamicCastsDuring([&] { EXPECT_EQ(root->a->id, 1); }), 2);
    EXPECT_EQ(zt::newCallsDuring([&] { kept.reserve(kept.capacity() + 1); }), 1);
}

Node* spawned = nullptr;

// Breaks the rule that sweep destructors make no collectable objects.
struct Spawner : gc::Object {
    ~Spawner() override { spawned = new Node(99); }
};

TEST_F(Collector, AnObjectMadeDuringTheSweepWaitsForTheNextCollection) {
    new Node(1);
    new Spawner;
    new Node(2);
    spawned = nullptr;
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1, 2}));
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(live, 1);
    collector().collect();
    EXPECT_EQ(deleted, (Ids{1, 2, 99}));
}

// A collection asked for from inside the sweep.
struct Recollector : gc::Object {
    ~Recollector() override { collector().collect(); }
};

TEST_F(Collector, ACollectionFromADestructorDoesNothing) {
    gc::GlobalPointer<Node> root(new Node(1));
    new Recollector;
    new Node(2);
    Node* n3 = new Node(3);
    n3->a = root;
    collector().collect();
    EXPECT_EQ(deleted, (Ids{2, 3}));
    EXPECT_EQ(live, 1);
    EXPECT_EQ(objects(), 1);
}

// A root held by a collectable object's C++ side, not one of its member pointers.
struct RootHolder : gc::Object {
    explicit RootHolder(Node* n) : keep(n) {}
    gc::GlobalPointer<Node> keep;
};

// A collection that could free nothing is skipped: it would have marked every live
// object again, and a mark taken away by hand stays away.
TEST_F(Collector, ACollectionAfterNothingCouldBecomeGarbageIsSkipped) {
    gc::GlobalPointer<Node> root(new Node(1));
    root->a = new Node(2);
    collector().collect();
    Node* kept = root;
    kept->mark = false;
    collector().collect();
    EXPECT_FALSE(kept->mark);
    // The sweep's own destruction of the garbage's member pointers frees nothing more.
    Node* junk = new Node(3);
    junk->a = kept;
    collector().collect();
    EXPECT_EQ(deleted, (Ids{3}));
    EXPECT_TRUE(kept->mark);
    kept->mark = false;
    collector().collect();
    EXPECT_FALSE(kept->mark);
    EXPECT_EQ(live, 2);
}

// Every change through which an object can lose its last path from a root makes the next
// collection run and free it.
TEST_F(Collector, EveryChangeThatCanMakeGarbageIsCollected) {
    gc::GlobalPointer<Node> root(new Node(0));
    gc::GlobalPointer<Holder> holder(new Holder);
    std::unique_ptr<gc::GlobalPointer<Node>> heapRoot;
    gc::GlobalPointer<Node> other;
    struct Case {
        const char* what;
        // Makes the object that the change leaves unreachable; its id.
        std::function<int()> setUp;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"an object made", [] { return 10; }, [] { new Node(10); }},
        {"a member pointer cleared", [&] { return (root->a = new Node(11))->id; },
         [&] { root->a = nullptr; }},
        {"a member pointer given another target",
         [&] {
             root->b = new Node(99);
             return (root->a = new Node(12))->id;
         },
         [&] { root->a = root->b; }},
        {"a member pointer assigned from an untyped pointer",
         [&] { return (root->a = new Node(13))->id; },
         [&] { root->a = static_cast<const gc::PointerBase&>(root->b); }},
        {"a root cleared", [&] { return (other = new Node(14))->id; }, [&] { other = nullptr; }},
        {"a root assigned from another root", [&] { return (other = new Node(15))->id; },
         [&] { other = gc::GlobalPointer<Node>(); }},
        {"a root destroyed",
         [&] {
             heapRoot.reset(new gc::GlobalPointer<Node>(new Node(16)));
             return 16;
         },
         [&] { heapRoot.reset(); }},
        {"a member pointer destroyed while its owner lives",
         [&] {
             holder->add(new Node(17));
             return 17;
         },
         [&] { holder->kids.pop_back(); }},
        {"a root destroyed with the garbage that held it",
         [] {
             new RootHolder(new Node(18));
             return 18;
         },
         [] {}},
    };
    for (const Case& c : cases) {
        const int id = c.setUp();
        collector().collect();
        deleted.clear();
        c.change();
        collector().collect();
        EXPECT_NE(std::find(deleted.begin(), deleted.end(), id), deleted.end()) << c.what;
    }
}

TEST(CollectorExit, ExitWithLiveObjectsAndRootsIsClean) {
    EXPECT_EXIT(
        {
            static gc::GlobalPointer<Node> keep(new Node(1));
            keep->a = new Node(2);
            keep->a->a = keep;
            new Node(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CollectorExit, RootsAndObjectsOutliveTheCollector) {
    EXPECT_EXIT(
        {
            deleted.clear();
            auto* keep = new gc::GlobalPointer<Node>(new Node(1));
            auto* copy = new gc::GlobalPointer<Node>(*keep);
            Node* member = new Node(2);
            (*keep)->a = member;
            // What the holder does at exit, now: the collector goes, the rest stays.
            delete gc::sys.instance;
            gc::sys.instance = nullptr;
            gc::sys.stamp = nullptr;
            // The roots still alive form a ring of their own, without the head.
            if (keep->next != copy || copy->prev != keep) std::exit(2);
            delete keep;
            int n = 0;
            for (gc::Link* l = copy->next; l != copy; l = l->next)
                if (l->next->prev != l || ++n > 100) std::exit(3);
            delete copy;
            // A collector made afresh knows nothing of the old objects.
            new Node(3);
            collector().collect();
            if (deleted != Ids{3}) std::exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CollectorDeathTest, APointerRingNodeThatIsNoPointerStops) {
    EXPECT_DEATH(
        {
            gc::Link stray;
            stray.attach(&collector().roots);
            collector().collect();
        },
        "Assertion `b' failed");
}

TEST(CollectorDeathTest, AnObjectRingNodeThatIsNoObjectStops) {
    EXPECT_DEATH(
        {
            gc::Link stray;
            stray.attach(&collector().objects);
            collector().collect();
        },
        "Assertion `o' failed");
}

}  // namespace
