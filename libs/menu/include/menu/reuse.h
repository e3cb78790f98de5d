// A buffer that the menu system's walks keep from one frame to the next, so that a frame
// allocates only while the tree grows.
#pragma once
#include <vector>

namespace qiv {

template <class T>
struct KeptBuffer {
    std::vector<T> items;
    bool busy = false;
};

// Lends a kept buffer, emptied, for the lifetime of the loan. A walk started while another
// one holds it (from inside a handler) gets a buffer of its own instead.
template <class T>
class BufferLoan {
public:
    explicit BufferLoan(KeptBuffer<T>& kept) : kept_(kept.busy ? nullptr : &kept) {
        if (kept_) {
            kept_->busy = true;
            kept_->items.clear();
        }
    }
    ~BufferLoan() {
        if (kept_) {
            kept_->items.clear();
            kept_->busy = false;
        }
    }
    BufferLoan(const BufferLoan&) = delete;
    BufferLoan& operator=(const BufferLoan&) = delete;

    std::vector<T>& operator*() { return kept_ ? kept_->items : own_; }

private:
    KeptBuffer<T>* kept_;
    std::vector<T> own_;
};

}  // namespace qiv
