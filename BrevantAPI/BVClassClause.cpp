/*
 * Tests a view against a class, exactly or with subclasses allowed, and carries that condition
 * through text, copies and archives. The class travels as its name: value() supplies it, and
 * initWithCoder looks it up again in the running process.
 */
#include "BVClassClause.h"

#include "ClassBuilder.h"
#include "StringFormat.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(BVClassClause)

BVClassClause::BVClassClause(Class* classType, bool exactClass)
    : m_classType(classType)
    , m_exactClass(exactClass)
{
}

Ref<BVClassClause> BVClassClause::clauseWithClass(Class* classType, bool exactClass)
{
    return make<BVClassClause>(classType, exactClass);
}

bool BVClassClause::doesViewFulfillClause(UIView* view) const
{
    if (!m_classType || !view)
        return false;
    // For a UIButton and the class UIView, the kind test holds and the exact test does not.
    return m_exactClass ? view->isMemberOfClass(m_classType) : view->isKindOfClass(m_classType);
}

std::string BVClassClause::key() const
{
    return "class";
}

std::string BVClassClause::value() const
{
    // Without a class this is an empty string, so description and encoding need no null test of
    // their own.
    return m_classType ? m_classType->name() : std::string();
}

std::string BVClassClause::description() const
{
    // Gives "class == UIButton" for an exact clause and "class kindOf UIButton" otherwise.
    return objc::format("class %s %s", m_exactClass ? "==" : "kindOf", value().c_str());
}

Ref<BVClassClause> BVClassClause::copy() const
{
    return make<BVClassClause>(m_classType, m_exactClass);
}

void BVClassClause::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(NSString::create(value()), "class");
    coder->encodeBool(m_exactClass, "exactClass");
}

bool BVClassClause::initWithCoder(NSCoder* coder)
{
    auto name = coder->decodeObjectOfClass<NSString>("class");
    m_classType = name ? NSClassFromString(name->UTF8String()) : nullptr;
    m_exactClass = coder->decodeBoolForKey("exactClass");
    return !coder->hasFailed();
}

void BVClassClause::describe(objc::ClassBuilder<BVClassClause>& builder)
{
    builder.adopts<BVClause>();
    builder.adopts<NSCoding>();
}
