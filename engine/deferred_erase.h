// The engine's services mark entries removed while they step or dispatch, and erase them only
// once nothing of theirs is on the stack.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace eng::detail {

// Erases the entries marked `removed`, keeping the order of the rest. The dead entries are
// moved out before they are destroyed: their callbacks' captures may run code that touches v.
template <class T>
void eraseRemoved(std::vector<std::unique_ptr<T>>& v) {
    std::vector<std::unique_ptr<T>> dead;
    auto keep =
        std::stable_partition(v.begin(), v.end(), [](const auto& e) { return !e->removed; });
    std::move(keep, v.end(), std::back_inserter(dead));
    v.erase(keep, v.end());
}

}  // namespace eng::detail
