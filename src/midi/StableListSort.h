#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

// A stable merge sort that works in place: merging moves elements inside the list and allocates nothing.
// Sorted input, the usual case for read and recorded tracks, costs about (n/2)·log2(n) comparisons and no
// moves. The comparer is an object with Compare(x, y) or a callable (x, y), answering <0, 0 or >0.
class StableListSort {
  public:
    template <class List, class Comparer>
    static void Sort(List& list, const Comparer& comparer) {
        if (list.size() > 1) Sort(list, comparer, 0, static_cast<std::ptrdiff_t>(list.size()) - 1);
    }

  private:
    template <class Comparer, class T>
    static int Compare(const Comparer& comparer, const T& x, const T& y) {
        if constexpr (requires { comparer.Compare(x, y); }) {
            return comparer.Compare(x, y);
        } else {
            return comparer(x, y);
        }
    }

    template <class List, class Comparer>
    static void Sort(List& list, const Comparer& comparer, std::ptrdiff_t low, std::ptrdiff_t high) {
        if (low >= high) return;
        std::ptrdiff_t mid = (low + high) / 2;
        Sort(list, comparer, low, mid);
        Sort(list, comparer, mid + 1, high);
        Merge(list, comparer, low, mid, high);
    }

    template <class List, class Comparer>
    static void Merge(List& list, const Comparer& comparer, std::ptrdiff_t low, std::ptrdiff_t endLow,
                      std::ptrdiff_t high) {
        std::ptrdiff_t startHigh = endLow + 1;
        while (low <= endLow && startHigh <= high) {
            if (Compare(comparer, list[low], list[startHigh]) <= 0) {
                ++low;  // the lower run's element stays first on ties
            } else {
                auto taken = std::move(list[startHigh]);
                std::move_backward(list.begin() + low, list.begin() + startHigh,
                                   list.begin() + startHigh + 1);
                list[low] = std::move(taken);
                ++low;
                ++endLow;
                ++startHigh;
            }
        }
    }
};
