/*
 * Holds what the value wrappers share: comparison checks, copying, class operations, readers for
 * text and boxes, and property reads. The static fronts send runtime messages to a class object,
 * so a subclass's operation answers in place of the refusing base one. registerKind fills a
 * mutex-guarded list in which kindOf finds the classes that can be asked without a message. A
 * PropertyReadScope on the stack lets the readProperty calls made under it for the same property
 * and object share one result or failure.
 */
#include "BVValue.h"

#include "BVError.h"
#include "BVJSONRuntimeTypes.h"
#include "BVProperty.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSNumberFormatter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

OBJC_IMPLEMENT_CLASS(BVValue)

const BVComparisonType BVComparisonTypes[BVComparisonTypeCount] = {
    BVComparisonTypeNone,
    BVComparisonTypeIsEqualTo,
    BVComparisonTypeIsNotEqualTo,
    BVComparisonTypeIsGreaterThan,
    BVComparisonTypeIsLessThan,
    BVComparisonTypeContains,
    BVComparisonTypeLike,
};

// Must stay in the row order of BVComparisonTypes: name lookups find a row in one table and answer
// from the other.
const char* const BVComparisonTypeStrings[BVComparisonTypeCount] = {
    "None",
    "IsEqualTo",
    "IsNotEqualTo",
    "IsGreaterThan",
    "IsLessThan",
    "Contains",
    "Like",
};

void BVValue::initWithObject(NSObject*)
{
}

bool BVValue::compare(const BVValue* other, BVComparisonType comparison) const
{
    // The test is one-sided: `other` may be of a subclass of the receiver's class, but a subclass
    // receiver refuses a plain base value.
    if (!other || !other->isKindOfClass(isa())) {
        NSLog("otherValue does not match this value wrappers type for comparison.");
        return false;
    }
    // Clearing the lowest set bit must leave nothing. 16 passes (16 & 15 is 0), while 6, which is
    // 2 and 4 together, leaves 4 and is refused, as is 0.
    bool singleKind = comparison != 0 && (comparison & (comparison - 1)) == 0;
    if (!singleKind || (supportedComparisons() & comparison) == 0) {
        NSLog("Specified comparison not supported by this value wrapper.");
        return false;
    }
    return compareValue(other, comparison);
}

bool BVValue::compareValue(const BVValue*, BVComparisonType) const
{
    return false;
}

Ref<BVValue> BVValue::copy() const
{
    // Created from the runtime class, so the copy has the receiver's own class; copyValueInto may
    // therefore cast its argument to that class.
    auto copied = objc_cast<BVValue>(isa()->createInstance());
    if (!copied)
        return nullptr;
    copyValueInto(copied.get());
    return copied;
}

Ref<NSObject> BVValue::copyWithZone(NSZone*) const
{
    return copy();
}

void BVValue::copyValueInto(BVValue*) const
{
}

void BVValue::encodeWithCoder(NSCoder*) const
{
}

bool BVValue::initWithCoder(NSCoder*)
{
    return true;
}

Ref<BVValue> BVValue::makeValue(const Class* cls, NSObject* object)
{
    auto value = cls ? objc_cast<BVValue>(cls->createInstance()) : nullptr;
    if (value)
        value->initWithObject(object);
    return value;
}

bool BVValue::tryWrapObject(Class* cls, NSObject* object, Ref<BVValue>* outWrappedObject)
{
    return msgSend<bool>(cls, "tryWrapObject:outWrappedObject:"_sel, object, outWrappedObject);
}

bool BVValue::tryWrapValueOfProperty(Class* cls, BVProperty* property, NSObject* object, Ref<BVValue>* outWrappedObject)
{
    return msgSend<bool>(cls, "tryWrapValueOfProperty:fromObject:outWrappedObject:"_sel, static_cast<NSObject*>(property), object, outWrappedObject);
}

bool BVValue::tryParseString(Class* cls, std::string_view text, Ref<BVValue>* outValue)
{
    // The full operation gets a real error place even though this caller drops the error.
    Ref<NSError> ignored;
    return tryParseString(cls, text, outValue, &ignored);
}

