/*
 * Tests a view by comparing text: the expected object and the view's property value both go
 * through the value factory, and their string forms must be equal. Since only text counts, the
 * archive stores the expected text, and a decoded clause holds an NSString whatever class the
 * object had before.
 */
#include "BVPropertyClause.h"

#include "BVProperty.h"
#include "BVValueFactory.h"
#include "ClassBuilder.h"
#include "StringFormat.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(BVPropertyClause)

BVPropertyClause::BVPropertyClause(std::string_view property, NSObject* value)
    : m_property(property)
    , m_value(value)
{
}

Ref<BVPropertyClause> BVPropertyClause::clauseWithProperty(std::string_view property, NSObject* value)
{
    return make<BVPropertyClause>(property, value);
}

// Leaves out untouched when it returns false; value() relies on this to answer an empty string.
bool BVPropertyClause::textOf(NSObject* object, std::string& out)
{
    if (!object)
        return false;
    Ref<BVValue> value = BVValueFactory::factory()->valueForObject(object);
    if (!value)
        return false;
    out = value->stringValue();
    return true;
}

bool BVPropertyClause::doesViewFulfillClause(UIView* view) const
{
    if (!view || m_property.empty())
        return false;
    std::string expected;
    if (!textOf(m_value.get(), expected))
        return false;
    // The type is looked up on the view's own class at each test, so one clause can serve views
    // whose classes give the name different types.
    auto property = BVProperty::propertyWithName(m_property, view->isa());
    Ref<BVValue> actual;
    try {
        actual = BVValueFactory::factory()->valueOfProperty(property.get(), view);
    } catch (...) {
        // A failing getter is a value the view does not have.
        return false;
    }
    return actual && actual->stringValue() == expected;
}

std::string BVPropertyClause::key() const
{
    return m_property;
}

std::string BVPropertyClause::value() const
{
    std::string text;
    textOf(m_value.get(), text);
    return text;
}

bool BVPropertyClause::hasExpectedText() const
{
    std::string text;
    return textOf(m_value.get(), text);
}

std::string BVPropertyClause::description() const
{
    return objc::format("%s == %s", m_property, hasExpectedText() ? value() : std::string("(no value)"));
}

// The copy is a new clause but holds the very same expected object.
Ref<BVPropertyClause> BVPropertyClause::copy() const
{
    return make<BVPropertyClause>(m_property, m_value.get());
}

void BVPropertyClause::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(NSString::create(m_property), "property");
    std::string text;
    // Without a text form the key is left out, so the decoded clause has no expected value and
    // still holds for no view.
    if (textOf(m_value.get(), text))
        coder->encodeObject(NSString::create(text), "value");
}

bool BVPropertyClause::initWithCoder(NSCoder* coder)
{
    auto property = coder->decodeObjectOfClass<NSString>("property");
    m_property = property ? property->UTF8String() : std::string();
    m_value = coder->decodeObjectOfClass<NSString>("value");
    return !coder->hasFailed();
}

void BVPropertyClause::describe(objc::ClassBuilder<BVPropertyClause>& builder)
{
    builder.adopts<BVClause>();
    builder.adopts<NSCoding>();
}
