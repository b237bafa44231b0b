/*
 * Captures a view as a query plus a navigation hash, both taken when the object is constructed,
 * and exposes them as properties that can be replaced later.
 */
#include "BVElement.h"

#include "BVElementsHelper.h"
#include "BVQuery.h"
#include "BVQueryBuilder.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVElement)

BVElement::BVElement()
    : m_elements(NSArray::array())
    , m_identifier(NSString::create(""))
{
}

// Delegating first gives an empty array and identifier; the default constructor alone leaves the
// query and hash null.
BVElement::BVElement(UIView* view)
    : BVElement()
{
    m_query = BVQueryBuilder::sharedBuilder()->buildQueryForView(view);
    // With no path collected this is the digest of the empty text, as in the tree.
    m_navHash = NSString::create(BVElementsHelper::getNavHash());
}

Ref<BVElement> BVElement::elementWithView(UIView* view)
{
    return make<BVElement>(view);
}

void BVElement::setQuery(BVQuery* query)
{
    // Defined here because the header only forward-declares BVQuery.
    m_query = Ref<BVQuery>(query);
}

void BVElement::describe(objc::ClassBuilder<BVElement>& b)
{
    b.property<&BVElement::query, &BVElement::setQuery>("query");
    b.property<&BVElement::elements, &BVElement::setElements>("elements");
    b.property<&BVElement::identifier, &BVElement::setIdentifier>("identifier");
    b.property<&BVElement::navHash, &BVElement::setNavHash>("navHash");
}
