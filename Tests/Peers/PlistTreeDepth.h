#pragma once

#include "PropertyListReader.h"

#include <algorithm>
#include <cstdlib>
#include <plist/plist.h>
#include <utility>
#include <vector>

// How many containers deep a tree libplist built nests (0 for a lone value),
// walked without recursion, so that a tree deeper than libplist itself copes
// with can still be measured.
inline int plistTreeDepth(plist_t root)
{
    int deepest = 0;
    std::vector<std::pair<plist_t, int>> pending { { root, 1 } };
    while (!pending.empty()) {
        auto [node, level] = pending.back();
        pending.pop_back();
        plist_type type = plist_get_node_type(node);
        if (type == PLIST_ARRAY) {
            for (plist_t item : objc::plistArrayItems(node))
                pending.emplace_back(item, level + 1);
        } else if (type == PLIST_DICT) {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            for (plist_t value = nullptr; plist_dict_next_item(node, iterator, nullptr, &value), value;)
                pending.emplace_back(value, level + 1);
            std::free(iterator);
        } else {
            continue;
        }
        deepest = std::max(deepest, level);
    }
    return deepest;
}
