/*
 * Reads a binary keyed archive and rebuilds its objects on demand, making only classes that the
 * caller permits. Loading checks the outer layout and leaves the top record current; each keyed
 * decode then looks up a value there and follows its reference into the object list. An object's
 * class is checked before the object is made, and a finished object is kept so that later
 * references share it. While a custom object initialises itself, its own record is current. The
 * first failure stops further work: lookups then find nothing, and callers check hasFailed to tell
 * this from absent values.
 */
#include "NSKeyedUnarchiver.h"

#include "ClassBuilder.h"
#include "NSKeyedArchiver.h"
#include "NSSet.h"
#include "ObjectGraph.h"
#include "PropertyListReader.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <plist/plist.h>

OBJC_IMPLEMENT_CLASS(NSKeyedUnarchiver)

namespace {

// A keyed archive is flat: its deepest container is an array of references
// inside an object record inside "$objects". Each object is decoded once.
constexpr objc::PropertyListLimits kPlistLimits { 1 << 20, 16, objc::ObjectsMade::PerArchiveEntry, NSKeyedUnarchiver::kMaxBuiltBytes };

// True when the class is one of the listed classes or a subclass of one. Null entries are skipped,
// and an empty list accepts nothing.
bool isKindOfAny(const Class* cls, const std::vector<Class*>& classes)
{
    for (const Class* candidate : classes) {
        if (candidate && cls->isSubclassOfClass(candidate))
            return true;
    }
    return false;
}

// The text in place, without the copy libplist's getter makes.
std::string stringValue(plist_t node)
{
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    // Built with the explicit length, so a zero byte inside the text does not cut it short.
    return text ? std::string(text, length) : std::string();
}

}

// Loads at once. A bad archive does not stop construction but is recorded as a failure, so callers
// must ask hasFailed, as initForReadingWithData does.
NSKeyedUnarchiver::NSKeyedUnarchiver(const NSData* data, std::vector<Class*> allowedClasses)
    : m_allowed(std::move(allowedClasses))
{
    load(data);
}

NSKeyedUnarchiver::~NSKeyedUnarchiver() = default;

// Tests bytes against the limits used by load without making objects; an empty result means no
// problem. The archiver runs it on its own output.
std::string NSKeyedUnarchiver::checkArchiveBytes(const uint8_t* bytes, size_t length)
{
    if (length > kMaxArchiveBytes)
        return "archive too large";
    return objc::checkBinaryPropertyList(bytes, length, kPlistLimits);
}

// Validates from the outside in and stops at the first problem. The current record is set last, so
// an archive that fails here never offers values to decode.
void NSKeyedUnarchiver::load(const NSData* data)
{
    if (!data || data->length() == 0)
        return failWithReason("no archive data");
    if (data->length() > kMaxArchiveBytes)
        return failWithReason("archive too large");
    objc::PropertyListRead read = objc::readPropertyList(data->byteData(), data->length(), objc::PropertyListForms::Binary, kPlistLimits);
    if (!read.tree)
        return failWithReason(read.problem);
    // Owns the whole tree. The object list and the current record hold bare pointers into it, so
    // it must stay in place as long as they are used.
    m_root = std::move(read.tree);
    if (plist_get_node_type(m_root.get()) != PLIST_DICT)
        return failWithReason("the property list is not a dictionary");
    plist_t archiver = plist_dict_get_item(m_root.get(), "$archiver");
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING || plist_string_val_compare(archiver, "NSKeyedArchiver") != 0)
        return failWithReason("not a keyed archive");
    plist_t version = plist_dict_get_item(m_root.get(), "$version");
    // Only the presence and type of the version are required; its number is not compared.
    if (!version || plist_get_node_type(version) != PLIST_UINT)
        return failWithReason("the archive has no version");
    plist_t top = plist_dict_get_item(m_root.get(), "$top");
    plist_t objects = plist_dict_get_item(m_root.get(), "$objects");
    if (!top || plist_get_node_type(top) != PLIST_DICT || !objects || plist_get_node_type(objects) != PLIST_ARRAY)
        return failWithReason("the archive lacks its top or its objects");
    // A flat list makes a UID a direct index. The states and decoded objects run parallel to it,
    // one entry for each slot.
    m_objects = objc::plistArrayItems(objects);
    m_states.assign(m_objects.size(), State::Unread);
    m_decoded.resize(m_objects.size());
    m_current = top;
}

