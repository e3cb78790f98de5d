// Exceptions carry the text streamed into them through the copy made by throwing.
#include <gtest/gtest.h>

#include <sstream>

#include "math/throwable.h"

namespace {
[[noreturn]] void failWith(const char* what, int n) {
    Exception e;
    e << what << n;
    throw e;
}
}  // namespace

TEST(MathExceptions, CaughtAsExceptionAndThrowable) {
    try {
        failWith("failed to load the file number ", 12);
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        std::ostringstream os;
        os << e;
        EXPECT_EQ(os.str(), "failed to load the file number 12");
    }
    try {
        failWith("bad size ", -3);
        FAIL() << "nothing thrown";
    } catch (const Throwable& t) {
        EXPECT_EQ(t.text(), "bad size -3");
    }
}

TEST(MathExceptions, CopyKeepsTheText) {
    Exception a;
    a << "x=" << 1.5;
    Exception b(a);
    EXPECT_EQ(b.text(), "x=1.5");
    b << " more";  // the copy goes on after its text
    EXPECT_EQ(b.text(), "x=1.5 more");
    EXPECT_EQ(a.text(), "x=1.5");
    Error err;
    err << "error";
    Throwable t(err);
    EXPECT_EQ(t.text(), "error");
}
