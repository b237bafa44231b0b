#pragma once

#include "NSCoder.h"
#include "NSCopying.h"

#include <string>
#include <string_view>

// A property of a class by name, with the runtime's type-encoding text of the
// value the name yields (`@"NSString"`, `{CGRect={CGPoint=dd}{CGSize=dd}}`,
// `B`); the value factory chooses the value class by it. Archived under
// "name" and "type".
class BVProperty : public NSObject, public NSCoding, public NSCopying {
    OBJC_CLASS(BVProperty, NSObject)
public:
    BVProperty() = default;
    BVProperty(std::string name, std::string type);
    // The type of the declared property of that name (its attribute text up
    // to the first comma, without the leading "T"); else the return type of
    // the instance method of that name; else empty.
    BVProperty(std::string name, const Class* typeFromClass);

    static Ref<BVProperty> propertyWithName(std::string_view name, std::string_view type);
    static Ref<BVProperty> propertyWithName(std::string_view name, const Class* typeFromClass);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& type() const { return m_type; }
    void setType(std::string type) { m_type = std::move(type); }

    Ref<BVProperty> copy() const;
    Ref<NSObject> copyWithZone(NSZone*) const override;

    std::string description() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVProperty>& builder);

private:
    std::string m_name;
    std::string m_type;
};