Ref<NSKeyedUnarchiver> NSKeyedUnarchiver::initForReadingWithData(const NSData* data, std::vector<Class*> allowedClasses, Ref<NSError>* error)
{
    auto unarchiver = make<NSKeyedUnarchiver>(data, std::move(allowedClasses));
    if (unarchiver->hasFailed()) {
        if (error)
            *error = unarchiver->error();
        return nullptr;
    }
    return unarchiver;
}

Ref<NSObject> NSKeyedUnarchiver::unarchivedObjectOfClasses(const std::vector<Class*>& classes, const NSData* data, Ref<NSError>* error, std::string_view key)
{
    auto unarchiver = initForReadingWithData(data, classes, error);
    if (!unarchiver)
        return nullptr;
    // The same classes serve as the allow-list for the whole archive and as what the root must be.
    // Members of a root array must therefore be covered by them too.
    auto object = unarchiver->decodeObjectOfClasses(classes, key);
    unarchiver->finishDecoding();
    // Asked before looking at the object, since a failure also gives nil and its reason is more
    // precise than a missing value.
    if (unarchiver->hasFailed()) {
        if (error)
            *error = unarchiver->error();
        return nullptr;
    }
    // Nothing went wrong in reading, yet the key is absent or refers to nil; the caller is told so
    // through a value-not-found error.
    if (!object && error)
        *error = NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderValueNotFoundError, objc::format("The archive has no object under \"%s\".", std::string(key).c_str()));
    return object;
}

void NSKeyedUnarchiver::finishDecoding()
{
    m_finished = true;
}

// The extra classes widen the allow-list for this one reference only; they are not added to
// m_allowed.
bool NSKeyedUnarchiver::isAllowed(const Class* cls, const std::vector<Class*>* extra) const
{
    return isKindOfAny(cls, m_allowed) || (extra && isKindOfAny(cls, *extra));
}

// The common entry for keyed reads. After a failure or finishDecoding it gives null, which the
// decode methods answer with nil, false or 0. The key is escaped as in the archiver, so a user's
// "$x" is looked up as "$$x".
plist_t NSKeyedUnarchiver::valueNode(std::string_view key)
{
    if (hasFailed() || m_finished || !m_current)
        return nullptr;
    return plist_dict_get_item(m_current, objc::escapeArchiveKey(key).c_str());
}

bool NSKeyedUnarchiver::containsValueForKey(std::string_view key)
{
    return valueNode(key) != nullptr;
}

// States no expected class, so the archive's allow-list alone decides.
Ref<NSObject> NSKeyedUnarchiver::decodeObjectForKey(std::string_view key)
{
    return decodeReference(valueNode(key), { .key = key });
}

void NSKeyedUnarchiver::failUnexpected(std::string_view key, bool member, const Class* cls)
{
    failWithReason(objc::format(member ? "value for key \"%s\" holds a member of unexpected class %s" : "value for key \"%s\" is of unexpected class %s",
        std::string(key).c_str(), cls->name().c_str()));
}

Ref<NSObject> NSKeyedUnarchiver::decodeObjectOfClasses(const std::vector<Class*>& classes, std::string_view key)
{
    return ofClasses(decodeReference(valueNode(key), { .classes = &classes, .key = key }), classes, key);
}

