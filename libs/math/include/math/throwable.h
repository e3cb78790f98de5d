// Exceptions that carry a message streamed into them by the thrower.
#pragma once
#include <ostream>
#include <sstream>
#include <string>

class Throwable {
public:
    Throwable() = default;
    Throwable(const Throwable& other) { msg << other.msg.str(); }
    Throwable& operator=(const Throwable& other) {
        msg.str(other.msg.str());
        msg.clear();
        msg.seekp(0, std::ios_base::end);
        return *this;
    }
    ~Throwable() = default;

    // The message so far.
    std::string text() const { return msg.str(); }

    // The thrower streams text and numbers in: `Exception e; e << "bad size " << n; throw e;`
    template <class T>
    Throwable& operator<<(const T& v) {
        msg << v;
        return *this;
    }

    std::ostringstream msg;
};

inline std::ostream& operator<<(std::ostream& os, const Throwable& t) { return os << t.msg.str(); }

// The ordinary recoverable error.
class Exception : public Throwable {
public:
    template <class T>
    Exception& operator<<(const T& v) {
        msg << v;
        return *this;
    }
};

// Raised only by the console command "error".
class Error : public Throwable {
public:
    template <class T>
    Error& operator<<(const T& v) {
        msg << v;
        return *this;
    }
};
