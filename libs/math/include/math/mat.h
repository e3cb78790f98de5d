// Column-major matrices; _mat<2, 3, float> is a 2-D affine transform.
#pragma once
#include "math/vec.h"

// C columns of R rows each, stored column after column: element (row, col) is element
// col·R + row of the storage.
template <int R, int C, class T>
class _mat {
public:
    // The identity on the diagonal (for _mat<2, 3> the affine identity), zero elsewhere.
    constexpr _mat() : c() {
        for (int i = 0; i < (R < C ? R : C); ++i) c[i].e[i] = 1;
    }
    // R·C values filled column by column.
    template <class... A, class = std::enable_if_t<sizeof...(A) == R * C && (R * C > C)>>
    constexpr _mat(A... a) : c() {
        const T v[] = {static_cast<T>(a)...};
        for (int i = 0; i < R * C; ++i) c[i / R].e[i % R] = v[i];
    }
    // From its columns.
    template <class... V,
              class = std::enable_if_t<sizeof...(V) == C && (std::is_same<V, _vec<R, T>>::value && ...)>>
    constexpr _mat(const V&... cols) : c{cols...} {}

    static constexpr int height() { return R; }
    static constexpr int width() { return C; }

    _vec<R, T>& vec(int col) {
        assert(0 <= col && col < width());
        return c[col];
    }
    const _vec<R, T>& vec(int col) const {
        assert(0 <= col && col < width());
        return c[col];
    }
    T& operator()(int row, int col) {
        assert(0 <= row && row < height());
        assert(0 <= col && col < width());
        return c[col].e[row];
    }
    const T& operator()(int row, int col) const {
        assert(0 <= row && row < height());
        assert(0 <= col && col < width());
        return c[col].e[row];
    }

    T* data() { return c[0].e; }
    const T* data() const { return c[0].e; }

    _vec<R, T> c[C];
};

// A·B: (R x K) times (K x C).
template <int R, int K, int C, class T>
_mat<R, C, T> matMatMul(const _mat<R, K, T>& A, const _mat<K, C, T>& B) {
    _mat<R, C, T> r;
    for (int col = 0; col < C; ++col)
        for (int row = 0; row < R; ++row) {
            T s = T();
            for (int k = 0; k < K; ++k) s += A.c[k].e[row] * B.c[col].e[k];
            r.c[col].e[row] = s;
        }
    return r;
}

// A·v.
template <int R, int C, class T>
_vec<R, T> operator*(const _mat<R, C, T>& A, const _vec<C, T>& v) {
    _vec<R, T> r;
    for (int col = 0; col < C; ++col)
        for (int row = 0; row < R; ++row) r.e[row] += A.c[col].e[row] * v.e[col];
    return r;
}

// The affine point map: col0·p.x + col1·p.y + col2.
inline _vec<2, float> mat23apply(const _mat<2, 3, float>& A, const _vec<2, float>& p) {
    return A.c[0] * p.e[0] + A.c[1] * p.e[1] + A.c[2];
}

// A applied after B.
inline _mat<2, 3, float> mat23mul(const _mat<2, 3, float>& A, const _mat<2, 3, float>& B) {
    _mat<2, 2, float> la(A.c[0], A.c[1]);
    _mat<2, 2, float> lb(B.c[0], B.c[1]);
    _mat<2, 2, float> l = matMatMul(la, lb);
    _vec<2, float> t = la * B.c[2] + A.c[2];
    return _mat<2, 3, float>(l.c[0], l.c[1], t);
}

inline constexpr _mat<3, 3, float> mat33fIdentity(1, 0, 0, 0, 1, 0, 0, 0, 1);
