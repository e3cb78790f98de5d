// Fixed-size and run-time sized vectors, quaternions and axis-aligned boxes.
#pragma once
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

// N contiguous elements of T and nothing else, so a vector may be handed to OpenGL or
// bound as plain storage.
template <int N, class T>
class _vec {
public:
    static_assert(N > 0, "run-time sized vectors are _vec<0, T>");

    constexpr _vec() : e() {}
    template <class... A, class = std::enable_if_t<sizeof...(A) == N && (N > 1)>>
    constexpr _vec(A... a) : e{static_cast<T>(a)...} {}
    // A one-element vector from its value.
    template <int M = N, class = std::enable_if_t<M == 1>>
    constexpr explicit _vec(T a) : e{a} {}

    static constexpr int dim() { return N; }

    T& operator[](int i) {
        assert(0 <= i && i < dim());
        return e[i];
    }
    const T& operator[](int i) const {
        assert(0 <= i && i < dim());
        return e[i];
    }
    const T& operator()(int i) const {
        assert(0 <= i && i < dim());
        return e[i];
    }

    T* data() { return e; }
    const T* data() const { return e; }

    T dot(const _vec& b) const {
        T s = T();
        for (int i = 0; i < N; ++i) s += e[i] * b.e[i];
        return s;
    }
    T lengthSquared() const { return dot(*this); }
    T length() const { return static_cast<T>(std::sqrt(lengthSquared())); }

    // Divides in place by the length; a zero vector gives NaNs.
    void normalize() {
        T l = length();
        for (int i = 0; i < N; ++i) e[i] /= l;
    }

    _vec& operator+=(const _vec& b) {
        for (int i = 0; i < N; ++i) e[i] += b.e[i];
        return *this;
    }
    _vec& operator-=(const _vec& b) {
        for (int i = 0; i < N; ++i) e[i] -= b.e[i];
        return *this;
    }
    _vec operator-() const {
        _vec r;
        for (int i = 0; i < N; ++i) r.e[i] = -e[i];
        return r;
    }
    bool operator==(const _vec& b) const {
        for (int i = 0; i < N; ++i)
            if (!(e[i] == b.e[i])) return false;
        return true;
    }
    bool operator!=(const _vec& b) const { return !(*this == b); }

    T e[N];
};

template <int N, class T>
_vec<N, T> operator+(_vec<N, T> a, const _vec<N, T>& b) {
    return a += b;
}
template <int N, class T>
_vec<N, T> operator-(_vec<N, T> a, const _vec<N, T>& b) {
    return a -= b;
}

template <class S>
using IfScalar = std::enable_if_t<std::is_arithmetic<S>::value>;

template <int N, class T, class S, class = IfScalar<S>>
_vec<N, T>& operator*=(_vec<N, T>& a, S s) {
    for (int i = 0; i < N; ++i) a.e[i] = static_cast<T>(a.e[i] * s);
    return a;
}
template <int N, class T, class S, class = IfScalar<S>>
_vec<N, T> operator*(_vec<N, T> a, S s) {
    return a *= s;
}
template <int N, class T, class S, class = IfScalar<S>>
_vec<N, T> operator*(S s, _vec<N, T> a) {
    return a *= s;
}
// Each element divided in place (float and double divisors alike).
template <int N, class T, class S, class = IfScalar<S>>
_vec<N, T>& operator/=(_vec<N, T>& a, S s) {
    for (int i = 0; i < N; ++i) a.e[i] = static_cast<T>(a.e[i] / s);
    return a;
}
template <int N, class T, class S, class = IfScalar<S>>
_vec<N, T> operator/(_vec<N, T> a, S s) {
    return a /= s;
}

template <class T>
_vec<3, T> cross(const _vec<3, T>& a, const _vec<3, T>& b) {
    return _vec<3, T>(a.e[1] * b.e[2] - a.e[2] * b.e[1], a.e[2] * b.e[0] - a.e[0] * b.e[2],
                      a.e[0] * b.e[1] - a.e[1] * b.e[0]);
}

template <int N, class T>
T dot(const _vec<N, T>& a, const _vec<N, T>& b) {
    return a.dot(b);
}

// Element-wise product.
template <int N, class T>
_vec<N, T> vecScaleElem(const _vec<N, T>& a, const _vec<N, T>& b) {
    _vec<N, T> r;
    for (int i = 0; i < N; ++i) r.e[i] = a.e[i] * b.e[i];
    return r;
}

// The unit vector along v, or (1, 0, 0) when v is too short to have a direction.
inline _vec<3, float> vec3unit(const _vec<3, float>& v) {
    float l2 = v.lengthSquared();
    if (l2 > 1e-6f) return v / std::sqrt(l2);
    return _vec<3, float>(1, 0, 0);
}

// Normal of the plane through three points, not normalised.
inline _vec<3, float> vec3planeNormal(const _vec<3, float>& p0, const _vec<3, float>& p1,
                                      const _vec<3, float>& p2) {
    return cross(p1 - p0, p2 - p1);
}

inline _vec<3, float> vec3unitNormal(const _vec<3, float>& p0, const _vec<3, float>& p1,
                                     const _vec<3, float>& p2) {
    return vec3unit(vec3planeNormal(p0, p1, p2));
}

// Run-time sized vector; the array is either its own or borrowed.
template <class T>
class _vec<0, T> {
public:
    _vec() : n(0), owned(false), e(nullptr) {}
    explicit _vec(int size) : n(0), owned(false), e(nullptr) { resize(size); }
    // Borrows the caller's array of `size` elements.
    _vec(int size, T* array) : n(size), owned(false), e(array) {}
    _vec(const _vec& o) : n(0), owned(false), e(nullptr) {
        if (resize(o.n))
            for (int i = 0; i < n; ++i) e[i] = o.e[i];
    }
    _vec& operator=(const _vec& o) {
        if (this != &o && resize(o.n))
            for (int i = 0; i < n; ++i) e[i] = o.e[i];
        return *this;
    }
    ~_vec() {
        if (owned) delete[] e;
    }

