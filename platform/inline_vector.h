// A vector of trivially copyable elements that keeps its first N in the
// object itself and goes to the heap only beyond them. Drawing builds and
// combines short lists (a clip region's rectangles) on every call; with
// them inline, drawing a control makes no heap allocation. A list once
// grown keeps its capacity when cleared.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

template <typename T, size_t N> class InlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(std::initializer_list<T> items) { assign(items.begin(), items.size()); }
    InlineVector(const InlineVector& other) { assign(other.data_, other.size_); }
    InlineVector(InlineVector&& other) noexcept { take(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            size_ = 0;
            assign(other.data_, other.size_);
        }
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~InlineVector() { release(); }

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void clear() { size_ = 0; }
    void reserve(size_t wanted) {
        if (wanted <= capacity_) return;
        T* grown = static_cast<T*>(::operator new(wanted * sizeof(T)));
        if (size_) std::memcpy(grown, data_, size_ * sizeof(T));
        release();
        data_ = grown;
        capacity_ = wanted;
    }
    void push_back(const T& item) {
        if (size_ == capacity_) {
            T copy = item; // item may be one of ours
            reserve(capacity_ * 2);
            data_[size_++] = copy;
            return;
        }
        data_[size_++] = item;
    }
    // Inserts [first, last) before at; the range is not one of ours.
    T* insert(const T* at, const T* first, const T* last) {
        size_t where = size_t(at - data_), count = size_t(last - first);
        if (size_ + count > capacity_) reserve(std::max(size_ + count, capacity_ * 2));
        std::memmove(data_ + where + count, data_ + where, (size_ - where) * sizeof(T));
        if (count) std::memcpy(data_ + where, first, count * sizeof(T));
        size_ += count;
        return data_ + where;
    }
    T* erase(const T* first, const T* last) {
        size_t where = size_t(first - data_), count = size_t(last - first);
        std::memmove(data_ + where, data_ + where + count, (size_ - where - count) * sizeof(T));
        size_ -= count;
        return data_ + where;
    }
    T* erase(const T* at) { return erase(at, at + 1); }
    void swap(InlineVector& other) noexcept {
        if (this == &other) return;
        InlineVector held(std::move(other));
        other = std::move(*this);
        *this = std::move(held);
    }

private:
    void assign(const T* items, size_t count) {
        reserve(count);
        if (count) std::memcpy(data_, items, count * sizeof(T));
        size_ = count;
    }
    // Takes other's elements, leaving it empty; this holds nothing.
    void take(InlineVector& other) noexcept {
        if (other.data_ == other.local_) {
            data_ = local_;
            capacity_ = N;
            std::memcpy(local_, other.local_, other.size_ * sizeof(T));
        } else {
            data_ = other.data_;
            capacity_ = other.capacity_;
            other.data_ = other.local_;
            other.capacity_ = N;
        }
        size_ = other.size_;
        other.size_ = 0;
    }
    void release() noexcept {
        if (data_ != local_) ::operator delete(data_);
        data_ = local_;
        capacity_ = N;
    }

    T local_[N];
    T* data_ = local_;
    size_t size_ = 0;
    size_t capacity_ = N;
};
