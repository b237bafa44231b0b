/*
 * Pairs a name with the type text by which a value class is later chosen. The type is either given
 * outright or worked out from a class once, at construction, so a later setName leaves it as it
 * was. Copies and archives carry both strings as they stand and do not consult the class again.
 */
#include "BVProperty.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVProperty)

namespace {

// The longest method return type taken, as the runtime's fixed buffer allows.
constexpr size_t kMaxReturnTypeLength = 255;

std::string typeOfName(std::string_view name, const Class* cls)
{
    if (!cls)
        return {};
    if (const objc::Property* property = cls->property(name)) {
        std::string_view attributes = property->attributes;
        // Without a comma, find gives npos and the whole text is kept. `T@"NSString",C,N` becomes
        // `T@"NSString"`, and the next line drops the T.
        attributes = attributes.substr(0, attributes.find(','));
        // The empty check is needed because substr(1) throws on an empty view.
        return attributes.empty() ? std::string() : std::string(attributes.substr(1));
    }
    // A name never registered as a selector cannot be a method; looking it up
    // does not intern text from outside.
    SEL sel = sel_lookupName(name);
    const objc::Method* method = sel ? cls->instanceMethod(sel) : nullptr;
    if (!method)
        return {};
    std::string type = method->returnType();
    if (type.size() > kMaxReturnTypeLength)
        type.resize(kMaxReturnTypeLength);
    return type;
}

}

BVProperty::BVProperty(std::string name, std::string type)
    : m_name(std::move(name))
    , m_type(std::move(type))
{
}

// The type lookup reads m_name, not the moved-from parameter; this works because m_name is
// declared before m_type and so is initialised first.
BVProperty::BVProperty(std::string name, const Class* typeFromClass)
    : m_name(std::move(name))
    , m_type(typeOfName(m_name, typeFromClass))
{
}

Ref<BVProperty> BVProperty::propertyWithName(std::string_view name, std::string_view type)
{
    return make<BVProperty>(std::string(name), std::string(type));
}

Ref<BVProperty> BVProperty::propertyWithName(std::string_view name, const Class* typeFromClass)
{
    return make<BVProperty>(std::string(name), typeFromClass);
}

Ref<BVProperty> BVProperty::copy() const
{
    return make<BVProperty>(m_name, m_type);
}

Ref<NSObject> BVProperty::copyWithZone(NSZone*) const
{
    return copy();
}

std::string BVProperty::description() const
{
    return objc::format("<BVProperty %p name:%s type:%s>", static_cast<const void*>(this), m_name.c_str(), m_type.c_str());
}

void BVProperty::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(NSString::create(m_name), "name");
    coder->encodeObject(NSString::create(m_type), "type");
}

bool BVProperty::initWithCoder(NSCoder* coder)
{
    auto name = coder->decodeObjectOfClass<NSString>("name");
    auto type = coder->decodeObjectOfClass<NSString>("type");
    // Checked before the members are assigned, so a failed decode leaves both as they were.
    if (coder->hasFailed())
        return false;
    m_name = name ? name->UTF8String() : std::string();
    m_type = type ? type->UTF8String() : std::string();
    return true;
}

void BVProperty::describe(objc::ClassBuilder<BVProperty>& builder)
{
    builder.adopts<NSCoding>();
    builder.adopts<NSCopying>();
    builder.property<&BVProperty::name, &BVProperty::setName>("name");
    builder.property<&BVProperty::type, &BVProperty::setType>("type");
}
