#include "NSPropertyListSerialization.h"

#include "ClassBuilder.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSValue.h"
#include "StringFormat.h"
#include "PropertyListReader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <plist/plist.h>
#include <sys/stat.h>

OBJC_IMPLEMENT_CLASS(NSPropertyListSerialization)

namespace {

constexpr NSInteger kPropertyListWriteInvalidError = 3851;
constexpr objc::PropertyListLimits kReadLimits { NSPropertyListSerialization::kMaxBytes, NSPropertyListSerialization::kMaxNesting, objc::ObjectsMade::PerReference };

void setError(Ref<NSError>* error, NSInteger code, std::string description, std::string reason = {})
{
    if (error)
        *error = NSError::errorWithDescription(NSCocoaErrorDomain, code, std::move(description), std::move(reason));
}

// Dates are kept to the microsecond: what the binary form holds exactly,
// from 2001 back and forth, within 32-bit whole seconds.
constexpr double kMicrosPerSecond = 1e6;

double toWholeMicroseconds(double seconds)
{
    double micros = std::nearbyint(seconds * kMicrosPerSecond);
    return std::fabs(micros) < 0x1p53 ? micros / kMicrosPerSecond : seconds;
}

plist_t dateNode(double seconds, NSPropertyListFormat format, std::string& problem)
{
    double micros = std::nearbyint(seconds * kMicrosPerSecond);
    constexpr double kLimit = (static_cast<double>(std::numeric_limits<int32_t>::max()) + 1) * kMicrosPerSecond;
    if (!(micros >= -kLimit && micros < kLimit)) {
        problem = "a date lies beyond what the format holds";
        return nullptr;
    }
    auto count = static_cast<int64_t>(micros);
    int64_t whole = count / 1'000'000 - (count % 1'000'000 < 0 ? 1 : 0);
    int64_t fraction = count - whole * 1'000'000;
    // The XML form writes whole seconds only.
    if (format == NSPropertyListXMLFormat_v1_0 && fraction != 0) {
        problem = "a date with a fraction of a second cannot be written as XML";
        return nullptr;
    }
    return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(fraction));
}

plist_t toNode(const NSObject* object, NSPropertyListFormat format, int depth, std::string& problem)
{
    if (!object) {
        problem = "a value is nil";
        return nullptr;
    }
    if (depth > NSPropertyListSerialization::kMaxNesting) {
        problem = "containers nested too deeply";
        return nullptr;
    }
    auto* o = const_cast<NSObject*>(object);
    if (auto* string = objc_cast<NSString>(o)) {
        if (const char* bad = objc::plistTextProblem(string->UTF8String())) {
            problem = bad;
            return nullptr;
        }
        return plist_new_string(string->UTF8String().c_str());
    }
    if (auto* number = objc_cast<NSNumber>(o)) {
        if (number->isBoolean())
            return plist_new_bool(number->boolValue());
        if (number->isFloatingPoint())
            return plist_new_real(number->doubleValue());
        return plist_new_uint(static_cast<uint64_t>(number->longLongValue()));
    }
    if (auto* data = objc_cast<NSData>(o))
        return plist_new_data(reinterpret_cast<const char*>(data->byteData()), data->length());
    if (auto* date = objc_cast<NSDate>(o))
        return dateNode(date->timeIntervalSinceReferenceDate(), format, problem);
    if (auto* array = objc_cast<NSArray>(o)) {
        objc::PlistTree node(plist_new_array());
        for (const auto& member : array->objects()) {
            plist_t child = toNode(member.get(), format, depth + 1, problem);
            if (!child)
                return nullptr;
            plist_array_append_item(node.get(), child);
        }
        return node.release();
    }
    if (auto* dictionary = objc_cast<NSDictionary>(o)) {
        objc::PlistTree node(plist_new_dict());
        for (const auto& [key, value] : dictionary->entries()) {
            auto* text = objc_cast<NSString>(key.get());
            if (!text) {
                problem = "a dictionary key is not a text";
                return nullptr;
            }
            if (const char* bad = objc::plistTextProblem(text->UTF8String())) {
                problem = bad;
                return nullptr;
            }
            plist_t child = toNode(value.get(), format, depth + 1, problem);
            if (!child)
                return nullptr;
            plist_dict_set_item(node.get(), text->UTF8String().c_str(), child);
        }
        return node.release();
    }
    problem = objc::format("an object of class %s is not a property list value", o->isa()->name().c_str());
    return nullptr;
}