Ref<NSObject> NSKeyedUnarchiver::decodeCollectionOfClasses(Class* collectionClass, const std::vector<Class*>& memberClasses, std::string_view key)
{
    const std::vector<Class*> classes { collectionClass };
    // The class demanded of the collection and those demanded of its members travel separately, so
    // a mismatch can name which of them was wrong.
    return ofClasses(decodeReference(valueNode(key), { .classes = &classes, .memberClasses = &memberClasses, .key = key }), classes, key);
}

Ref<NSObject> NSKeyedUnarchiver::ofClasses(Ref<NSObject> object, const std::vector<Class*>& classes, std::string_view key)
{
    // The entry's class was checked before the object was made; this is
    // what its decoding made.
    if (!object || isKindOfAny(object->isa(), classes))
        return object;
    // Can happen because decodeRecord makes a plain collection for a subclass it does not
    // reproduce, so the result may be less specific than the class named in the archive.
    failUnexpected(key, false, object->isa());
    return nullptr;
}

// Follows a reference node to its object. An absent value is nil without failure, while a value
// that is no UID is a failure. The outermost call also sets up the comparison budget that nested
// calls share.
Ref<NSObject> NSKeyedUnarchiver::decodeReference(plist_t reference, const Expected& expected)
{
    if (!reference)
        return nullptr;
    if (plist_get_node_type(reference) != PLIST_UID) {
        failWithReason(objc::format("value for key \"%s\" is not an object reference", std::string(expected.key).c_str()));
        return nullptr;
    }
    uint64_t uid = 0;
    plist_get_uid_val(reference, &uid);
    // A nested decode, from a member or from initWithCoder, runs under the budget already in
    // force.
    if (m_decoding)
        return decodeObjectAt(uid, expected);
    // The outermost decode holds every comparison its objects make to what
    // is left of the archive's budget.
    struct Outermost {
        NSKeyedUnarchiver& unarchiver;
        objc::ComparisonBudget budget;
        // Runs on exceptions as well as on return, and before the budget member is destroyed, so
        // spent() can still be read. The steps add up over the archive: if one decode spends 100,
        // the next starts with 100 fewer.
        ~Outermost()
        {
            unarchiver.m_comparisons += budget.spent();
            unarchiver.m_decoding = false;
        }
    } outermost { *this, objc::ComparisonBudget(kMaxComparisonSteps - m_comparisons) };
    m_decoding = true;
    return decodeObjectAt(uid, expected);
}

// Gives the class of the first direct member that fits none of the classes, or null when all fit.
// The object must already be decoded.
const Class* NSKeyedUnarchiver::memberNotOf(uint64_t uid, const std::vector<Class*>& classes)
{
    auto checked = m_membersChecked.find(uid);
    // Remembers only the last list that passed, compared as a whole. Repeated references with the
    // same demand skip the scan; a different list scans again and replaces it.
    if (checked != m_membersChecked.end() && checked->second == classes)
        return nullptr;
    static const std::vector<Ref<NSObject>> none;
    const std::vector<Ref<NSObject>>* members = &none;
    if (auto* array = objc_cast<NSArray>(m_decoded[uid].get()))
        members = &array->objects();
    else if (auto* set = objc_cast<NSSet>(m_decoded[uid].get()))
        members = &set->objects();
    for (const auto& member : *members) {
        if (!isKindOfAny(member->isa(), classes))
            return member->isa();
    }
    m_membersChecked.insert_or_assign(uid, classes);
    return nullptr;
}

