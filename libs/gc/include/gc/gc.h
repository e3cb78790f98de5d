// Mark-and-sweep collector that owns the GUI toolkit's widgets: objects live while a chain
// of pointers leads to them from a root pointer, and are deleted at the next collection.
#pragma once
#include <type_traits>
#include <vector>

#include "math/singleton.h"

namespace gc {

// A node of an intrusive circular doubly linked list whose head is a node of the same
// type, so joining or leaving a ring never allocates.
class Link {
public:
    // What a node is, fixed when it is built: a walk over a ring of pointers or of objects
    // checks each node by it with one comparison, where a run-time type lookup would search
    // the class hierarchy for every node of every collection.
    enum Kind : unsigned char { plainNode, pointerNode, objectNode };

    Link() : prev(this), next(this), kind(plainNode) {}
    virtual ~Link() { unlink(); }
    // A node's ring membership is its identity: copying one would put two nodes in the
    // places of one.
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Leaves the current ring and joins `head`'s ring at its tail (just before `head`).
    void attach(Link* head) {
        unlink();
        prev = head->prev;
        next = head;
        head->prev->next = this;
        head->prev = this;
    }
    // Leaves the current ring and becomes a ring of one.
    Link* detach() {
        unlink();
        prev = next = this;
        return this;
    }
    // The number of other nodes in this node's ring; for a head, its members.
    int size() const {
        int n = 0;
        for (const Link* l = next; l != this; l = l->next) ++n;
        return n;
    }

    Link* prev;
    Link* next;
    const Kind kind;

protected:
    explicit Link(Kind k) : prev(this), next(this), kind(k) {}

private:
    void unlink() {
        prev->next = next;
        next->prev = prev;
    }
};

class Object;
template <class T>
class Pointer;

// Whether something could have become garbage since the last collection: an object was
// made, or a pointer took another target or was destroyed. A collection finds nothing to
// free while it stays false, and is then skipped. A plain flag, not a member of the
// collector, so that pointers destroyed at exit after the collector never reach for it.
extern bool garbagePossible;
template <class T>
class GlobalPointer;

// An untyped reference, a node in the ring of its owner's pointers or, without an owner,
// in the collector's ring of roots. Owner and ring are fixed at construction; assignment
// changes only the target.
class PointerBase : public Link {
public:
    PointerBase(Object* owner, Object* target);
    PointerBase(const PointerBase& other);
    ~PointerBase() override;
    PointerBase& operator=(Object* t) {
        retarget(t);
        return *this;
    }
    PointerBase& operator=(const PointerBase& other) {
        retarget(other.target);
        return *this;
    }

    Object* owner;
    Object* target;

protected:
    // Every assignment comes here: the old target may have lost its last path from a root.
    void retarget(Object* t) {
        if (t == target) return;
        target = t;
        garbagePossible = true;
    }
};

// The base of every collectable object. Create with plain `new`; only the collector
// deletes, through the virtual destructor. Destroying one never destroys another.
class Object : public Link {
public:
    Object();
    ~Object() override;

    // A member pointer owned by this object: build pointer members from it in the
    // constructor so that they keep their targets alive for as long as this object lives.
    template <class T>
    Pointer<T> createPtr(T* obj) {
        return Pointer<T>(this, obj);
    }

    bool mark;
    Link pointers;
};

// A member pointer for T (a class derived from gc::Object). Reading gives the target
// through a checked downcast, so a target that is not a T reads as null.
template <class T>
class Pointer : public PointerBase {
public:
    Pointer(Object* owner, T* t) : PointerBase(owner, upcast(t)) {}
    Pointer(const Pointer& other) : PointerBase(other) {}

    Pointer& operator=(T* t) {
        this->retarget(upcast(t));
        return *this;
    }
    Pointer& operator=(const Pointer& other) {
        this->retarget(other.target);
        return *this;
    }
    Pointer& operator=(const PointerBase& other) {
        this->retarget(other.target);
        return *this;
    }

    T* get() const {
        static_assert(std::is_base_of<Object, T>::value, "collectable types derive from gc::Object");
        if constexpr (std::is_same<T, Object>::value)
            return target;
        else
            return dynamic_cast<T*>(target);
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    // T may still be incomplete where a pointer member is declared; the conversion is
    // needed only where a target is stored.
    static Object* upcast(T* t) { return t; }
};

// A root pointer: held by code outside the collectable world, it keeps its target and
// everything reachable from it alive. A copy is another root.
template <class T>
class GlobalPointer : public Pointer<T> {
public:
    GlobalPointer() : Pointer<T>(nullptr, nullptr) {}
    GlobalPointer(T* t) : Pointer<T>(nullptr, t) {}
    GlobalPointer(const GlobalPointer& other) : Pointer<T>(other) {}

    using Pointer<T>::operator=;
    GlobalPointer& operator=(const GlobalPointer& other) {
        this->retarget(other.target);
        return *this;
    }
};

class GarbageCollectSystem {
public:
    GarbageCollectSystem() = default;
    // Runs at exit: unlinks the two heads and deletes nothing; objects and pointers
    // still alive stay linked among themselves.
    ~GarbageCollectSystem();
    GarbageCollectSystem(const GarbageCollectSystem&) = delete;
    GarbageCollectSystem& operator=(const GarbageCollectSystem&) = delete;

    // A root pointer to `obj`; keep it, or copy its target into an existing pointer.
    template <class T>
    GlobalPointer<T> createPtr(T* obj) {
        return GlobalPointer<T>(obj);
    }

    // One full collection: every object that no chain of targets leads to from a root
    // is deleted, oldest first. Once its batches have grown to the live world's size, a
    // collection allocates nothing. Skipped while nothing could have become garbage since
    // the last one (garbagePossible), which would free nothing.
    void collect();
    // Marks the unmarked targets of the pointers of `ring` and appends them to `found`.
    void markPtrList(Link* ring, std::vector<Object*>* found);

    Link roots;
    Link objects;

private:
    bool collecting = false;
    // The marking's two batches, kept from one collection to the next.
    std::vector<Object*> batch, nextBatch;
};

// The one collector, created on first use whatever the order of static initialisation.
extern Singleton<GarbageCollectSystem> sys;

}  // namespace gc
