#pragma once

#include "NSError.h"
#include "NSObject.h"

#include <string>
#include <string_view>
#include <vector>

class UIView;

// Builds a view tree from a layout resource, the stand-in for a nib: a JSON
// object whose "view" member describes the root view. Each view description
// has "class" (a UIView subclass), optional "frame" [x, y, w, h],
// "properties" (key-value settings, converted by the property's type),
// "outlet" (the owner's key that receives the view), "actions" (for
// controls: [{"selector": "tapped:", "events": 64}], sent to the owner) and
// "subviews". A button takes "buttonType" (the type it is made with) and
// "title" (its title in the normal state). A segmented control takes "segments" (its titles, in order);
// a toolbar or tab bar "items" (objects with "title", "tag", "action", ...);
// "connect" names keys (a "delegate", a "dataSource") that get the owner.
// A table takes "tableHeaderView" (a view description); a search bar
// "searchDisplayController" ({"connect": [...]} of its keys; the owner, a
// view controller, is its contents controller and holds it).
// An owner that is a view controller gets the root as its view.
class UILayoutLoader {
public:
    // Null with `error` set on any fault in the text; never throws.
    static Ref<UIView> loadLayout(std::string_view json, NSObject* owner, Ref<NSError>* error);
    // Finds "<name>.json" (or "<name>-iPad.json" on a pad, when present) in
    // the search folders.
    static Ref<UIView> loadLayoutNamed(const std::string& name, NSObject* owner, Ref<NSError>* error);

    static void setSearchPaths(std::vector<std::string> folders);
    static const std::vector<std::string>& searchPaths();

    static constexpr const char* errorDomain = "UILayoutLoaderErrorDomain";
};