// Turns a slot number into an object. The steps are ordered: find the class, check it, reuse a
// finished object, and only then make a new one. The class checks thus apply to each reference,
// even when the object exists already.
Ref<NSObject> NSKeyedUnarchiver::decodeObjectAt(uint64_t uid, const Expected& expected)
{
    if (hasFailed())
        return nullptr;
    // Slot 0 is the archive's "$null", a valid nil rather than a failure.
    if (uid == 0)
        return nullptr;
    if (uid >= m_objects.size()) {
        failWithReason("object reference out of range");
        return nullptr;
    }
    // The slot is still being built further up the stack, as when object 1 holds a reference to 1.
    // Its unfinished object cannot be handed out, so cycles are refused even though the archiver
    // can write them.
    if (m_states[uid] == State::Reading) {
        failWithReason("an object refers to itself");
        return nullptr;
    }
    plist_t node = m_objects[uid];
    Class* cls = nullptr;
    plist_type type = plist_get_node_type(node);
    // Only names the class that the node would become; nothing is created until the checks below
    // have passed.
    switch (type) {
    case PLIST_STRING:
        cls = NSString::staticClass();
        break;
    case PLIST_UINT:
    case PLIST_REAL:
        cls = NSNumber::staticClass();
        break;
    case PLIST_BOOLEAN:
        cls = NSBooleanNumber::staticClass();
        break;
    case PLIST_DATA:
        cls = NSData::staticClass();
        break;
    case PLIST_DICT: {
        plist_t classRef = plist_dict_get_item(node, "$class");
        uint64_t classUid = 0;
        // The comma expression reads the UID only once the node is known to be one. Slot 0 holds
        // "$null" and so cannot be a class record.
        if (!classRef || plist_get_node_type(classRef) != PLIST_UID || (plist_get_uid_val(classRef, &classUid), classUid == 0 || classUid >= m_objects.size())) {
            failWithReason("an object record has no class");
            return nullptr;
        }
        plist_t classRecord = m_objects[classUid];
        plist_t name = plist_get_node_type(classRecord) == PLIST_DICT ? plist_dict_get_item(classRecord, "$classname") : nullptr;
        if (!name || plist_get_node_type(name) != PLIST_STRING) {
            failWithReason("a class record has no name");
            return nullptr;
        }
        std::string className = stringValue(name);
        // The name alone selects the class. The "$classes" chain is not consulted, as the subclass
        // checks use the runtime's own hierarchy.
        cls = NSClassFromString(className);
        if (!cls) {
            failWithReason(objc::format("unknown class %s", objc::sanitizeUtf8(className).c_str()));
            return nullptr;
        }
        break;
    }
    default:
        failWithReason("an object of a kind the archive format does not hold");
        return nullptr;
    }
    // The wide check: the class must be on the archive's allow-list or among those expected here.
    if (!isAllowed(cls, expected.classes)) {
        failWithReason(objc::format("class %s is not allowed here", cls->name().c_str()));
        return nullptr;
    }
    // The narrow check. With strings and numbers allowed but a string expected, an integer passes
    // the check above and fails here.
    if (expected.classes && !isKindOfAny(cls, *expected.classes)) {
        failUnexpected(expected.key, expected.member, cls);
        return nullptr;
    }
    if (m_states[uid] == State::Read) {
        // Made before without these demands on its members.
        if (expected.memberClasses) {
            if (const Class* other = memberNotOf(uid, *expected.memberClasses)) {
                failUnexpected(expected.key, true, other);
                return nullptr;
            }
        }
        // Handing out the same instance keeps sharing intact: two keys that refer to slot 5 get
        // one object.
        return m_decoded[uid];
    }

    Ref<NSObject> object;
    switch (type) {
    case PLIST_STRING: {
        object = NSString::create(objc::plistText(node));
        break;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Integers are read back signed, so a -1 that was stored as its unsigned bits becomes -1
        // again.
        object = NSNumber::numberWith(static_cast<long long>(value));
        break;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        object = NSNumber::numberWith(value);
        break;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        object = NSNumber::numberWithBool(value != 0);
        break;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        object = NSData::dataWithBytes(bytes, length);
        break;
    }
    default:
        // Only records can refer to further objects, so only they count towards the depth. The
        // limit bounds the recursion and with it the use of the stack.
        if (m_nesting >= kMaxNesting) {
            failWithReason("objects nested too deeply");
            return nullptr;
        }
        // Must be set before the contents are read, since it is how a reference back to this slot
        // is recognised.
        m_states[uid] = State::Reading;
        ++m_nesting;
        try {
            object = decodeRecord(node, cls, expected);
        } catch (const objc::ComparisonLimitReached&) {
            // The budget's exception becomes an ordinary decoding failure, so callers see it
            // through hasFailed like the others.
            failWithReason("comparing the archive's objects would take too long");
        }
        --m_nesting;
        // Back to unread for now; the slot becomes Read only at the end, once success is certain.
        m_states[uid] = State::Unread;
        break;
    }
    // An object may have been made although something inside it failed, as when initWithCoder
    // ignores a bad value. It is dropped rather than kept for later references.
    if (hasFailed() || !object)
        return nullptr;
    // The demand was passed down to decodeRecord, so a later reference with the same list can skip
    // memberNotOf's scan.
    if (expected.memberClasses)
        m_membersChecked.insert_or_assign(uid, *expected.memberClasses);
    m_states[uid] = State::Read;
    m_decoded[uid] = object;
    return object;
}

