#pragma once

#include "NSDictionary.h"
#include "NSKeyedArchiver.h"
#include "NSSet.h"

#include <functional>
#include <string>
#include <vector>

// Graphs that share their members, as the objects of a keyed archive do:
// level 0 is the string `leaf`, and each level above a collection that
// refers to the level below many times. Walked along every path, one costs
// (references per level)^depth steps. Two calls give two graphs that are
// equal and share nothing.

// One level above `below`.
using SharedLevel = std::function<Ref<NSObject>(const Ref<NSObject>& below)>;

// An array of 14 references to the level below.
inline Ref<NSObject> arrayLevel(const Ref<NSObject>& below)
{
    return NSArray::arrayWithObjects(std::vector<Ref<NSObject>>(14, below));
}

inline Ref<NSObject> sharedGraph(int depth, const std::string& leaf = "a", const SharedLevel& level = arrayLevel)
{
    Ref<NSObject> graph = NSString::create(leaf);
    for (int k = 0; k < depth; ++k)
        graph = level(graph);
    return graph;
}

// A mutable array holding the members of sharedGraph(depth, leaf): filled
// after it joined a set or became a key, it makes a collection hold two equal
// members, as only an archive can.
inline void fillAsSharedGraph(NSMutableArray* twin, int depth, const std::string& leaf)
{
    auto graph = sharedGraph(depth, leaf);
    for (const auto& member : *objc_cast<NSArray>(graph.get()))
        twin->addObject(member);
}

// {X_depth, Y_depth}: two equal graphs (Y's leaf is `twinLeaf`, "a" unless
// told) in one set.
inline Ref<NSMutableSet> setOfTwinGraphs(int depth, const std::string& twinLeaf = "a")
{
    auto set = NSMutableSet::set();
    set->addObject(sharedGraph(depth));
    auto twin = NSMutableArray::array();
    set->addObject(twin);
    fillAsSharedGraph(twin.get(), depth, twinLeaf);
    return set;
}

// {X_depth: "x", Y_depth: "y"}, keyed by two equal graphs.
inline Ref<NSMutableDictionary> dictionaryKeyedByTwinGraphs(int depth, const std::string& twinLeaf = "a")
{
    auto dictionary = NSMutableDictionary::dictionary();
    dictionary->setObject("x"_ns, sharedGraph(depth));
    auto twin = NSMutableArray::array();
    dictionary->setObject("y"_ns, twin);
    fillAsSharedGraph(twin.get(), depth, twinLeaf);
    return dictionary;
}

inline Ref<NSData> archiveOf(NSObject* root)
{
    return NSKeyedArchiver::archivedDataWithRootObject(root);
}
