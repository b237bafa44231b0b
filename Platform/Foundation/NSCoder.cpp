/*
 * Supplies the do-nothing defaults of the keyed coder, with the shared float narrowing and error
 * recording. Encoders drop their value and decoders answer nil, false or zero until a subclass
 * overrides them. Failures reach m_error through failWithError, which hasFailed() and error() then
 * report.
 */
#include "NSCoder.h"

#include "ClassBuilder.h"

#include <cmath>
#include <limits>

OBJC_IMPLEMENT_CLASS(NSCoder)
OBJC_IMPLEMENT_PROTOCOL("NSCoding")

// The base coder stores nothing; a subclass that codes overrides these.
void NSCoder::encodeObject(NSObject*, std::string_view) { }
void NSCoder::encodeBool(bool, std::string_view) { }
void NSCoder::encodeInt64(int64_t, std::string_view) { }
void NSCoder::encodeDouble(double, std::string_view) { }

bool NSCoder::containsValueForKey(std::string_view)
{
    return false;
}

Ref<NSObject> NSCoder::decodeObjectForKey(std::string_view)
{
    return nullptr;
}

Ref<NSObject> NSCoder::decodeObjectOfClasses(const std::vector<Class*>&, std::string_view)
{
    return nullptr;
}

Ref<NSObject> NSCoder::decodeCollectionOfClasses(Class*, const std::vector<Class*>&, std::string_view)
{
    return nullptr;
}

bool NSCoder::decodeBoolForKey(std::string_view)
{
    return false;
}

int64_t NSCoder::decodeInt64ForKey(std::string_view)
{
    return 0;
}

int32_t NSCoder::decodeInt32ForKey(std::string_view)
{
    return 0;
}

double NSCoder::decodeDoubleForKey(std::string_view)
{
    return 0;
}

float NSCoder::decodeFloatForKey(std::string_view key)
{
    // Goes through the virtual double decoder, so a subclass that overrides that one gets floats
    // as well.
    double value = decodeDoubleForKey(key);
    // Narrowing a finite value beyond float's range is undefined; the platform
    // answers infinity.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    // NaN and infinities skip the range test and convert as they are; 1e39 was already answered as
    // infinity above.
    return static_cast<float>(value);
}

void NSCoder::failWithError(Ref<NSError> error)
{
    // Later errors are dropped, so the caller sees the first cause rather than its consequences.
    if (!m_error)
        m_error = std::move(error);
}

void NSCoder::failWithReason(std::string_view reason)
{
    // Calls the virtual failWithError, so an override there receives these failures too.
    failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderReadCorruptError,
        "The data couldn\u2019t be read because it isn\u2019t in the correct format.", std::string(reason)));
}
