// A read-only array whose elements are computed when asked for: the views
// offer their per-sample positions this way instead of keeping a copy per
// sample, so a long trace costs no memory beyond its shared record.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace lumtraviews {

// Holds two functions instead of data: one gives the length, the other computes element i. Each
// access calls them again, so results follow whatever the functions read at that moment. Indexes
// are passed on unchecked.
template <typename T>
class ComputedArray {
public:
    using value_type = T;
    ComputedArray(std::function<std::size_t()> count, std::function<T(std::size_t)> element)
        : count(std::move(count)), element(std::move(element)) {}
    ComputedArray(const ComputedArray&) = delete;
    ComputedArray& operator=(const ComputedArray&) = delete;

    std::size_t size() const { return count(); }
    bool empty() const { return size() == 0; }
    T operator[](std::size_t i) const { return element(i); }
    T front() const { return element(0); }
    // Needs a non-empty array: with size 0 the unsigned subtraction wraps round to the largest
    // index.
    T back() const { return element(size() - 1); }

    // An index plus a pointer to the array, so the array must outlive its iterators. Elements come
    // back by value, which is why `reference` is plain T and no pointer type is offered.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;
        const_iterator(const ComputedArray* array, std::size_t i) : array(array), i(i) {}
        T operator*() const { return (*array)[i]; }
        const_iterator& operator++() { ++i; return *this; }
        const_iterator& operator+=(difference_type n) { i += n; return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(array, i + n); }
        // Both indexes are made signed before subtracting, so index 2 minus index 5 gives -3 and
        // not a huge unsigned number.
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(i) - static_cast<difference_type>(other.i);
        }
        // Comparisons look at the index alone and make sense only between iterators of the same
        // array.
        bool operator==(const const_iterator& other) const { return i == other.i; }
        bool operator!=(const const_iterator& other) const { return i != other.i; }
        bool operator<(const const_iterator& other) const { return i < other.i; }

    private:
        const ComputedArray* array;
        std::size_t i;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return const_iterator(this, 0); }
    // The length is asked for at this call; an end taken earlier does not follow a later change.
    const_iterator end() const { return const_iterator(this, size()); }

    // A copy of every element, for a caller that keeps a snapshot.
    operator std::vector<T>() const {
        std::vector<T> all;
        all.reserve(size());
        for (std::size_t i = 0; i < size(); ++i) all.push_back(element(i));
        return all;
    }
    // Lengths are compared first, so no element is computed beyond the end of either side.
    friend bool operator==(const ComputedArray& a, const std::vector<T>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

private:
    std::function<std::size_t()> count;
    std::function<T(std::size_t)> element;
};

}  // namespace lumtraviews
