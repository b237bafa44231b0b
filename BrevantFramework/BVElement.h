#pragma once

#include "NSArray.h"
#include "NSString.h"

class BVQuery;
class UIView;

// What the recorder keeps of an element: the unique query of its view and
// the navigation hash of the moment it was made. Made on the main thread.
class BVElement : public NSObject {
    OBJC_CLASS(BVElement, NSObject)
public:
    BVElement();
    // initWithView: the shared query builder's query of the view (null when
    // none could be made) and the current navigation hash.
    explicit BVElement(UIView* view);
    static Ref<BVElement> elementWithView(UIView* view);

    BVQuery* query() const { return m_query.get(); }
    void setQuery(BVQuery* query);
    NSArray* elements() const { return m_elements.get(); }
    void setElements(NSArray* elements) { m_elements = Ref<NSArray>(elements); }
    NSString* identifier() const { return m_identifier.get(); }
    void setIdentifier(NSString* identifier) { m_identifier = Ref<NSString>(identifier); }
    NSString* navHash() const { return m_navHash.get(); }
    void setNavHash(NSString* navHash) { m_navHash = Ref<NSString>(navHash); }

    static void describe(objc::ClassBuilder<BVElement>& builder);

private:
    Ref<BVQuery> m_query;
    Ref<NSArray> m_elements;
    Ref<NSString> m_identifier;
    Ref<NSString> m_navHash;
};