    int dim() const { return n; }

    T& operator[](int i) {
        assert(0 <= i && i < dim());
        return e[i];
    }
    const T& operator[](int i) const {
        assert(0 <= i && i < dim());
        return e[i];
    }
    const T& operator()(int i) const {
        assert(0 <= i && i < dim());
        return e[i];
    }

    T* data() { return e; }
    const T* data() const { return e; }

    // Keeps the first min(old, size) elements, zeroes the rest; the vector then owns its
    // array. False (and unchanged) for a negative size or when memory runs out.
    bool resize(int size) {
        if (size < 0) return false;
        T* fresh = new (std::nothrow) T[size > 0 ? size : 1];
        if (!fresh) return false;
        int keep = (e && n < size) ? n : (e ? size : 0);
        for (int i = 0; i < keep; ++i) fresh[i] = e[i];
        for (int i = keep; i < size; ++i) fresh[i] = T();
        if (owned) delete[] e;
        e = fresh;
        n = size;
        owned = true;
        return true;
    }

    int n;
    bool owned;
    T* e;
};

// Quaternion x, y, z, w (w last).
template <class T>
class _quat {
public:
    constexpr _quat() : x(0), y(0), z(0), w(1) {}
    constexpr _quat(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Divides in place by the norm; a zero quaternion gives NaNs.
    void normalize() {
        T l = static_cast<T>(std::sqrt(x * x + y * y + z * z + w * w));
        x /= l;
        y /= l;
        z /= l;
        w /= l;
    }

    bool operator==(const _quat& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
    bool operator!=(const _quat& b) const { return !(*this == b); }

    T x, y, z, w;
};

// The Hamilton product a·b.
template <class T>
_quat<T> operator*(const _quat<T>& a, const _quat<T>& b) {
    return _quat<T>(a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y),
                    a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
                    a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x),
                    a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z));
}

// Rotation by `angle` degrees about (x, y, z); the axis is taken as given.
inline _quat<float> angleAxisToQuat(float x, float y, float z, float angle) {
    double h = angle * M_PI / 360.0;
    float s = static_cast<float>(std::sin(h));
    return _quat<float>(x * s, y * s, z * s, static_cast<float>(std::cos(h)));
}

// (axis x, axis y, axis z, angle in degrees); (0, 0, 1, 0) for no rotation.
inline _quat<float> quatToAngleAxis(const _quat<float>& q) {
    float w = q.w;
    if (w > 1) w = 1;
    if (w < -1) w = -1;
    double h = std::acos(w);
    float s = static_cast<float>(std::sin(h));
    if (s == 0) return _quat<float>(0, 0, 1, 0);
    return _quat<float>(q.x / s, q.y / s, q.z / s, static_cast<float>(h * 360.0 / M_PI));
}

// The rotation turning unit direction a toward unit direction b by the fraction t; the
// identity when a and b are (nearly) parallel, opposite directions included.
inline _quat<float> quatVectorDifference(const _vec<3, float>& a, const _vec<3, float>& b, float t) {
    float c = a.dot(b);
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    _vec<3, float> n = cross(a, b);
    double n2 = static_cast<double>(n.e[0]) * n.e[0] + static_cast<double>(n.e[1]) * n.e[1] +
                static_cast<double>(n.e[2]) * n.e[2];
    if (n2 > 1e-6) {
        double h = t * std::acos(static_cast<double>(c)) * 0.5;
        double k = std::sin(h) / std::sqrt(n2);
        return _quat<float>(static_cast<float>(n.e[0] * k), static_cast<float>(n.e[1] * k),
                            static_cast<float>(n.e[2] * k), static_cast<float>(std::cos(h)));
    }
    return _quat<float>(0, 0, 0, 1);
}

// v rotated through the rotation matrix of q (q·v·q* for a unit q); q is used as given.
template <class T>
_vec<3, T> quatRotate(const _quat<T>& q, const _vec<3, T>& v) {
    T xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    T xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    T wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const T one = 1, two = 2;
    return _vec<3, T>(
        (one - two * (yy + zz)) * v.e[0] + two * (xy - wz) * v.e[1] + two * (xz + wy) * v.e[2],
        two * (xy + wz) * v.e[0] + (one - two * (xx + zz)) * v.e[1] + two * (yz - wx) * v.e[2],
        two * (xz - wy) * v.e[0] + two * (yz + wx) * v.e[1] + (one - two * (xx + yy)) * v.e[2]);
}

// Axis-aligned box of two corners: x0, y0 then x1, y1 for N = 2.
template <int N, class T>
class _box {
public:
    constexpr _box() : p0(), p1() {}
    constexpr _box(const _vec<N, T>& a, const _vec<N, T>& b) : p0(a), p1(b) {}
    template <int M = N, class = std::enable_if_t<M == 2>>
    constexpr _box(T x0, T y0, T x1, T y1) : p0(x0, y0), p1(x1, y1) {}

    _vec<N, T> p0, p1;
};

// Both corners moved by v.
inline _box<2, float> operator+(const _box<2, float>& b, const _vec<2, float>& v) {
    return _box<2, float>(b.p0 + v, b.p1 + v);
}

inline constexpr float fInf = std::numeric_limits<float>::infinity();
inline constexpr _quat<float> quat4fIdentity(0, 0, 0, 1);
