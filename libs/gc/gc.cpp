// The collector: rings of roots, objects and member pointers, and mark and sweep over them.
#include "gc/gc.h"

#include <cassert>
#include <utility>

namespace gc {

// Constant-initialised, so objects and roots built by static initialisers of other units
// before this unit's own initialiser find it (validate creates the collector then).
Singleton<GarbageCollectSystem> sys;

// True from the start: the first collection always runs.
bool garbagePossible = true;

namespace {
// While the sweep deletes, the member pointers of the dying objects go with them and free
// nothing more; any other pointer destroyed then still may.
bool sweeping = false;
}  // namespace

PointerBase::PointerBase(Object* owner_, Object* target_)
    : Link(pointerNode), owner(owner_), target(target_) {
    if (owner) {
        attach(&owner->pointers);
    } else {
        sys.validate();
        attach(&sys.instance->roots);
    }
}

// A copy stands beside the original: another root, or another pointer of the same owner.
PointerBase::PointerBase(const PointerBase& other)
    : Link(pointerNode), owner(other.owner), target(other.target) {
    if (owner) {
        attach(&owner->pointers);
    } else {
        sys.validate();
        attach(&sys.instance->roots);
    }
}

// The owner, when there is one, is still a whole gc::Object here: members go before bases.
PointerBase::~PointerBase() {
    if (!sweeping || !owner || owner->mark) garbagePossible = true;
}

Object::Object() : Link(objectNode), mark(false) {
    garbagePossible = true;
    sys.validate();
    attach(&sys.instance->objects);
}

// The member pointers of derived classes are gone by now; `pointers` and the object's own
// node unlink themselves.
Object::~Object() {}

GarbageCollectSystem::~GarbageCollectSystem() {
    objects.detach();
    roots.detach();
}

namespace {
// A ring's nodes are what the ring holds; their kind says so without a type lookup, and a
// node of another kind reads as null.
PointerBase* asPointer(Link* l) {
    return l->kind == Link::pointerNode ? static_cast<PointerBase*>(l) : nullptr;
}
Object* asObject(Link* l) {
    return l->kind == Link::objectNode ? static_cast<Object*>(l) : nullptr;
}
}  // namespace

void GarbageCollectSystem::markPtrList(Link* ring, std::vector<Object*>* found) {
    for (Link* l = ring->next; l != ring; l = l->next) {
        PointerBase* b = asPointer(l);
        assert(b);
        Object* o = b->target;
        if (o && !o->mark) {
            o->mark = true;
            found->push_back(o);
        }
    }
}

void GarbageCollectSystem::collect() {
    // A collection started from a destructor that the sweep runs would walk rings that the
    // outer sweep is taking apart; the outer one finishes the work.
    if (collecting || !garbagePossible) return;
    collecting = true;
    garbagePossible = false;

    for (Link* l = objects.next; l != &objects; l = l->next) {
        Object* o = asObject(l);
        assert(o);
        o->mark = false;
    }

    // Breadth first in batches rather than recursively, so that deep trees do not grow the
    // call stack; an object joins a batch only when it becomes marked, so cycles end.
    // The batches keep their capacity and take the levels in the same turns every time,
    // so a collection of a world no larger than the last one allocates nothing.
    std::vector<Object*>* a = &batch;
    std::vector<Object*>* b = &nextBatch;
    a->clear();
    b->clear();
    markPtrList(&roots, a);
    while (!a->empty()) {
        for (Object* o : *a) {
            assert(o);
            markPtrList(&o->pointers, b);
        }
        a->clear();
        std::swap(a, b);
    }

    // The unmarked objects move to a ring of their own before any is deleted: an object
    // that a destructor creates then joins `objects` and waits for the next collection,
    // and the walk never stands on a node that a destructor took away.
    Link dying;
    for (Link* l = objects.next; l != &objects;) {
        Link* after = l->next;
        Object* o = asObject(l);
        assert(o);
        if (!o->mark) o->attach(&dying);
        l = after;
    }
    sweeping = true;
    while (dying.next != &dying) delete dying.next;
    sweeping = false;

    collecting = false;
}

}  // namespace gc