bool BVValue::tryParseString(Class* cls, std::string_view text, Ref<BVValue>* outValue, Ref<NSError>* outError)
{
    auto string = NSString::create(std::string(text));
    return msgSend<bool>(cls, "tryParseString:outValue:outError:"_sel, static_cast<NSObject*>(string.get()), outValue, outError);
}

namespace {

struct KindEntry {
    const char* className;
    IMP operation;
    const BVValueKind* kind;
};

// The mutex and the list are function-local statics, so they exist at the first registration,
// however early in start-up that happens.
std::mutex& kindsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<KindEntry>& kinds()
{
    static std::vector<KindEntry> entries;
    return entries;
}

}

void BVValueDetail::registerKind(const char* className, IMP operation, const BVValueKind* kind)
{
    std::lock_guard lock(kindsMutex());
    kinds().push_back({ className, operation, kind });
}

const BVValueKind* BVValue::kindOf(const Class* cls)
{
    static const SEL operation = sel_registerName("tryWrapValueOfProperty:fromObject:outWrappedObject:");
    // The method is looked up anew on each call, so an operation replaced at run time no longer
    // matches its entry and the class is asked by message.
    const objc::Method* method = cls ? cls->classMethod(operation) : nullptr;
    if (!method)
        return nullptr;
    std::lock_guard lock(kindsMutex());
    for (const KindEntry& entry : kinds()) {
        // A subclass inherits the operation but may make other values.
        if (entry.operation == method->impl.imp && cls->name() == entry.className)
            return entry.kind;
    }
    return nullptr;
}

bool BVValue::tryWrapObjectImpl(Class*, NSObject*, Ref<BVValue>*)
{
    return false;
}

bool BVValue::tryWrapValueOfPropertyImpl(Class*, NSObject*, NSObject*, Ref<BVValue>*)
{
    return false;
}

bool BVValue::tryParseStringImpl(Class*, NSObject*, Ref<BVValue>*, Ref<NSError>* outError)
{
    return failParse(outError, "BVValue base class cannot parse values.");
}

// Returns false in every case, so a parser can report and leave in one return statement.
bool BVValue::failParse(Ref<NSError>* outError, const char* message)
{
    if (outError)
        *outError = BVValueDetail::parseError(message);
    return false;
}

