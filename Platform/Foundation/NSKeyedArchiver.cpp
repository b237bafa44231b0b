/*
 * Turns a graph of objects into a binary property list in the keyed-archive layout. Encoding an
 * object gives it a numbered slot in the object list, and what is stored under a key is a
 * reference to that slot. While an object encodes itself, the current record is switched to its
 * own, so the same keyed calls serve the top level and nested objects. Finishing joins the top
 * record and the object list, checks the bytes with the unarchiver's own limits and only then
 * publishes them. After that, further encodes have no effect.
 */
#include "NSKeyedArchiver.h"

#include "ClassBuilder.h"
#include "NSKeyedUnarchiver.h"
#include "NSSet.h"
#include "PropertyListReader.h"
#include "PropertyListWriter.h"

OBJC_IMPLEMENT_CLASS(NSKeyedArchiver)

std::string objc::escapeArchiveKey(std::string_view key)
{
    // Gives "$class" as "$$class" and leaves "name" as it is, so a user's key cannot collide with
    // the layout's own entries in the same record.
    return key.starts_with('$') ? "$" + std::string(key) : std::string(key);
}

NSKeyedArchiver::NSKeyedArchiver()
    : m_current(&m_top)
{
    // Takes slot 0, which makes UID 0 the reference for nil; real objects start at 1.
    m_objects.push_back(m_writer.text("$null"));
}

NSKeyedArchiver::~NSKeyedArchiver() = default;

Ref<NSKeyedArchiver> NSKeyedArchiver::initForWritingWithMutableData(NSMutableData* data)
{
    auto archiver = make<NSKeyedArchiver>();
    // Kept until finishEncoding, which appends to whatever the buffer already holds.
    archiver->m_output = data;
    return archiver;
}

Ref<NSData> NSKeyedArchiver::archivedDataWithRootObject(NSObject* root, Ref<NSError>* error)
{
    auto archiver = make<NSKeyedArchiver>();
    archiver->encodeObject(root, "root");
    auto data = archiver->encodedData();
    // Asked after encodedData, because finishing can fail too when the bytes do not pass the
    // check.
    if (archiver->error()) {
        if (error)
            *error = archiver->error();
        return nullptr;
    }
    return data;
}

// Stores into the record being filled, which is the top one or that of the object now encoding
// itself. The search is linear in the record's keys.
void NSKeyedArchiver::setValue(std::string_view key, Index value)
{
    if (m_finished)
        return;
    std::string escaped = objc::escapeArchiveKey(key);
    // A key encoded again takes its new value, in its first place.
    for (auto& [existing, old] : *m_current) {
        if (existing == escaped) {
            old = value;
            return;
        }
    }
    m_current->emplace_back(std::move(escaped), value);
}

void NSKeyedArchiver::encodeObject(NSObject* object, std::string_view key)
{
    // Tested here as well as in setValue, since the argument is evaluated first and would
    // otherwise add objects to a list that finishEncoding has moved away.
    if (m_finished)
        return;
    setValue(key, m_writer.uid(encodeObjectReference(object)));
}

void NSKeyedArchiver::encodeBool(bool value, std::string_view key)
{
    setValue(key, m_writer.boolean(value));
}

void NSKeyedArchiver::encodeInt64(int64_t value, std::string_view key)
{
    // Eight bytes read back signed, so a negative value keeps its bits.
    setValue(key, m_writer.integer(static_cast<uint64_t>(value)));
}

void NSKeyedArchiver::encodeDouble(double value, std::string_view key)
{
    setValue(key, m_writer.real(value));
}

// Gives the slot number of an object, writing the object on first sight. Sameness is by address,
// not isEqual, so two equal strings at different addresses get two slots.
uint64_t NSKeyedArchiver::encodeObjectReference(NSObject* object)
{
    if (!object)
        return 0;
    if (auto it = m_objectIds.find(object); it != m_objectIds.end())
        return it->second;
    // The id is taken before the contents are written, so an object that
    // refers back to itself gets a reference rather than endless recursion.
    uint64_t id = m_objects.size();
    m_objectIds.emplace(object, id);
    // Without this reference, a temporary made during encoding could be freed and a later object
    // at the same address would be taken for it.
    m_retained.emplace_back(object);
    // Reserves the slot, since encoding the contents appends more entries. In a fresh archive, an
    // array holding one string takes slot 1, the string 2 and the array's class record 3. The slot
    // is filled by index afterwards because the vector may have reallocated.
    m_objects.emplace_back();
    Index node = encodeObjectNode(object);
    m_objects[id] = node;
    return id;
}

NSKeyedArchiver::Index NSKeyedArchiver::recordNode(const Record& record)
{
    std::vector<Index> keys, values;
    keys.reserve(record.size());
    values.reserve(record.size());
    for (const auto& [key, value] : record) {
        keys.push_back(m_writer.text(key));
        values.push_back(value);
    }
    return m_writer.dictionary(keys, values);
}

