#pragma once

#include "BVClause.h"
#include "NSCoder.h"

#include <string_view>

// Holds when the text form of the view's value of `property` equals the
// text form of the expected value. A property the view does not answer, a
// value no value class wraps and a missing expected value hold for no view.
class BVPropertyClause : public NSObject, public BVClause, public NSCoding {
    OBJC_CLASS(BVPropertyClause, NSObject)
public:
    BVPropertyClause() = default;
    BVPropertyClause(std::string_view property, NSObject* value);
    static Ref<BVPropertyClause> clauseWithProperty(std::string_view property, NSObject* value);

    const std::string& property() const { return m_property; }
    void setProperty(std::string_view property) { m_property = std::string(property); }
    // The stored expected object, as given.
    NSObject* expectedObject() const { return m_value.get(); }
    using NSObject::setValue;
    void setValue(NSObject* value) { m_value = Ref<NSObject>(value); }

    bool doesViewFulfillClause(UIView* view) const override;
    // The property name.
    std::string key() const override;
    // The text form of the expected object; empty when it has none.
    std::string value() const override;
    // Whether the expected object has a text form at all.
    bool hasExpectedText() const;
    std::string description() const override;

    Ref<BVPropertyClause> copy() const;
    // Archived as the name and the expected text form.
    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVPropertyClause>& builder);

private:
    // The text form of an object through the value factory, if it has one.
    static bool textOf(NSObject* object, std::string& out);

    std::string m_property;
    Ref<NSObject> m_value;
};
