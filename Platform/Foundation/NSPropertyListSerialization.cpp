/*
 * Turns property list objects into binary or XML bytes and back. For writing, ListBuilder walks
 * the objects and hands each value to a sink, BinarySink for the binary form or TreeSink for
 * libplist's XML writer; dataWithPropertyList then checks the finished bytes before it returns
 * them. For reading, propertyListWithData parses the bytes into a libplist tree and fromNode
 * converts that tree into objects. The file methods wrap these two paths. A failure anywhere in a
 * list fails the whole list: the result is null or false, and the caller's error is filled in if
 * one was passed.
 */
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
// Used both for reading and for checking freshly written binary data, so a changed limit applies
// to both.
constexpr objc::PropertyListLimits kReadLimits { NSPropertyListSerialization::kMaxBytes, NSPropertyListSerialization::kMaxNesting, objc::ObjectsMade::PerReference };

void setError(Ref<NSError>* error, NSInteger code, std::string description, std::string reason = {})
{
    // Callers may pass no error pointer; the reason is then dropped. On success the caller's error
    // is left untouched.
    if (error)
        *error = NSError::errorWithDescription(NSCocoaErrorDomain, code, std::move(description), std::move(reason));
}

// Dates are kept to the microsecond, which the binary form holds exactly
// for dates within 285 years of 2001; beyond, the double as it is.
constexpr double kMicrosPerSecond = 1e6;

double toWholeMicroseconds(double seconds)
{
    // 0.1234567 becomes 123456.7, is rounded to 123457 and comes back as 0.123457. NaN and the
    // infinities fail the comparison below and are returned unchanged.
    double micros = std::nearbyint(seconds * kMicrosPerSecond);
    return std::fabs(micros) < 0x1p53 ? micros / kMicrosPerSecond : seconds;
}

// What the XML form's text holds: whole seconds of the years 1 to 9999.
constexpr double kFirstXMLDate = -63113904000;
// Counted in seconds from the start of 2001, like the dates themselves: 2921574 days lead to the
// year 10000, and one second less is the last second of 9999.
constexpr double kLastXMLDate = 252423993599;

// The binary form, written by our own writer; values it has seen are written
// once.
class BinarySink {
public:
    using Node = objc::BinaryPropertyListWriter::Index;

    Node text(const std::string& utf8) { return m_writer.text(utf8); }
    Node boolean(bool value) { return m_writer.boolean(value); }
    Node integer(uint64_t bits) { return m_writer.integer(bits); }
    Node real(double value) { return m_writer.real(value); }
    Node data(const NSData* data) { return m_writer.data(data->byteData(), data->length()); }
    Node date(double seconds) { return m_writer.date(seconds); }
    Node array(std::vector<Node> members) { return m_writer.array(std::move(members)); }
    Node dictionary(const std::vector<std::string>& keys, std::vector<Node> values)
    {
        // Keys are written as text nodes like other strings, and names[i] has to stay the partner
        // of values[i].
        std::vector<Node> names;
        names.reserve(keys.size());
        for (const std::string& key : keys)
            names.push_back(m_writer.text(key));
        return m_writer.dictionary(names, values);
    }
    std::vector<uint8_t> bytes(Node top) const { return m_writer.bytes(top); }

private:
    objc::BinaryPropertyListWriter m_writer;
};

// libplist's tree, which its XML writer writes.
class TreeSink {
public:
    using Node = objc::PlistTree;

    Node text(const std::string& utf8) { return Node(plist_new_string(utf8.c_str())); }
    Node boolean(bool value) { return Node(plist_new_bool(value)); }
    Node integer(uint64_t bits) { return Node(plist_new_uint(bits)); }
    Node real(double value) { return Node(plist_new_real(value)); }
    Node data(const NSData* data) { return Node(plist_new_data(reinterpret_cast<const char*>(data->byteData()), data->length())); }
    Node date(double seconds)
    {
        // libplist's constructor holds 32-bit whole seconds; the years
        // beyond come through its binary reader.
        if (seconds >= std::numeric_limits<int32_t>::min() && seconds <= std::numeric_limits<int32_t>::max() && seconds == std::floor(seconds))
            return Node(plist_new_date(static_cast<int32_t>(seconds), 0));
        return Node(objc::plistNewDate(seconds));
    }
    Node array(std::vector<Node> members)
    {
        Node node(plist_new_array());
        // libplist's array takes ownership of the appended node, so the wrapper must let go of it
        // or the node would be freed twice.
        for (Node& member : members)
            plist_array_append_item(node.get(), member.release());
        return node;
    }
    Node dictionary(const std::vector<std::string>& keys, std::vector<Node> values)
    {
        Node node(plist_new_dict());
        // Ownership passes to the dictionary in the same way. The two vectors are read by one
        // index, so they must have the same length.
        for (size_t i = 0; i < keys.size(); ++i)
            plist_dict_set_item(node.get(), keys[i].c_str(), values[i].release());
        return node;
    }
};