bool BVValue::parseSingle(std::string_view text, CGFloat& out)
{
    // One decimal-style formatter serves every value; it reads and writes
    // the same notation whatever the locale, so printed values parse back.
    static const Ref<NSNumberFormatter> formatter = [] {
        auto made = make<NSNumberFormatter>();
        made->setNumberStyle(NSNumberFormatterDecimalStyle);
        return made;
    }();
    auto number = formatter->numberFromString(text);
    if (!number)
        return false;
    // The range is checked on the double, before the cast: 1e39 is finite here but above the float
    // limit of about 3.4e38. `out` stays untouched on failure.
    double value = number->doubleValue();
    // Narrowing must not turn a readable text into an infinity.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

std::string BVValue::trimmed(std::string_view text, std::string_view characters)
{
    size_t begin = text.find_first_not_of(characters);
    if (begin == std::string_view::npos)
        return {};
    // Cannot fail here, since a character to keep was already found; text made up wholly of
    // stripped characters has returned empty above.
    size_t end = text.find_last_not_of(characters);
    return std::string(text.substr(begin, end - begin + 1));
}

std::vector<std::string> BVValue::split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty pieces are kept: "1,,2" gives "1", "" and "2", and empty text gives one empty piece.
    // The separator must not be empty, because its length is what moves the search forward.
    while (true) {
        size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

bool BVValue::splitBraced(std::string_view text, std::vector<std::string>& parts)
{
    if (!text.starts_with('{'))
        return false;
    // The first closing brace must be the last character, so nested text such as "{{0, 0}, {1,
    // 1}}" is refused, as is text without one.
    size_t close = text.find('}');
    if (close != text.size() - 1)
        return false;
    // Blanks inside stay with their piece: "{1, 2}" gives "1" and " 2". "{}" gives one empty
    // piece, so callers still have to check the count and each number.
    parts = split(trimmed(text, "{} \t"), ",");
    return true;
}

bool BVValue::unboxMembers(NSObject* object, std::string_view doubleType, std::string_view floatType, CGFloat* members, size_t count)
{
    auto* box = objc_cast<NSValue>(object);
    if (!box)
        return false;
    // Encoding and size must both match before bytes are copied, so the copy cannot run past the
    // box. With four members that is 32 bytes of doubles or 16 of floats. The direct copy relies
    // on CGFloat being a double.
    if (box->type() == doubleType && box->size() == count * sizeof(double)) {
        std::memcpy(members, box->bytes(), count * sizeof(double));
        return true;
    }
    if (box->type() == floatType && box->size() == count * sizeof(float)) {
        for (size_t i = 0; i < count; ++i) {
            float member;
            // Copied through a local so that the box's bytes need not be aligned for a float; each
            // member is then widened.
            std::memcpy(&member, box->bytes() + i * sizeof(float), sizeof(float));
            members[i] = member;
        }
        return true;
    }
    return false;
}

// The selector texts here must equal those the static fronts send and the one kindOf looks up, or
// the messages would miss these methods.
void BVValue::describe(objc::ClassBuilder<BVValue>& builder)
{
    builder.adopts<NSCoding>();
    builder.adopts<NSCopying>();
    builder.property<&BVValue::stringValue>("stringValue");
    builder.property<&BVValue::jsonValue>("jsonValue");
    builder.getter<&BVValue::supportedComparisons>("supportedComparisons");
    builder.classMethod<&BVValue::tryWrapObjectImpl>("tryWrapObject:outWrappedObject:");
    builder.classMethod<&BVValue::tryWrapValueOfPropertyImpl>("tryWrapValueOfProperty:fromObject:outWrappedObject:");
    builder.classMethod<&BVValue::tryParseStringImpl>("tryParseString:outValue:outError:");
}

namespace BVValueDetail {

namespace {
// The accessors below return references, so the empty answer needs an object that outlives the
// call.
const std::string kNoText;
}

const std::string& propertyName(NSObject* property)
{
    auto* descriptor = objc_cast<BVProperty>(property);
    return descriptor ? descriptor->name() : kNoText;
}

const std::string& propertyType(NSObject* property)
{
    auto* descriptor = objc_cast<BVProperty>(property);
    return descriptor ? descriptor->type() : kNoText;
}

Ref<NSError> parseError(const char* message)
{
    return NSError::errorWithDescription(BVErrorDomain, BVErrorCodeFailure, message);
}

namespace {
// The innermost scope of this thread; outer ones are reached through m_previous.
thread_local PropertyReadScope* t_currentRead = nullptr;
}

PropertyReadScope::PropertyReadScope(NSObject* property, NSObject* object, const objc::Method* getter)
    : m_property(property)
    , m_object(object)
    , m_getter(getter)
    , m_previous(t_currentRead)
{
    t_currentRead = this;
}

PropertyReadScope::~PropertyReadScope()
{
    // Restoring the previous scope is right only when scopes end in reverse order of their
    // creation, which local variables guarantee.
    t_currentRead = m_previous;
}

NSObject* readProperty(NSObject* property, NSObject* object, Ref<NSObject>& holder)
{
    if (!object)
        return nullptr;
    PropertyReadScope* scope = t_currentRead;
    // Only the innermost scope is compared, by pointer identity. A read of something else, for
    // instance from inside a getter, goes through key-value coding and is kept alive by the
    // caller's holder.
    if (!scope || scope->m_property != property || scope->m_object != object) {
        holder = object->valueForKey(propertyName(property));
        return holder.get();
    }
    if (!scope->m_done) {
        try {
            if (scope->m_getter)
                scope->m_value = scope->m_getter->impl.boxedGetter(*scope->m_getter, object);
            else
                scope->m_value = object->valueForKey(propertyName(property));
        } catch (...) {
            // The failure is stored and not passed on at once, so that m_done is set and later
            // askers get the same exception without running the getter again.
            scope->m_failure = std::current_exception();
        }
        scope->m_done = true;
    }
    if (scope->m_failure)
        std::rethrow_exception(scope->m_failure);
    // Borrowed from the scope: the pointer must not be used after the scope ends unless the caller
    // retains it.
    return scope->m_value.get();
}

}
