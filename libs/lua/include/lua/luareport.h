// How an error line is written on the console: one report type for the guard's caught
// exceptions, failed Lua calls and refused arguments, so every such line is built one way.
#pragma once
#include <lua.hpp>

// A report is made by one of its named constructors, so a call site says which line it
// writes (or that it writes none); write() then puts the line on the console.
class LuaReport {
public:
    // Writes nothing, whatever happened: for failures that are told another way.
    static constexpr LuaReport silent() { return LuaReport("", nullptr, nullptr, false); }
    // Always the one line "<head><tail>", whatever the message.
    static constexpr LuaReport line(const char* head, const char* tail = "") {
        return LuaReport(head, nullptr, tail, false);
    }
    // "<head><sep><message>"; without a message "<head><otherwise>", or nothing when
    // otherwise is null. A Throwable's text is a message.
    static constexpr LuaReport message(const char* head, const char* sep,
                                       const char* otherwise = nullptr) {
        return LuaReport(head, sep, otherwise, true);
    }
    // As message, but only a std::exception's text is a message: a Throwable (or anything
    // else) gives the line without one.
    static constexpr LuaReport stdMessage(const char* head, const char* sep, const char* otherwise) {
        return LuaReport(head, sep, otherwise, false);
    }
    // The same report with subject (a name the line is about) written after the head.
    constexpr LuaReport about(const char* subject_) const {
        LuaReport r = *this;
        r.subject = subject_;
        return r;
    }

    // Writes the line for message (null: there is none). When the line cannot be built
    // (no memory) the head alone ends the line.
    void write(const char* message = nullptr) const noexcept;
    // Writes the line for the Lua error value at idx: its text, or a note that it has
    // none. A number becomes a string in place, as lua_tostring makes it.
    void writeLuaError(lua_State* L, int idx) const noexcept;

    // Whether the line takes a Throwable's text as its message.
    bool quotesThrowables() const { return throwableText && sep; }

private:
    constexpr LuaReport(const char* head_, const char* sep_, const char* other_, bool throwableText_)
        : head(head_), subject(nullptr), sep(sep_), other(other_), throwableText(throwableText_) {}

    const char* head;
    const char* subject;
    const char* sep;
    const char* other;
    bool throwableText;
};