// Turns a property list into `Sink`'s nodes, refusing what the form cannot
// hold. A list that shares containers is written out in full at each
// reference, as it reads back: building stops once it passes what the reader
// would hold, long before a shared list fills memory.
template<typename Sink>
class ListBuilder {
public:
    using Node = typename Sink::Node;

    // The sink is held by reference and must outlive the builder. The node count and the problem
    // are not reset, so each list needs a new builder.
    ListBuilder(Sink& sink, NSPropertyListFormat format)
        : m_sink(sink)
        , m_format(format)
    {
    }

    std::optional<Node> build(const NSObject* object, int depth);
    const std::string& problem() const { return m_problem; }

private:
    std::optional<Node> fail(std::string problem)
    {
        // The callers further up pass the empty result on without calling this again, so the text
        // that stays is the one from the value that failed.
        m_problem = std::move(problem);
        return std::nullopt;
    }
    std::optional<Node> date(double seconds);

    Sink& m_sink;
    NSPropertyListFormat m_format;
    std::string m_problem;
    // Counts over the whole walk, not per container; a shared container counts again at each
    // reference.
    uint64_t m_nodes { 0 };
};

template<typename Sink>
auto ListBuilder<Sink>::date(double seconds) -> std::optional<Node>
{
    // Rounding comes before the checks, so 10.0000003 seconds becomes exactly 10 and can still be
    // written as XML.
    double written = toWholeMicroseconds(seconds);
    if (m_format == NSPropertyListXMLFormat_v1_0) {
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(written >= kFirstXMLDate && written <= kLastXMLDate))
            return fail("a date lies beyond what the format holds");
        if (written != std::floor(written))
            return fail("a date with a fraction of a second cannot be written as XML");
    }
    return m_sink.date(written);
}

template<typename Sink>
auto ListBuilder<Sink>::build(const NSObject* object, int depth) -> std::optional<Node>
{
    if (!object)
        return fail("a value is nil");
    // The top object has depth 0. The limit bounds the recursion, and it also stops a container
    // that holds itself.
    if (depth > NSPropertyListSerialization::kMaxNesting)
        return fail("containers nested too deeply");
    // Each node costs the reader at least its tree node and its object.
    if (++m_nodes > objc::kPropertyListBudget / 256)
        return fail("the list written would not read: " + objc::propertyListTooLarge(objc::kPropertyListBudget));
    // The cast only serves the class tests below; nothing here changes the object.
    auto* o = const_cast<NSObject*>(object);
    if (auto* string = objc_cast<NSString>(o)) {
        // A null result means the text can be written; otherwise it is the reason for refusing.
        if (const char* bad = objc::plistTextProblem(string->UTF8String()))
            return fail(bad);
        return m_sink.text(string->UTF8String());
    }
    if (auto* number = objc_cast<NSNumber>(o)) {
        // Booleans are numbers too, so they have to be picked out first or they would be written
        // as integers.
        if (number->isBoolean())
            return m_sink.boolean(number->boolValue());
        if (number->isFloatingPoint())
            return m_sink.real(number->doubleValue());
        // A negative value travels as its two's complement bits: -1 becomes 0xFFFFFFFFFFFFFFFF,
        // and the cast in fromNode makes it -1 again.
        return m_sink.integer(static_cast<uint64_t>(number->longLongValue()));
    }
    if (auto* data = objc_cast<NSData>(o))
        return m_sink.data(data);
    if (auto* when = objc_cast<NSDate>(o))
        return date(when->timeIntervalSinceReferenceDate());
    if (auto* array = objc_cast<NSArray>(o)) {
        std::vector<Node> members;
        members.reserve(array->count());
        for (const auto& member : array->objects()) {
            // The first member that fails ends the walk, so a sink is not given a container with
            // gaps.
            std::optional<Node> child = build(member.get(), depth + 1);
            if (!child)
                return std::nullopt;
            members.push_back(std::move(*child));
        }
        return m_sink.array(std::move(members));
    }
    if (auto* dictionary = objc_cast<NSDictionary>(o)) {
        std::vector<std::string> keys;
        std::vector<Node> values;
        for (const auto& [key, value] : dictionary->entries()) {
            auto* name = objc_cast<NSString>(key.get());
            if (!name)
                return fail("a dictionary key is not a text");
            if (const char* bad = objc::plistTextProblem(name->UTF8String()))
                return fail(bad);
            std::optional<Node> child = build(value.get(), depth + 1);
            if (!child)
                return std::nullopt;
            // Key and value are added together, and only once the value has been built, which
            // keeps both vectors in step.
            keys.push_back(name->UTF8String());
            values.push_back(std::move(*child));
        }
        return m_sink.dictionary(keys, std::move(values));
    }
    return fail(objc::format("an object of class %s is not a property list value", o->isa()->name().c_str()));
}

