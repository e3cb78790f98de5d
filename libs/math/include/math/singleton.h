// Holder that creates its object on first use, whatever the order of static initialisation.
#pragma once

// The holder is constant-initialised (no dynamic constructor runs for its fields), so a
// static initialiser of another unit may call validate() before the holder's own
// constructor has run, and that constructor keeps the object made then.
template <class T>
class Singleton {
public:
    constexpr Singleton() : stamp(nullptr), instance(nullptr) {}
    // The fields are cleared through volatile stores: the compiler may drop plain stores
    // into an object whose lifetime ends, and a validate() from a later destructor at
    // exit must then make a new object rather than use the deleted one.
    virtual ~Singleton() {
        T* held = instance;
        *static_cast<T* volatile*>(&instance) = nullptr;
        *static_cast<const char* volatile*>(&stamp) = nullptr;
        delete held;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // Creates the object unless it exists; call before every use of `instance`.
    void validate() {
        if (stamp != verification()) {
            stamp = verification();
            instance = new T();
        }
    }

    T* operator->() {
        validate();
        return instance;
    }

    const char* stamp;
    T* instance;

private:
    static const char* verification() {
        static const char text[] = "verification";
        return text;
    }
};
