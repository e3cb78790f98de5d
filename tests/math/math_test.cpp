// Vectors, matrices, quaternions and boxes: the numerics their callers rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "math/mat.h"
#include "math/vec.h"

namespace {
using v2f = _vec<2, float>;
using v3f = _vec<3, float>;
using qf = _quat<float>;

// Checks the vector, matrix, quaternion and box templates against results worked out by hand. The
// two helpers compare component by component within a tolerance, for results that go through roots
// or trigonometry; exact comparison is kept for values that floats hold exactly. The tests also
// fix conventions that callers depend on: matrices are stored by columns, angles are in degrees,
// and a quaternion lists x, y, z and then w.
void expectQuat(const qf& q, float x, float y, float z, float w, float eps = 1e-5f) {
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}
void expectVec(const v3f& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v[0], x, eps);
    EXPECT_NEAR(v[1], y, eps);
    EXPECT_NEAR(v[2], z, eps);
}
}  // namespace

TEST(MathVec, StorageIsTheElementsOnly) {
    // Checked at compile time: an extra member or a virtual function in one of these types would
    // stop the build.
    static_assert(sizeof(_vec<3, float>) == 3 * sizeof(float));
    static_assert(sizeof(_vec<4, unsigned char>) == 4);
    static_assert(sizeof(_quat<float>) == 4 * sizeof(float));
    static_assert(sizeof(_mat<2, 3, float>) == 6 * sizeof(float));
    _mat<3, 3, float> m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Element (row, col) is storage element col * R + row.
    EXPECT_EQ(m.data()[1 * 3 + 0], 4);
    EXPECT_EQ(m(0, 1), 4);
    // Row 2, column 0 is storage element 0 * 3 + 2 = 2, which holds 3.
    EXPECT_EQ(m(2, 0), 3);
    EXPECT_EQ(m.height(), 3);
    EXPECT_EQ(m.width(), 3);
}

// A vector that is too short gives the x axis instead of dividing by zero, unlike normalize(),
// which has no such guard. (0, 3, 4) has length 5, hence 0.6 and 0.8.
TEST(MathVec, Vec3Unit) {
    struct Case {
        v3f in;
        v3f out;
    } cases[] = {
        {v3f(0, 0, 0), v3f(1, 0, 0)},
        {v3f(0, 3, 4), v3f(0, 0.6f, 0.8f)},
        {v3f(0.0001f, 0, 0), v3f(1, 0, 0)},  // squared length 1e-8 is too short
        {v3f(0, 0, -2), v3f(0, 0, -1)},
    };
    for (const Case& c : cases) {
        v3f r = vec3unit(c.in);
        expectVec(r, c.out[0], c.out[1], c.out[2]);
    }
}

TEST(MathVec, PlaneNormals) {
    v3f n = vec3planeNormal(v3f(0, 0, 0), v3f(1, 0, 0), v3f(1, 1, 0));
    expectVec(n, 0, 0, 1);
    // Not normalised: (p1 - p0) x (p2 - p1).
    n = vec3planeNormal(v3f(0, 0, 0), v3f(2, 0, 0), v3f(2, 3, 0));
    // (2, 0, 0) x (0, 3, 0) = (0, 0, 6). The length is twice the triangle's area, and the order of
    // the points decides the sign.
    expectVec(n, 0, 0, 6);
    expectVec(vec3unitNormal(v3f(0, 0, 0), v3f(2, 0, 0), v3f(2, 3, 0)), 0, 0, 1);
}

TEST(MathVec, DivisionAndScaling) {
    v3f a(2, 4, 8);
    a /= 2.0f;
    expectVec(a, 1, 2, 4);
    // The divisor is a double here and a float above; both must work on a float vector.
    a /= 4.0;
    expectVec(a, 0.25f, 0.5f, 1);
    v3f b = a / 0.5;
    expectVec(b, 0.5f, 1, 2);
    expectVec(a, 0.25f, 0.5f, 1);  // the operand is untouched
    v2f s = vecScaleElem(v2f(2, 3), v2f(4, 5));
    EXPECT_EQ(s, (v2f(8, 15)));
    v3f z(0, 0, 0);
    z.normalize();  // no guard: floating-point rules
    EXPECT_TRUE(std::isnan(z[0]));
    v3f u(3, 0, 4);
    u.normalize();
    expectVec(u, 0.6f, 0, 0.8f);
}

TEST(MathVec, ResizeRunTimeVector) {
    _vec<0, int> v(3);
    v[0] = 1;
    v[1] = 2;
    v[2] = 3;
    ASSERT_TRUE(v.resize(5));
    // Growing keeps the old elements and sets the new ones to 0; shrinking to 2 below keeps the
    // first two.
    ASSERT_EQ(v.dim(), 5);
    int want5[] = {1, 2, 3, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], want5[i]) << i;
    ASSERT_TRUE(v.resize(2));
    ASSERT_EQ(v.dim(), 2);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_TRUE(v.owned);
    // A negative size is refused, and the vector stays as it was.
    EXPECT_FALSE(v.resize(-1));
    EXPECT_EQ(v.dim(), 2);
}