Ref<NSObject> fromNode(plist_t node, bool mutableContainers, int depth, objc::PlistDateCache& dates)
{
    // Null stands for failure and is passed up through every container, so the caller gets the
    // complete object or nothing.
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
        // The same rounding as in writing, so a date written in binary reads back as the value
        // that was written. A date that cannot be read fails the list.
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
        // The flag is handed down through the recursion, so nested containers become mutable too,
        // while strings and data are created the same way in both cases.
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
    // Node kinds without a counterpart here, such as a UID, fail the whole list.
    default:
        return nullptr;
    }
}

}

bool NSPropertyListSerialization::propertyListIsValid(const NSObject* plist)
{
    return checkPropertyList(plist).empty();
}

std::string NSPropertyListSerialization::checkPropertyList(const NSObject* plist)
{
    // The check is a full build for the binary form whose bytes are never asked for. It does not
    // cover what XML alone refuses: a date with half a second passes here and is still turned down
    // by dataWithPropertyList for XML.
    BinarySink sink;
    ListBuilder builder(sink, NSPropertyListBinaryFormat_v1_0);
    return builder.build(plist, 0) ? std::string() : builder.problem();
}

Ref<NSData> NSPropertyListSerialization::dataWithPropertyList(const NSObject* plist, NSPropertyListFormat format, Ref<NSError>* error)
{
    Ref<NSData> data;
    std::string problem;
    // Any format other than XML is written as binary.
    if (format == NSPropertyListXMLFormat_v1_0) {
        TreeSink sink;
        ListBuilder builder(sink, format);
        std::optional<objc::PlistTree> tree = builder.build(plist, 0);
        // Copied out because the builder ends with this block, while the problem is reported after
        // it.
        problem = builder.problem();
        // These stay null when building failed or libplist wrote nothing, and then no data is
        // made.
        char* bytes = nullptr;
        uint32_t length = 0;
        if (tree)
            plist_to_xml(tree->get(), &bytes, &length);
        if (bytes) {
            data = NSData::dataWithBytes(bytes, length);
            // libplist allocates the text with malloc and leaves it to the caller to free.
            free(bytes);
        }
    } else {
        BinarySink sink;
        ListBuilder builder(sink, format);
        std::optional<objc::BinaryPropertyListWriter::Index> top = builder.build(plist, 0);
        problem = builder.problem();
        if (top)
            data = NSData::dataWithVector(sink.bytes(*top));
    }
    if (!problem.empty()) {
        setError(error, kPropertyListWriteInvalidError, "Property list invalid for format", std::move(problem));
        return nullptr;
    }
    // Building succeeded but no bytes came out, so there is no particular reason to report.
    if (!data) {
        setError(error, kPropertyListWriteInvalidError, "Property list could not be written");
        return nullptr;
    }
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
    // Parsing problems are reported with the reader's own reason; kinds of value that parse but
    // have no object here are only found by fromNode.
    objc::PropertyListRead read = objc::readPropertyList(data->byteData(), data->length(), objc::PropertyListForms::BinaryOrXML, kReadLimits);
    if (!read.tree) {
        setError(error, NSPropertyListReadCorruptError, "The data couldn\u2019t be read because it isn\u2019t in the correct format.", read.problem);
        return nullptr;
    }
    // One cache serves the whole conversion, passed by reference through the recursion.
    objc::PlistDateCache dates;
    // The option is tested as a single bit; other bits have no effect.
    Ref<NSObject> object = fromNode(read.tree.get(), options & NSPropertyListMutableContainers, 0, dates);
    if (!object)
        setError(error, NSPropertyListReadCorruptError, "The data is not a property list of the supported kinds.");
    return object;
}

Ref<NSObject> NSPropertyListSerialization::propertyListWithContentsOfFile(const std::string& path, NSUInteger options, Ref<NSError>* error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a part of the path before the last is not a directory, so the file
        // cannot exist either.
        bool missing = errno == ENOENT || errno == ENOTDIR;
        setError(error, missing ? NSFileReadNoSuchFileError : NSFileReadUnknownError, "The file " + path + " couldn\u2019t be opened.", std::strerror(errno));
        return nullptr;
    }
    // Only a regular file's size is meaningful up front. The limit is also passed to the read
    // below, for other kinds of file and for a file that grows in between.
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
    // The form is fixed to binary, so dates with fractions of a second can be stored. When this
    // fails it has already filled in the error.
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