// Decodes the list of references under key into out, in order. On false a failure is recorded and
// out may hold the members read so far.
bool NSKeyedUnarchiver::decodeReferenceList(plist_t record, const char* key, const Expected& members, std::vector<Ref<NSObject>>& out)
{
    plist_t list = plist_dict_get_item(record, key);
    if (!list || plist_get_node_type(list) != PLIST_ARRAY) {
        failWithReason(objc::format("a collection record lacks \"%s\"", key));
        return false;
    }
    std::vector<plist_t> items = objc::plistArrayItems(list);
    out.reserve(items.size());
    for (plist_t item : items) {
        auto object = decodeReference(item, members);
        // Tested before the nil check, so the first reason stands and the nil case below means a
        // reference to nil.
        if (hasFailed())
            return false;
        if (!object) {
            failWithReason("a collection holds nil");
            return false;
        }
        out.push_back(std::move(object));
    }
    return true;
}

// Makes the object for a dictionary node whose class has passed the checks. Collections are built
// from their reference lists; other classes must adopt NSCoding and read their own keys.
Ref<NSObject> NSKeyedUnarchiver::decodeRecord(plist_t record, Class* cls, const Expected& expected)
{
    // Members of what the caller named, checked as the caller asks; any
    // other object's members only against the allow-list.
    Expected members { .classes = expected.memberClasses, .key = expected.key, .member = true };
    if (!expected.memberClasses)
        members = { .key = "NS.objects" };
    if (cls->isSubclassOfClass(NSArray::staticClass())) {
        std::vector<Ref<NSObject>> objects;
        if (!decodeReferenceList(record, "NS.objects", members, objects))
            return nullptr;
        // The mutable class is itself a subclass of the plain one, so it is tested inside this
        // branch. Any other subclass of NSArray comes back as a plain NSArray; sets and
        // dictionaries follow the same pattern.
        if (cls->isSubclassOfClass(NSMutableArray::staticClass()))
            return make<NSMutableArray>(std::move(objects));
        return make<NSArray>(std::move(objects));
    }
    if (cls->isSubclassOfClass(NSSet::staticClass())) {
        std::vector<Ref<NSObject>> objects;
        if (!decodeReferenceList(record, "NS.objects", members, objects))
            return nullptr;
        if (cls->isSubclassOfClass(NSMutableSet::staticClass()))
            return make<NSMutableSet>(objects);
        return make<NSSet>(objects);
    }
    if (cls->isSubclassOfClass(NSDictionary::staticClass())) {
        std::vector<Ref<NSObject>> keys, values;
        // No classes are given for keys or values, so they are held to the archive's allow-list.
        // The || keeps the values from being read once the keys have failed.
        if (!decodeReferenceList(record, "NS.keys", { .key = "NS.keys" }, keys) || !decodeReferenceList(record, "NS.objects", { .key = "NS.objects" }, values))
            return nullptr;
        // The lists are paired by position, so the loop below relies on equal lengths to stay
        // inside values.
        if (keys.size() != values.size()) {
            failWithReason("a dictionary record has unequal key and value counts");
            return nullptr;
        }
        std::vector<NSDictionary::Entry> entries;
        for (size_t i = 0; i < keys.size(); ++i)
            entries.emplace_back(std::move(keys[i]), std::move(values[i]));
        if (cls->isSubclassOfClass(NSMutableDictionary::staticClass()))
            return make<NSMutableDictionary>(std::move(entries));
        return make<NSDictionary>(std::move(entries));
    }
    auto object = cls->createInstance();
    // Null when no instance could be made, when the class does not adopt the protocol or when the
    // cast fails; the three share one failure.
    auto* coding = object && object->conformsToProtocol(NSCoding::protocol()) ? dynamic_cast<NSCoding*>(object.get()) : nullptr;
    if (!coding) {
        failWithReason(objc::format("class %s cannot be decoded", cls->name().c_str()));
        return nullptr;
    }
    objc::RestoreOnExit restore(m_current);
    // The object's keyed reads now look in its own record. The enclosing record returns when this
    // function ends, also when initWithCoder throws.
    m_current = record;
    if (!coding->initWithCoder(this)) {
        failWithReason(objc::format("%s refused its archived values", cls->name().c_str()));
        return nullptr;
    }
    return object;
}