TEST(MathVec, ResizeBorrowedArrayLeavesItAlone) {
    float outside[3] = {7, 8, 9};
    // Given an existing array, the vector uses it in place and doesn't own it. Resizing to 4 moves
    // the elements to storage of its own, so the later write to outside[0] no longer shows in
    // v[0].
    _vec<0, float> v(3, outside);
    EXPECT_FALSE(v.owned);
    ASSERT_TRUE(v.resize(4));
    EXPECT_TRUE(v.owned);
    EXPECT_NE(v.data(), outside);
    EXPECT_EQ(v[2], 9);
    EXPECT_EQ(v[3], 0);
    outside[0] = 1;
    EXPECT_EQ(v[0], 7);
}

TEST(MathVecDeath, IndexAssertions) {
    v3f a(1, 2, 3);
    // The const reference selects the const overloads of [] and (), so their range checks are
    // tested too.
    const v3f& ca = a;
    EXPECT_DEATH(a[3], "0 <= i && i < dim\\(\\)");
    EXPECT_DEATH(ca[-1], "0 <= i && i < dim\\(\\)");
    EXPECT_DEATH(ca(3), "0 <= i && i < dim\\(\\)");
    _vec<0, int> d(2);
    EXPECT_DEATH(d[2], "0 <= i && i < dim\\(\\)");
    // Two rows by three columns: valid rows are 0 and 1, valid columns 0 to 2. The death messages
    // are regular expressions, hence the escaped parentheses.
    _mat<2, 3, float> m;
    EXPECT_DEATH(m.vec(3), "0 <= col && col < width\\(\\)");
    EXPECT_DEATH(m(2, 0), "0 <= row && row < height\\(\\)");
    EXPECT_DEATH(m(0, -1), "0 <= col && col < width\\(\\)");
}

TEST(MathMat, ConstructionAndProduct) {
    // A default-constructed matrix is the identity, not zero.
    _mat<2, 2, float> i2;
    EXPECT_EQ(i2(0, 0), 1);
    EXPECT_EQ(i2(1, 0), 0);
    EXPECT_EQ(i2(0, 1), 0);
    EXPECT_EQ(i2(1, 1), 1);
    _mat<2, 2, float> c(v2f(1, 2), v2f(3, 4));  // columns
    EXPECT_EQ(c(1, 0), 2);
    EXPECT_EQ(c(0, 1), 3);
    _mat<2, 2, float> p = matMatMul(c, c);
    // [1 3; 2 4]^2 = [7 15; 10 22]
    EXPECT_EQ(p(0, 0), 7);
    EXPECT_EQ(p(0, 1), 15);
    EXPECT_EQ(p(1, 0), 10);
    EXPECT_EQ(p(1, 1), 22);
    // Filled by columns, a is [1 3 5; 2 4 6] and b is [1 0; 0 1; 1 0]. So ab(0, 0) = 1*1 + 3*0 +
    // 5*1 = 6, and the second column of ab is just the middle column of a.
    _mat<2, 3, float> a(1, 2, 3, 4, 5, 6);
    _mat<3, 2, float> b(1, 0, 1, 0, 1, 0);
    _mat<2, 2, float> ab = matMatMul(a, b);
    EXPECT_EQ(ab(0, 0), 1 + 5);
    EXPECT_EQ(ab(1, 0), 2 + 6);
    EXPECT_EQ(ab(0, 1), 3);
    EXPECT_EQ(ab(1, 1), 4);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(mat33fIdentity(r, col), r == col ? 1 : 0);
}

TEST(MathMat, AffineComposition) {
    // The first two columns are the linear part and the third is the shift, here by (1, 0).
    _mat<2, 3, float> translate(v2f(1, 0), v2f(0, 1), v2f(1, 0));
    _mat<2, 3, float> rotate(v2f(0, 1), v2f(-1, 0), v2f(0, 0));  // 90 degrees
    v2f p(1, 0);
    // The right-hand factor acts first: (1, 0) is turned to (0, 1) and then shifted to (1, 1). In
    // the other order it is shifted to (2, 0) and then turned to (0, 2).
    v2f r1 = mat23apply(mat23mul(translate, rotate), p);  // translation after rotation
    EXPECT_NEAR(r1[0], 1, 1e-6);
    EXPECT_NEAR(r1[1], 1, 1e-6);
    v2f r2 = mat23apply(mat23mul(rotate, translate), p);  // rotation after translation
    EXPECT_NEAR(r2[0], 0, 1e-6);
    EXPECT_NEAR(r2[1], 2, 1e-6);
}