// Makes the node for one object. Strings, numbers and data return early as plain values without a
// class record; the others fill a record that ends with their class. A failure is noted on the
// coder and "$null" stands in, so the walk can go on.
NSKeyedArchiver::Index NSKeyedArchiver::encodeObjectNode(NSObject* object)
{
    if (auto* string = objc_cast<NSString>(object)) {
        if (const char* problem = objc::plistTextProblem(string->UTF8String())) {
            failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError, "A string cannot be archived.", problem));
            return m_writer.text("$null");
        }
        return m_writer.text(string->UTF8String());
    }
    if (auto* number = objc_cast<NSNumber>(object)) {
        // Booleans and floating-point numbers are sorted out first, so that only integers reach
        // the type-code test.
        if (number->isBoolean())
            return m_writer.boolean(number->boolValue());
        if (number->isFloatingPoint())
            return m_writer.real(number->doubleValue());
        // Unsigned types are read unsigned, so a value of 2^63 or more is not passed through a
        // signed conversion. Other integers keep their bits in the cast below.
        if (number->objCType()[0] == 'Q' || number->objCType()[0] == 'I' || number->objCType()[0] == 'S' || number->objCType()[0] == 'C')
            return m_writer.integer(number->unsignedLongLongValue());
        return m_writer.integer(static_cast<uint64_t>(number->longLongValue()));
    }
    if (auto* data = objc_cast<NSData>(object))
        return m_writer.data(data->byteData(), data->length());

    // Encodes each member as its own object and collects the references in order. This recurses,
    // so nesting in the objects becomes nesting on the stack.
    auto referenceArray = [this](const std::vector<Ref<NSObject>>& members) {
        std::vector<Index> refs;
        refs.reserve(members.size());
        for (auto& member : members)
            refs.push_back(m_writer.uid(encodeObjectReference(member.get())));
        return m_writer.array(std::move(refs));
    };
    Record record;
    if (auto* array = objc_cast<NSArray>(object)) {
        record.emplace_back("NS.objects", referenceArray(array->objects()));
    } else if (auto* set = objc_cast<NSSet>(object)) {
        record.emplace_back("NS.objects", referenceArray(set->objects()));
    } else if (auto* dictionary = objc_cast<NSDictionary>(object)) {
        std::vector<Ref<NSObject>> keys, values;
        for (auto& [key, value] : dictionary->entries()) {
            keys.push_back(key);
            values.push_back(value);
        }
        // Keys and values go into two parallel lists; position i in one belongs to position i in
        // the other.
        record.emplace_back("NS.keys", referenceArray(keys));
        record.emplace_back("NS.objects", referenceArray(values));
    } else if (auto* coding = dynamic_cast<NSCoding*>(object); coding && object->conformsToProtocol(NSCoding::protocol())) {
        // The record lives on this frame: an encoding that throws must not
        // leave the archiver pointing at it.
        objc::RestoreOnExit restore(m_current);
        // From here the object's keyed calls land in its own record; the enclosing record becomes
        // current again when this block is left.
        m_current = &record;
        coding->encodeWithCoder(this);
    } else {
        failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError,
            objc::format("The object of class %s does not adopt NSCoding.", object->isa()->name().c_str())));
        return m_writer.text("$null");
    }
    // Added straight to the record, without setValue's escaping, because here the reserved key
    // itself is meant.
    record.emplace_back("$class", m_writer.uid(classReference(object->isa())));
    return recordNode(record);
}

// Gives the slot of a class record, written once per class and shared by its instances. "$classes"
// runs from the class itself up to its root.
uint64_t NSKeyedArchiver::classReference(const Class* cls)
{
    if (auto it = m_classIds.find(cls); it != m_classIds.end())
        return it->second;
    std::vector<Index> chain;
    for (const Class* c = cls; c; c = c->superclass())
        chain.push_back(m_writer.text(c->name()));
    Record record;
    record.emplace_back("$classes", m_writer.array(std::move(chain)));
    record.emplace_back("$classname", m_writer.text(cls->name()));
    // Can be taken this late, unlike an object's id: building the record writes only names and
    // adds no other objects.
    uint64_t id = m_objects.size();
    m_objects.push_back(recordNode(record));
    m_classIds.emplace(cls, id);
    return id;
}

void NSKeyedArchiver::finishEncoding()
{
    if (m_finished)
        return;
    // Set before anything else, so a second call returns at once and does not use the object list
    // after it has been moved away.
    m_finished = true;
    Record root;
    root.emplace_back("$version", m_writer.integer(100000));
    root.emplace_back("$archiver", m_writer.text("NSKeyedArchiver"));
    root.emplace_back("$top", recordNode(m_top));
    root.emplace_back("$objects", m_writer.array(std::move(m_objects)));
    std::vector<uint8_t> out = m_writer.bytes(recordNode(root));
    // The bytes are complete, so the nodes and the references to the archived objects can be let
    // go.
    m_writer = {};
    m_retained.clear();
    m_objectIds.clear();
    // Applies the size and structure limits that reading applies. On a problem neither the
    // caller's buffer nor m_encoded is touched, and encodedData gives nil.
    if (std::string problem = NSKeyedUnarchiver::checkArchiveBytes(out.data(), out.size()); !problem.empty()) {
        failWithError(NSError::errorWithDescription(NSCocoaErrorDomain, NSCoderInvalidValueError, "The archive would not read.", problem));
        return;
    }
    if (m_output)
        m_output->appendBytes(out.data(), out.size());
    m_encoded = NSData::dataWithVector(std::move(out));
}

Ref<NSData> NSKeyedArchiver::encodedData()
{
    finishEncoding();
    return m_encoded;
}
