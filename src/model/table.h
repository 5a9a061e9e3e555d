#pragma once
// Multi-dimensional global tables with inclusive upper bounds per index,
// every index starting at 0. By default the first index varies fastest in
// memory, so a table written raw into a file comes out in the element order the
// program's files use. Tables read along their last index, as the animation key
// tables are read a key of an object at a time, may vary the last index fastest.
// A table may hold room beyond the upper bound of one index, so that raising that bound moves
// nothing: its elements then lie as in a table dimensioned to the room, and the room's elements
// are never read.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// The order of a table's indices in memory, fastest first.
enum class TableOrder {
    FirstFastest,  // index 0, 1, ..., N-1
    LastFastest,   // index N-1, ..., 1, 0
};

// The storage of a table whose elements value-initialise to zero bytes: calloc hands out a large
// block straight from the system, already zero, so a table's pages cost nothing until an element
// is written (the scene's tables are dimensioned for every object the program can hold, most of
// them never used). A table's storage is only ever made whole, at its full size, so every element
// it value-initialises lies in memory calloc has just zeroed.
template <class T>
struct ZeroedStorage {
    static_assert(alignof(T) <= alignof(std::max_align_t), "calloc aligns for every fundamental type only");
    using value_type = T;
    ZeroedStorage() = default;
    template <class U>
    ZeroedStorage(const ZeroedStorage<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Value-initialising an element leaves the zero bytes calloc gave it.
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    friend bool operator==(const ZeroedStorage&, const ZeroedStorage&) { return true; }
};

// Elements whose value-initialisation is zero-initialisation, with nothing to destroy.
template <class T>
inline constexpr bool ZeroedElements =
    std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>;

template <class T>
using TableStorage = std::vector<T, std::conditional_t<ZeroedElements<T>, ZeroedStorage<T>, std::allocator<T>>>;

template <class T, int N, TableOrder Order = TableOrder::FirstFastest>
class Table {
    static_assert(N >= 1, "a table has at least one index");

public:
    using value_type = T;

    Table() = default;

    // Dimensions the table with the upper bound of every index (0..upper);
    // every element starts as T{}. Throws std::bad_alloc like any vector.
    template <class... U>
    void Dim(U... upper) {
        static_assert(sizeof...(U) == N, "one upper bound per index");
        std::array<int, N> u{static_cast<int>(upper)...};
        DimArray(u);
    }

    void DimArray(const std::array<int, N>& upper) { DimArray(upper, 0, upper[0]); }

    // The same with room for index `axis` up to `room` (at least its upper bound), which
    // GrowWithinRoom fills later without moving an element.
    void DimArray(const std::array<int, N>& upper, int axis, int room) {
        assert(axis >= 0 && axis < N && room >= upper[axis]);
        std::array<int, N> held = upper;
        held[axis] = room;
        std::array<std::size_t, N> stride{};
        std::size_t n = 1;
        for (int d : MemoryOrder()) {
            assert(upper[d] >= -1);
            stride[d] = n;
            n *= static_cast<std::size_t>(held[d] + 1);
        }
        TableStorage<T> fresh(n);
        data_.swap(fresh);
        upper_ = upper;
        room_ = held;
        stride_ = stride;
    }

    // Raises the upper bound of index `axis` to `upper`, within its room; the new slots read T{}
    // and every other element keeps its value and its place.
    void GrowWithinRoom(int axis, int upper) {
        assert(axis >= 0 && axis < N && upper >= upper_[axis] && upper <= room_[axis]);
        const int first = upper_[axis] + 1;
        upper_[axis] = upper;
        for (int slot = first; slot <= upper; ++slot)
            ForSlotRuns(axis, [this, slot, axis](std::size_t at, std::size_t length) {
                T* run = data_.data() + at + static_cast<std::size_t>(slot) * stride_[axis];
                std::fill(run, run + length, T{});
            });
    }

    // Releases the storage; the table has no elements afterwards.
    void Release() {
        TableStorage<T>().swap(data_);
        upper_.fill(-1);
        room_.fill(-1);
        stride_.fill(0);
    }

    template <class... I>
    T& operator()(I... i) {
        static_assert(sizeof...(I) == N, "one index per dimension");
        return data_[Offset({static_cast<int>(i)...})];
    }
    template <class... I>
    const T& operator()(I... i) const {
        static_assert(sizeof...(I) == N, "one index per dimension");
        return data_[Offset({static_cast<int>(i)...})];
    }

    // Upper bound of index d (-1 when the table has not been dimensioned).
    int Upper(int d) const { return upper_[d]; }
    const std::array<int, N>& Uppers() const { return upper_; }
    // The highest slot index d has room for (its upper bound where it has no room beyond).
    int Room(int d) const { return room_[d]; }
    // The distance in elements between neighbours along index d.
    std::size_t Stride(int d) const { return stride_[d]; }
    // The elements held, the room included.
    std::size_t Size() const { return data_.size(); }
    bool Empty() const { return data_.empty(); }
    T* Data() { return data_.data(); }
    const T* Data() const { return data_.data(); }
    void Fill(const T& v) { std::fill(data_.begin(), data_.end(), v); }

    // Copies every element whose index `axis` equals `from` onto the element
    // with the same other indices and index `axis` equal to `to`.
    void CopySlot(int axis, int from, int to) {
        if (from == to) return;
        ForSlot(axis, from, to, [](T& dst, const T& src) { dst = src; });
    }