TEST(MathQuat, AngleAxisRoundTrips) {
    qf q = angleAxisToQuat(0, 0, 1, 90);
    // The quaternion holds half the angle: sin 45 and cos 45 are both 0.7071.
    expectQuat(q, 0, 0, 0.70710677f, 0.70710677f);
    // The tolerance is wider because w now carries the angle, 90, where a float is coarser than
    // near 1.
    expectQuat(quatToAngleAxis(q), 0, 0, 1, 90, 1e-4f);
    // A zero rotation has no axis of its own, so the z axis is returned with angle 0.
    expectQuat(quatToAngleAxis(quat4fIdentity), 0, 0, 1, 0);
    // w beyond 1 is clamped rather than giving NaN.
    expectQuat(quatToAngleAxis(qf(0, 0, 0, 1.5f)), 0, 0, 1, 0);
    // The axis is not normalised.
    qf big = angleAxisToQuat(0, 2, 0, 180);
    // sin 90 = 1 times the axis length 2 gives y = 2, so a caller who wants a unit quaternion must
    // pass a unit axis.
    expectQuat(big, 0, 2, 0, 0, 1e-6f);
}

TEST(MathQuat, ProductAndNormalize) {
    qf a = angleAxisToQuat(1, 0, 0, 90);
    // Two quarter turns about x make a half turn: sin 90 = 1 in x and cos 90 = 0 in w.
    expectQuat(a * a, 1, 0, 0, 0);
    qf i = quat4fIdentity;
    expectQuat(i * a, a.x, a.y, a.z, a.w);
    // i*j = k
    expectQuat(qf(1, 0, 0, 0) * qf(0, 1, 0, 0), 0, 0, 1, 0);
    expectQuat(qf(0, 1, 0, 0) * qf(1, 0, 0, 0), 0, 0, -1, 0);
    qf n(0, 0, 3, 4);
    n.normalize();
    expectQuat(n, 0, 0, 0.6f, 0.8f);
}

// t scales the angle, so 0.5 of the 90 degrees between x and y gives 45. The axis follows a x b,
// which is why going from z to y turns about negative x.
TEST(MathQuat, VectorDifference) {
    struct Case {
        v3f a, b;
        float t;
        qf want;
    } cases[] = {
        {v3f(1, 0, 0), v3f(0, 1, 0), 1, angleAxisToQuat(0, 0, 1, 90)},
        {v3f(1, 0, 0), v3f(0, 1, 0), 0.5f, angleAxisToQuat(0, 0, 1, 45)},
        {v3f(1, 0, 0), v3f(1, 0, 0), 1, qf(0, 0, 0, 1)},
        {v3f(1, 0, 0), v3f(-1, 0, 0), 1, qf(0, 0, 0, 1)},  // opposite: the identity
        {v3f(0, 0, 1), v3f(0, 1, 0), 1, angleAxisToQuat(-1, 0, 0, 90)},
    };
    for (const Case& c : cases) {
        qf q = quatVectorDifference(c.a, c.b, c.t);
        expectQuat(q, c.want.x, c.want.y, c.want.z, c.want.w);
    }
}

TEST(MathQuat, RotateMatchesConjugation) {
    qf q = angleAxisToQuat(0, 0, 1, 90);
    expectVec(quatRotate(q, v3f(1, 0, 0)), 0, 1, 0);
    expectVec(quatRotate(q, v3f(0, 0, 5)), 0, 0, 5);
    qf r = angleAxisToQuat(1, 0, 0, 180);
    expectVec(quatRotate(r, v3f(0, 1, 2)), 0, -1, -2);
    // Rotating by the difference quaternion turns a into b.
    v3f a = vec3unit(v3f(1, 2, 3)), b = vec3unit(v3f(-2, 0, 1));
    v3f got = quatRotate(quatVectorDifference(a, b, 1), a);
    expectVec(got, b[0], b[1], b[2]);
}

TEST(MathBox, MovedByAVector) {
    // The arguments are the corners (0, 1) and (10, 20). Adding the vector moves both, so the size
    // stays 10 by 19.
    _box<2, float> b(0, 1, 10, 20);
    _box<2, float> m = b + v2f(2, -1);
    EXPECT_EQ(m.p0, (v2f(2, 0)));
    EXPECT_EQ(m.p1, (v2f(12, 19)));
}

TEST(MathConstants, Values) {
    EXPECT_TRUE(std::isinf(fInf));
    // isinf accepts either sign, so the sign needs its own check.
    EXPECT_GT(fInf, 0);
    EXPECT_EQ(quat4fIdentity, (qf(0, 0, 0, 1)));
}
