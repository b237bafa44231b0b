#include "NSPropertyListSerialization.h"

#include "ClassBuilder.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSValue.h"
#include "StringFormat.h"
#include "PropertyListReader.h"
#include "PropertyListWriter.h"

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

// Dates are kept to the microsecond, which the binary form holds exactly
// for dates within 285 years of 2001; beyond, the double as it is.
constexpr double kMicrosPerSecond = 1e6;

double toWholeMicroseconds(double seconds)
{
    double micros = std::nearbyint(seconds * kMicrosPerSecond);
    return std::fabs(micros) < 0x1p53 ? micros / kMicrosPerSecond : seconds;
}

// What the XML form's text holds: whole seconds of the years 1 to 9999.
constexpr double kFirstXMLDate = -63113904000;
constexpr double kLastXMLDate = 252423993599;

// Builds libplist's tree of a property list, refusing what the form cannot
// hold. A list that shares containers is written out in full at each
// reference, as it reads back: building stops once the tree passes what the
// reader would hold, long before a shared list's tree fills memory.
class TreeBuilder {
public:
    explicit TreeBuilder(NSPropertyListFormat format)
        : m_format(format)
    {
    }

    plist_t build(const NSObject* object, int depth);
    const std::string& problem() const { return m_problem; }

private:
    plist_t fail(std::string problem)
    {
        m_problem = std::move(problem);
        return nullptr;
    }
    plist_t date(double seconds);

    NSPropertyListFormat m_format;
    std::string m_problem;
    uint64_t m_nodes { 0 };
};

plist_t TreeBuilder::date(double seconds)
{
    double written = toWholeMicroseconds(seconds);
    if (m_format == NSPropertyListXMLFormat_v1_0) {
        if (!(written >= kFirstXMLDate && written <= kLastXMLDate))
            return fail("a date lies beyond what the format holds");
        if (written != std::floor(written))
            return fail("a date with a fraction of a second cannot be written as XML");
    }
    return objc::plistNewDate(written);
}

plist_t TreeBuilder::build(const NSObject* object, int depth)
{
    if (!object)
        return fail("a value is nil");
    if (depth > NSPropertyListSerialization::kMaxNesting)
        return fail("containers nested too deeply");
    // Each node costs the reader at least its tree node and its object.
    if (++m_nodes > objc::kPropertyListBudget / 256)
        return fail("the list written would not read: " + objc::propertyListTooLarge(objc::kPropertyListBudget));
    auto* o = const_cast<NSObject*>(object);
    if (auto* string = objc_cast<NSString>(o)) {
        if (const char* bad = objc::plistTextProblem(string->UTF8String()))
            return fail(bad);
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
    if (auto* when = objc_cast<NSDate>(o))
        return date(when->timeIntervalSinceReferenceDate());
    if (auto* array = objc_cast<NSArray>(o)) {
        objc::PlistTree node(plist_new_array());
        for (const auto& member : array->objects()) {
            plist_t child = build(member.get(), depth + 1);
            if (!child)
                return nullptr;
            plist_array_append_item(node.get(), child);
        }
        return node.release();
    }
    if (auto* dictionary = objc_cast<NSDictionary>(o)) {
        objc::PlistTree node(plist_new_dict());
        for (const auto& [key, value] : dictionary->entries()) {
            auto* name = objc_cast<NSString>(key.get());
            if (!name)
                return fail("a dictionary key is not a text");
            if (const char* bad = objc::plistTextProblem(name->UTF8String()))
                return fail(bad);
            plist_t child = build(value.get(), depth + 1);
            if (!child)
                return nullptr;
            plist_dict_set_item(node.get(), name->UTF8String().c_str(), child);
        }
        return node.release();
    }
    return fail(objc::format("an object of class %s is not a property list value", o->isa()->name().c_str()));
}

Ref<NSObject> fromNode(plist_t node, bool mutableContainers, int depth, objc::PlistDateCache& dates)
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
        std::optional<double> seconds = dates.seconds(node);
        return seconds ? NSDate::dateWithTimeIntervalSinceReferenceDate(toWholeMicroseconds(*seconds)) : nullptr;
    }
    case PLIST_ARRAY: {
        std::vector<Ref<NSObject>> members;
        for (plist_t item : objc::plistArrayItems(node)) {
            Ref<NSObject> member = fromNode(item, mutableContainers, depth + 1, dates);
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
            Ref<NSObject> object = fromNode(value, mutableContainers, depth + 1, dates);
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
    return objc::PlistTree(TreeBuilder(NSPropertyListBinaryFormat_v1_0).build(plist, 0)) != nullptr;
}

Ref<NSData> NSPropertyListSerialization::dataWithPropertyList(const NSObject* plist, NSPropertyListFormat format, Ref<NSError>* error)
{
    TreeBuilder builder(format);
    objc::PlistTree tree(builder.build(plist, 0));
    if (!tree) {
        setError(error, kPropertyListWriteInvalidError, "Property list invalid for format", builder.problem());
        return nullptr;
    }
    Ref<NSData> data;
    if (format == NSPropertyListXMLFormat_v1_0) {
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_xml(tree.get(), &bytes, &length);
        if (!bytes) {
            setError(error, kPropertyListWriteInvalidError, "Property list could not be written");
            return nullptr;
        }
        data = NSData::dataWithBytes(bytes, length);
        free(bytes);
    } else {
        data = NSData::dataWithVector(objc::binaryPropertyListBytes(tree.get()));
    }
    // What is written must read again: a list may be larger written than it
    // was read.
    std::string problem;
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
    objc::PlistDateCache dates;
    Ref<NSObject> object = fromNode(read.tree.get(), options & NSPropertyListMutableContainers, 0, dates);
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