    // Moves the elements of slots from..from + count - 1 along `axis` onto slots
    // to..to + count - 1 (the ranges may overlap); source slots outside the
    // destination keep unspecified values of T (moved-from texts).
    void MoveSlots(int axis, int from, int to, int count) {
        if (from == to || count <= 0) return;
        assert(axis >= 0 && axis < N);
        assert(from >= 0 && to >= 0 && from + count - 1 <= upper_[axis] && to + count - 1 <= upper_[axis]);
        if (HoldsRoom()) {
            const std::size_t step = stride_[axis];
            ForSlotRuns(axis, [&](std::size_t at, std::size_t length) {
                T* line = data_.data() + at;
                for (int j = 0; j < count; ++j) {
                    const int k = to < from ? j : count - 1 - j;
                    T* source = line + static_cast<std::size_t>(from + k) * step;
                    std::move(source, source + length, line + static_cast<std::size_t>(to + k) * step);
                }
            });
            return;
        }
        const std::size_t inner = stride_[axis];
        const std::size_t span = inner * static_cast<std::size_t>(upper_[axis] + 1);
        const std::size_t outer = span ? data_.size() / span : 0;
        const std::size_t length = inner * static_cast<std::size_t>(count);
        for (std::size_t o = 0; o < outer; ++o) {
            T* source = data_.data() + o * span + static_cast<std::size_t>(from) * inner;
            T* target = data_.data() + o * span + static_cast<std::size_t>(to) * inner;
            if (to < from)
                std::move(source, source + length, target);
            else
                std::move_backward(source, source + length, target + length);
        }
    }

    // Sets every element whose index `axis` equals `slot` to T{}.
    void ResetSlot(int axis, int slot) {
        ForSlot(axis, slot, slot, [](T& dst, const T&) { dst = T{}; });
    }

    // Sets every element whose index `axis` equals `slot` to v.
    void FillSlot(int axis, int slot, const T& v) {
        ForSlot(axis, slot, slot, [&v](T& dst, const T&) { dst = v; });
    }

    // True when slots a and b along `axis` hold equal elements.
    template <class Eq>
    bool SlotsEqual(int axis, int a, int b, Eq eq) const {
        bool same = true;
        const_cast<Table*>(this)->ForSlot(axis, a, b, [&](T& y, const T& x) { same = same && eq(x, y); });
        return same;
    }

    void swap(Table& other) noexcept {
        data_.swap(other.data_);
        std::swap(upper_, other.upper_);
        std::swap(room_, other.room_);
        std::swap(stride_, other.stride_);
    }

private:
    // The indices from the fastest varying to the slowest.
    static constexpr std::array<int, N> MemoryOrder() {
        std::array<int, N> order{};
        for (int d = 0; d < N; ++d) order[d] = Order == TableOrder::FirstFastest ? d : N - 1 - d;
        return order;
    }

    std::size_t Offset(const std::array<int, N>& idx) const {
        std::size_t off = 0;
        for (int d = 0; d < N; ++d) {
            assert(idx[d] >= 0 && idx[d] <= upper_[d]);
            off += static_cast<std::size_t>(idx[d]) * stride_[d];
        }
        return off;
    }

    bool HoldsRoom() const { return room_ != upper_; }

    // Calls f(offset, length) for every run of elements whose index `axis` is 0 and whose other
    // indices lie within their bounds: a run holds the neighbours along the indices that vary
    // faster than `axis` up to the first one holding room, and adding slot * Stride(axis) to
    // its offset gives the same run of slot `slot`.
    template <class F>
    void ForSlotRuns(int axis, F f) const {
        for (int d = 0; d < N; ++d)
            if (d != axis && upper_[d] < 0) return;
        constexpr std::array<int, N> order = MemoryOrder();
        int p = 0;  // the first index, in memory order, outside a run
        while (order[p] != axis && room_[order[p]] == upper_[order[p]]) ++p;
        const std::size_t length = stride_[order[p]];
        std::array<int, N> i{};
        for (;;) {
            std::size_t at = 0;
            for (int d = 0; d < N; ++d) at += static_cast<std::size_t>(i[d]) * stride_[d];
            f(at, length);
            int q = p;
            for (; q < N; ++q) {
                const int d = order[q];
                if (d == axis) continue;
                if (++i[d] <= upper_[d]) break;
                i[d] = 0;
            }
            if (q == N) return;
        }
    }

    template <class F>
    void ForSlot(int axis, int a, int b, F f) {
        assert(axis >= 0 && axis < N);
        assert(a >= 0 && a <= upper_[axis] && b >= 0 && b <= upper_[axis]);
        if (HoldsRoom()) {
            const std::size_t step = stride_[axis];
            ForSlotRuns(axis, [&](std::size_t at, std::size_t length) {
                T* base = data_.data() + at;
                for (std::size_t i = 0; i < length; ++i) f(base[b * step + i], base[a * step + i]);
            });
            return;
        }
        const std::size_t inner = stride_[axis];
        const std::size_t span = inner * static_cast<std::size_t>(upper_[axis] + 1);
        const std::size_t outer = span ? data_.size() / span : 0;
        for (std::size_t o = 0; o < outer; ++o) {
            T* base = data_.data() + o * span;
            for (std::size_t i = 0; i < inner; ++i)
                f(base[b * inner + i], base[a * inner + i]);
        }
    }

    TableStorage<T> data_;
    std::array<int, N> upper_ = [] {
        std::array<int, N> u{};
        u.fill(-1);
        return u;
    }();
    std::array<int, N> room_ = upper_;  // the bounds the storage is laid out for
    std::array<std::size_t, N> stride_{};
};

// Dimensions a one-index table with elements 0..upper, every one `value`.
template <class T>
void DimVector(std::vector<T>& v, int upper, const T& value = T{}) {
    std::vector<T>(static_cast<std::size_t>(upper) + 1, value).swap(v);
}