// An absent key gives false without a failure; containsValueForKey tells it from a stored false.
// Integers count as true when not 0, while other kinds of value fail.
bool NSKeyedUnarchiver::decodeBoolForKey(std::string_view key)
{
    plist_t node = valueNode(key);
    if (!node)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return value != 0;
    }
    default:
        failWithReason(objc::format("value for key \"%s\" is not a boolean", std::string(key).c_str()));
        return false;
    }
}

int64_t NSKeyedUnarchiver::decodeInt64ForKey(std::string_view key)
{
    plist_t node = valueNode(key);
    if (!node)
        return 0;
    switch (plist_get_node_type(node)) {
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The unsigned node value is taken as signed again, undoing the cast in the archiver's
        // encodeInt64.
        return static_cast<int64_t>(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value;
    }
    // A real such as 3.0 gives 3, while 3.5 leaves the switch and fails below. The upper bound is
    // exclusive because 2^63 is a double but one more than the largest int64_t.
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        // Only a whole number inside the range converts; anything else would
        // be undefined behaviour.
        if (std::isfinite(value) && value == std::trunc(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
            return static_cast<int64_t>(value);
        break;
    }
    default:
        break;
    }
    failWithReason(objc::format("value for key \"%s\" is not an integer", std::string(key).c_str()));
    return 0;
}

// Reads 64 bits and narrows them with a check, so 2147483648 fails instead of wrapping to a
// negative number. If the wider read failed, its 0 fits and the first reason stands.
int32_t NSKeyedUnarchiver::decodeInt32ForKey(std::string_view key)
{
    int64_t value = decodeInt64ForKey(key);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        failWithReason(objc::format("value for key \"%s\" does not fit 32 bits", std::string(key).c_str()));
        return 0;
    }
    return static_cast<int32_t>(value);
}

double NSKeyedUnarchiver::decodeDoubleForKey(std::string_view key)
{
    plist_t node = valueNode(key);
    if (!node)
        return 0;
    switch (plist_get_node_type(node)) {
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Signed first, then to double: an archived integer -1 gives -1.0, where converting the
        // unsigned value directly would give about 1.8e19.
        return static_cast<double>(static_cast<int64_t>(value));
    }
    default:
        // Booleans end here too; unlike decodeInt64ForKey, this method does not take them as 0 or
        // 1.
        failWithReason(objc::format("value for key \"%s\" is not a number", std::string(key).c_str()));
        return 0;
    }
}