Ref<NSObject> fromNode(plist_t node, bool mutableContainers, int depth)
{
    if (!node || depth > NSPropertyListSerialization::kMaxNesting)
        return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return NSString::create(objc::plistText(node));
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return NSNumber::numberWithBool(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers are stored as their 64-bit two's complement.
        return NSNumber::numberWith(static_cast<long long>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return NSNumber::numberWithDouble(value);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return NSData::dataWithBytes(bytes, length);
    }
    case PLIST_DATE: {
        std::optional<double> seconds = objc::plistDateSeconds(node);
        return seconds ? NSDate::dateWithTimeIntervalSinceReferenceDate(toWholeMicroseconds(*seconds)) : nullptr;
    }
    case PLIST_ARRAY: {
        std::vector<Ref<NSObject>> members;
        for (plist_t item : objc::plistArrayItems(node)) {
            Ref<NSObject> member = fromNode(item, mutableContainers, depth + 1);
            if (!member)
                return nullptr;
            members.push_back(std::move(member));
        }
        if (mutableContainers)
            return make<NSMutableArray>(std::move(members));
        return NSArray::arrayWithObjects(std::move(members));
    }
    case PLIST_DICT: {
        std::vector<NSDictionary::Entry> entries;
        for (const auto& [key, value] : objc::plistDictItems(node)) {
            Ref<NSObject> object = fromNode(value, mutableContainers, depth + 1);
            if (!object)
                return nullptr;
            entries.emplace_back(NSString::create(objc::sanitizeUtf8(key)), std::move(object));
        }
        if (mutableContainers)
            return make<NSMutableDictionary>(std::move(entries));
        return NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries));
    }
    default:
        return nullptr;
    }
}

}

bool NSPropertyListSerialization::propertyListIsValid(const NSObject* plist)
{
    std::string problem;
    return objc::PlistTree(toNode(plist, NSPropertyListBinaryFormat_v1_0, 0, problem)) != nullptr;
}

Ref<NSData> NSPropertyListSerialization::dataWithPropertyList(const NSObject* plist, NSPropertyListFormat format, Ref<NSError>* error)
{
    std::string problem;
    objc::PlistTree tree(toNode(plist, format, 0, problem));
    if (!tree) {
        setError(error, kPropertyListWriteInvalidError, "Property list invalid for format", std::move(problem));
        return nullptr;
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == NSPropertyListXMLFormat_v1_0)
        plist_to_xml(tree.get(), &bytes, &length);
    else
        plist_to_bin(tree.get(), &bytes, &length);
    if (!bytes) {
        setError(error, kPropertyListWriteInvalidError, "Property list could not be written");
        return nullptr;
    }
    Ref<NSData> data = NSData::dataWithBytes(bytes, length);
    free(bytes);
    // What is written must read again: a list may be larger written than it
    // was read.
    if (data->length() > kMaxBytes)
        problem = "larger than a list that is read";
    else if (format == NSPropertyListXMLFormat_v1_0)
        problem = objc::checkXMLPropertyList(data->byteData(), data->length(), kMaxNesting);
    else
        problem = objc::checkBinaryPropertyList(data->byteData(), data->length(), kReadLimits);
    if (!problem.empty()) {
        setError(error, kPropertyListWriteInvalidError, "Property list could not be written", "the list written would not read: " + problem);
        return nullptr;
    }
    return data;
}

Ref<NSObject> NSPropertyListSerialization::propertyListWithData(const NSData* data, NSUInteger options, Ref<NSError>* error)
{
    if (!data || data->length() == 0 || data->length() > kMaxBytes) {
        setError(error, NSPropertyListReadCorruptError, "The data is empty or too large to be a property list.");
        return nullptr;
    }
    objc::PropertyListRead read = objc::readPropertyList(data->byteData(), data->length(), objc::PropertyListForms::BinaryOrXML, kReadLimits);
    if (!read.tree) {
        setError(error, NSPropertyListReadCorruptError, "The data couldn\u2019t be read because it isn\u2019t in the correct format.", read.problem);
        return nullptr;
    }
    Ref<NSObject> object = fromNode(read.tree.get(), options & NSPropertyListMutableContainers, 0);
    if (!object)
        setError(error, NSPropertyListReadCorruptError, "The data is not a property list of the supported kinds.");
    return object;
}

Ref<NSObject> NSPropertyListSerialization::propertyListWithContentsOfFile(const std::string& path, NSUInteger options, Ref<NSError>* error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        bool missing = errno == ENOENT || errno == ENOTDIR;
        setError(error, missing ? NSFileReadNoSuchFileError : NSFileReadUnknownError, "The file " + path + " couldn\u2019t be opened.", std::strerror(errno));
        return nullptr;
    }
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kMaxBytes) {
        setError(error, NSPropertyListReadCorruptError, "The data is empty or too large to be a property list.");
        return nullptr;
    }
    Ref<NSData> data = NSData::dataWithContentsOfFile(path, kMaxBytes);
    if (!data) {
        setError(error, NSFileReadUnknownError, "The file " + path + " couldn\u2019t be read.");
        return nullptr;
    }
    return propertyListWithData(data.get(), options, error);
}

bool NSPropertyListSerialization::writePropertyListToFile(const NSObject* plist, const std::string& path, unsigned mode, Ref<NSError>* error)
{
    Ref<NSData> data = dataWithPropertyList(plist, NSPropertyListBinaryFormat_v1_0, error);
    if (!data)
        return false;
    if (!data->writeToFile(path, true, mode)) {
        setError(error, 513, "The file could not be written: " + path);
        return false;
    }
    return true;
}

void NSPropertyListSerialization::describe(objc::ClassBuilder<NSPropertyListSerialization>&)
{
}
