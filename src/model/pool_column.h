#pragma once
// A column of the point and facet pools: a table of plain numbers indexed from 0 that grows and
// shrinks in place. It reads like a std::vector (size, data, [], begin/end, resize, assign) and
// keeps one rule a vector does not: every element between its size and its room is zero. So a
// growth within the room writes nothing, a growth beyond it extends the mapping without copying
// (the new pages read zero and cost nothing until written), and what a shrink drops is zeroed
// on the spot, large parts by handing their pages back.
//
// Allocation failures throw std::bad_alloc, as a vector's do; the column is then as it was.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/sys/memory.h"

template <class T>
class PoolColumn {
    static_assert(std::is_arithmetic_v<T>, "a pool column holds plain numbers, zero as all bits zero");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    PoolColumn() = default;
    explicit PoolColumn(size_type n) { resize(n); }
    PoolColumn(size_type n, const T& v) { resize(n, v); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    PoolColumn(It first, It last) {
        assign(first, last);
    }
    PoolColumn(std::initializer_list<T> list) { assign(list.begin(), list.end()); }
    PoolColumn(const PoolColumn& other) { assign(other.begin(), other.end()); }
    PoolColumn(PoolColumn&& other) noexcept { swap(other); }
    PoolColumn& operator=(const PoolColumn& other) {
        if (this != &other) {
            PoolColumn copy(other);
            swap(copy);
        }
        return *this;
    }
    PoolColumn& operator=(PoolColumn&& other) noexcept {
        PoolColumn gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~PoolColumn() { Release(); }

    // ---- Reading ----
    size_type size() const { return size_; }
    size_type capacity() const { return room_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_type i) { return data_[i]; }
    const T& operator[](size_type i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    const_iterator cbegin() const { return data_; }
    const_iterator cend() const { return data_ + size_; }

    // ---- Changing the length ----
    // New elements are zero (or v); dropped ones are zeroed.
    void resize(size_type n) {
        if (n > room_) Room(n);
        if (n < size_) {
            ZeroRange(n, size_);
        } else {
            plat::MarkInUse(data_ + size_, Bytes(n - size_));
        }
        size_ = n;
        MarkTail();
    }
    void resize(size_type n, const T& v) {
        const size_type old = size_;
        resize(n);
        if (n > old && v != T{}) std::fill(data_ + old, data_ + n, v);
    }
    void assign(size_type n, const T& v) {
        clear();
        resize(n, v);
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last) {
        const auto n = static_cast<size_type>(std::distance(first, last));
        if (n > room_) Room(n);
        clear();
        resize(n);
        std::copy(first, last, data_);
    }
    void clear() { resize(0); }
    void push_back(const T& v) {
        if (size_ == room_) reserve(std::max<size_type>(2 * room_, 16));
        resize(size_ + 1, v);
    }
    void pop_back() { resize(size_ - 1); }
    // Room for n elements without moving; the length stays.
    void reserve(size_type n) {
        if (n > room_) Room(n);
    }
    // Room for exactly the length.
    void shrink_to_fit() {
        if (room_ > size_) Room(size_);
    }

    void swap(PoolColumn& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(room_, other.room_);
    }
    friend void swap(PoolColumn& a, PoolColumn& b) noexcept { a.swap(b); }

    friend bool operator==(const PoolColumn& a, const PoolColumn& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

    // A copy as a vector (what a test or an undo keeps of a pool); and the comparison with one.
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }
    friend bool operator==(const PoolColumn& a, const std::vector<T>& b) {
        return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    PoolColumn& operator=(const std::vector<T>& v) {
        assign(v.begin(), v.end());
        return *this;
    }
    PoolColumn& operator=(std::initializer_list<T> list) {
        assign(list.begin(), list.end());
        return *this;
    }

private:
    static size_type Bytes(size_type n) { return n * sizeof(T); }

    // Takes the room to n elements (n at least the length): the contents stay, the new part is zero.
    void Room(size_type n) {
        if (n > static_cast<size_type>(-1) / sizeof(T)) throw std::bad_alloc();
        if (n == 0) {
            Release();
            return;
        }
        // The whole mapping is marked in use around the move, so that no mark outlives it at an
        // address the system may hand out again.
        plat::MarkInUse(data_, Bytes(room_));
        void* p = plat::RemapZeroed(data_, Bytes(room_), Bytes(n));
        if (p == nullptr) {
            MarkTail();
            throw std::bad_alloc();
        }
        data_ = static_cast<T*>(p);
        room_ = plat::MappedSize(Bytes(n)) / sizeof(T);
        plat::MarkInUse(data_, Bytes(room_));
        MarkTail();
    }

    void Release() {
        plat::MarkInUse(data_, Bytes(room_));
        plat::Unmap(data_, Bytes(room_));
        data_ = nullptr, size_ = 0, room_ = 0;
    }

    void ZeroRange(size_type from, size_type to) { plat::ZeroMapped(data_ + from, Bytes(to - from)); }
    void MarkTail() { plat::MarkUnused(data_ + size_, Bytes(room_ - size_)); }

    T* data_ = nullptr;
    size_type size_ = 0;
    size_type room_ = 0;  // elements the mapping holds; those from size_ on are zero
};
