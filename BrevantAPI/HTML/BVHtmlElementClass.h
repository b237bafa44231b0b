/*
 * Supplies by macro the code that element classes would otherwise repeat. A header
 * forward-declares the element and its query, expands BV_HTML_PARTIAL_QUERY_CLASS, then
 * BV_HTML_ELEMENT_CLASS inside the element, which ends in private:, so accessors after it need
 * their own public:. BV_HTML_ELEMENT_IMPLEMENTATION pastes names together: Div yields BVHtmlDiv,
 * BVHtmlDivPartialQuery and BVHtmlControl::asDiv, which BVHtmlControl must already declare. The
 * generated init runs the base's init before adding its clause, so base clauses stay first. The
 * generated describe registers canWrapTagName:, the message the factory sends to choose a class.
 */
#pragma once

#include "BVHtmlControl.h"
#include "BVHtmlPartialQuery.h"
#include "ClassBuilder.h"

// The partial query of element class Element: answers typed by `Convert`.
#define BV_HTML_PARTIAL_QUERY_CLASS(Element, Convert, Base)                                 \
    class Element##PartialQuery : public BVHtmlTypedPartialQuery<Element, Convert, Base> { \
        OBJC_CLASS(Element##PartialQuery, Base)                                             \
    public:                                                                                 \
        static void describe(objc::ClassBuilder<Element##PartialQuery>&) { }                \
    };

// What every element class declares besides its accessors: the init that
// adds its initial clause, its tag claim and its name query typed as the class.
#define BV_HTML_ELEMENT_CLASS(Element, Base)                             \
    OBJC_CLASS(Element, Base)                                            \
public:                                                                  \
    using NSObject::setValue;                                            \
    Element() = default;                                                 \
    Element* init() override;                                            \
    static bool canWrapTagName(Class* receiver, NSString* tagName);      \
    Ref<Element##PartialQuery> qName();                                  \
    static void describe(objc::ClassBuilder<Element>& builder);          \
                                                                         \
private:

// The definitions that go with BV_HTML_ELEMENT_CLASS, and the re-typing
// method BVHtmlControl::as<Short>. OBJC_IMPLEMENT_CLASS stays with each file.
#define BV_HTML_ELEMENT_IMPLEMENTATION(Short, Base, initialClause, tag)                   \
    BVHtml##Short* BVHtml##Short::init()                                                   \
    {                                                                                      \
        Base::init();                                                                      \
        addClause(initialClause);                                                          \
        return this;                                                                       \
    }                                                                                      \
    bool BVHtml##Short::canWrapTagName(Class*, NSString* tagName)                          \
    {                                                                                      \
        return isTag(tagName, tag);                                                        \
    }                                                                                      \
    Ref<BVHtml##Short##PartialQuery> BVHtml##Short::qName()                                \
    {                                                                                      \
        auto query = make<BVHtml##Short##PartialQuery>();                                  \
        query->initWithControl(this, "name");                                              \
        return query;                                                                      \
    }                                                                                      \
    Ref<BVHtml##Short> BVHtmlControl::as##Short()                                          \
    {                                                                                      \
        return retyped<BVHtml##Short>();                                                   \
    }                                                                                      \
    void BVHtml##Short::describe(objc::ClassBuilder<BVHtml##Short>& builder)              \
    {                                                                                      \
        builder.classMethod<&BVHtml##Short::canWrapTagName>("canWrapTagName:");           \
    }

// The answer of a partial query that extends the element itself.
template<typename Element>
Ref<Element> bvSameHtmlElement(BVHtmlControl* target)
{
    // Casts the target instead of building a new element, so the caller gets back the same object
    // with the clauses it has gathered and can go on chaining typed calls. This differs from
    // retyped, which makes a separate element over the full clause path: asDiv gives a new
    // BVHtmlDiv, while a BVHtmlDiv's name query answers with that very BVHtmlDiv. A forward
    // declaration of Element is enough to name this function as a Convert argument; the cast needs
    // the class itself.
    return Ref<Element>(objc_cast<Element>(target));
}
