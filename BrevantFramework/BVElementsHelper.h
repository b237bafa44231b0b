#pragma once

#include "BVJSONWriter.h"
#include "NSArray.h"
#include "UIView.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The element tree of the screen and the navigation hash. Class methods only.
// The two walks (getElements, getNavHash) run as one block on the main thread
// and may be called from any thread; the other methods are main thread only.
class BVElementsHelper : public NSObject {
    OBJC_CLASS(BVElementsHelper, NSObject)
public:
    using Paths = std::vector<std::string>;

    // The element of every recordable window of windowsWithKeyWindow, in
    // order, and the key window's navigation hash.
    static void getElements(nlohmann::json* outElements, std::string* outHash);
    // The same, the elements written as the JSON text of their array: the
    // form the command answers with, since a tree of values for thousands
    // of views costs more to build and free than the walk itself.
    static void writeElements(BVJSONWriter& writer, std::string* outHash);
    // The element of the view with its recordable subtree. Paths of
    // view controllers are added to `responderChains` when one is given.
    static nlohmann::json traverseView(UIView* view, Paths* responderChains);
    // Property name -> JSON form of the values the value factory reads.
    static nlohmann::json propertiesForView(UIView* view);
    // BVProperty descriptors: the declared properties of the class and of
    // each superclass up to UIView, then the fixed view entries.
    static Ref<NSArray> propertiesForViewType(const Class* type);
    // The view's address as "%p" text, the key BVQueryHelper finds it by.
    static std::string getIdentifierForElement(UIView* view);
    // "UILabel::UIView::UIResponder::NSObject".
    static std::string typeChain(const Class* type);
    // Adds the paths of the view and of all its descendants, recordable or not.
    static void traverseViewForResponderChains(UIView* view, Paths* responderChains);
    // The key window's navigation hash, every one of its views entered.
    static std::string getNavHash();

    // The hash text of collected paths: the MD5 of the paths joined by "|".
    static std::string navHashOfPaths(const Paths& paths);
    // Leaving the hash out or null is equally allowed when no path was
    // collected; the digest of the empty text keeps the member a text, the
    // same in the tree and in BVElement.
    static constexpr const char* kEmptyNavHash = "d41d8cd98f00b204e9800998ecf8427e";

    static void describe(objc::ClassBuilder<BVElementsHelper>& builder);
};
