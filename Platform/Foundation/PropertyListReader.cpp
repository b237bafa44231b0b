#include "PropertyListReader.h"

#include "NSString.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <plist/plist.h>
#include <string_view>
#include <vector>

void objc::PlistFree::operator()(void* node) const
{
    plist_free(node);
}

std::vector<plist_t> objc::plistArrayItems(plist_t array)
{
    std::vector<plist_t> items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(array, &iterator);
    while (true) {
        plist_t item = nullptr;
        plist_array_next_item(array, iterator, &item);
        if (!item)
            break;
        items.push_back(item);
    }
    free(iterator);
    return items;
}

std::vector<std::pair<std::string, plist_t>> objc::plistDictItems(plist_t dictionary)
{
    std::vector<std::pair<std::string, plist_t>> items;
    items.reserve(plist_dict_get_size(dictionary));
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dictionary, &iterator);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator, &key, &value);
        if (value)
            items.emplace_back(key ? key : "", value);
        free(key);
        if (!value)
            break;
    }
    free(iterator);
    return items;
}

std::string objc::propertyListTooLarge(uint64_t budget)
{
    return objc::format("the list would take more than %llu MiB to hold", static_cast<unsigned long long>(budget >> 20));
}

std::string objc::plistText(plist_t node)
{
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? sanitizeUtf8(std::string_view(text, length)) : std::string();
}

const char* objc::plistTextProblem(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return "a text holds a zero character";
    if (!isValidUtf8(text))
        return "a text is not valid UTF-8";
    return nullptr;
}

namespace {

uint64_t readBigEndian(const uint8_t* bytes, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The count in an object's marker; all ones in its low bits means an integer
// object follows with the real count. `position` is just past the marker and
// moves past the count; nothing at or beyond `limit` is read.
bool readCount(const uint8_t* bytes, uint8_t marker, size_t& position, size_t limit, uint64_t& count)
{
    count = marker & 0x0F;
    if (count != 0x0F)
        return true;
    if (position >= limit)
        return false;
    uint8_t intMarker = bytes[position++];
    if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3)
        return false;
    size_t width = size_t(1) << (intMarker & 0x0F);
    if (limit - position < width)
        return false;
    count = readBigEndian(bytes + position, width);
    position += width;
    return true;
}

// The bytes one object's value takes as it is read: libplist's copy of a
// text or data, and the object's.
struct Held {
    uint64_t tree { 0 };
    uint64_t object { 0 };
};

// Checks a data or text object and says what reading it holds. libplist
// cuts an ASCII text at a zero byte, and keeps a zero UTF-16 unit and then
// aborts when the text is read back: either is refused. It drops an
// unpaired surrogate without a trace, so each goes into `loneSurrogates` (by
// its offset) for U+FFFD to take its place.
std::string checkPayload(const uint8_t* bytes, uint8_t marker, size_t position, size_t limit, Held& held, std::vector<size_t>& loneSurrogates)
{
    uint64_t count = 0;
    if (!readCount(bytes, marker, position, limit, count))
        return "bad length of a text or data";
    uint8_t kind = marker >> 4;
    bool utf16 = kind == 0x6;
    if (count > (limit - position) / (utf16 ? 2 : 1))
        return "text or data runs past the object data";
    const uint8_t* text = bytes + position;
    if (kind == 0x4) {
        held = { count, count };
        return {};
    }
    // A text read is UTF-8 of at most three bytes a unit, high bytes of an
    // ASCII text repaired included.
    if (!utf16) {
        held = { count + 1, 3 * count };
        return std::memchr(text, 0, count) ? "a string holds a zero byte" : "";
    }
    // libplist makes room for the longest UTF-8 form.
    held = { 4 * (count + 1), 3 * count };
    for (uint64_t i = 0; i < count; ++i) {
        unsigned unit = readBigEndian(text + 2 * i, 2);
        if (unit == 0)
            return "a string holds a zero character";
        if (unit < 0xD800 || unit > 0xDFFF)
            continue;
        unsigned next = unit <= 0xDBFF && i + 1 < count ? readBigEndian(text + 2 * (i + 1), 2) : 0;
        if (next >= 0xDC00 && next <= 0xDFFF)
            ++i;
        else
            loneSurrogates.push_back(text + 2 * i - bytes);
    }
    return {};
}

// What a node of libplist's tree and an object each take, with their
// allocations (about 100 to 120 bytes); a text or data takes its copies
// besides.
constexpr uint64_t kTreeNodeBytes = 128;
constexpr uint64_t kObjectBytes = 128;

// Whether the object at `offset` is the text `expected`, in either of the
// forms a binary list holds texts in.
bool isText(const uint8_t* bytes, uint64_t offset, size_t limit, std::string_view expected)
{
    uint8_t marker = bytes[offset];
    uint8_t kind = marker >> 4;
    size_t position = offset + 1;
    uint64_t count = 0;
    if ((kind != 0x5 && kind != 0x6) || !readCount(bytes, marker, position, limit, count) || count != expected.size())
        return false;
    size_t width = kind == 0x6 ? 2 : 1;
    if ((limit - position) / width < count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (readBigEndian(bytes + position + i * width, width) != static_cast<unsigned char>(expected[i]))
            return false;
    }
    return true;
}

// One container of a binary property list: where its references start and
// how many there are.
struct ContainerRefs {
    size_t start { 0 };
    uint64_t count { 0 };
};

}

std::optional<double> objc::plistDateSeconds(plist_t node)
{
    // libplist's getter answers whole seconds toward zero and the fraction
    // as positive microseconds, cut down: before 2001 the two do not add up,
    // and the fraction loses up to a microsecond. The node's binary form
    // holds the value itself: the header, the date's marker, eight bytes.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    std::optional<double> seconds;
    if (bytes && length >= 17 && static_cast<uint8_t>(bytes[8]) == 0x33) {
        uint64_t bits = readBigEndian(reinterpret_cast<const uint8_t*>(bytes) + 9, 8);
        seconds.emplace();
        std::memcpy(&*seconds, &bits, sizeof bits);
    }
    free(bytes);
    return seconds;
}

std::optional<double> objc::PlistDateCache::seconds(plist_t node)
{
    constexpr size_t kDatesPerKey = 4;
    int32_t whole = 0, micros = 0;
    plist_get_date_val(node, &whole, &micros);
    std::vector<Known>& known = m_known[static_cast<uint64_t>(static_cast<uint32_t>(whole)) << 32 | static_cast<uint32_t>(micros)];
    for (const Known& date : known) {
        if (plist_compare_node_value(node, date.node))
            return date.seconds;
    }
    std::optional<double> exact = plistDateSeconds(node);
    if (exact && known.size() < kDatesPerKey)
        known.push_back({ node, *exact });
    return exact;
}

std::string objc::checkBinaryPropertyList(const uint8_t* bytes, size_t length, const PropertyListLimits& limits, std::vector<size_t>* loneSurrogates)
{
    std::vector<size_t> ignored;
    std::vector<size_t>& repairs = loneSurrogates ? *loneSurrogates : ignored;
    constexpr size_t kTrailer = 32;
    if (length < 8 + 1 + kTrailer || std::string_view(reinterpret_cast<const char*>(bytes), 8) != "bplist00")
        return "not a binary property list";
    const uint8_t* trailer = bytes + length - kTrailer;
    size_t offsetSize = trailer[6];
    size_t refSize = trailer[7];
    uint64_t objectCount = readBigEndian(trailer + 8, 8);
    uint64_t top = readBigEndian(trailer + 16, 8);
    uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    size_t tableEnd = length - kTrailer;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
        return "bad integer widths in the property list trailer";
    if (objectCount == 0 || objectCount > limits.maxObjects || top >= objectCount)
        return "bad object count in the property list trailer";
    if (tableOffset < 8 || tableOffset > tableEnd || (tableEnd - tableOffset) / offsetSize < objectCount)
        return "bad offset table in the property list";

    std::vector<ContainerRefs> containers(objectCount);
    std::vector<bool> isContainer(objectCount, false);
    std::vector<uint64_t> offsets(objectCount);
    // What reading builds at each reference to an object: a node of
    // libplist's tree, and an object where one is made per reference, with
    // their copies of the value; for a container, its members' too. Where
    // objects are made per entry of an archive, they count once per entry.
    bool perReference = limits.objects == ObjectsMade::PerReference;
    std::vector<uint64_t> built(objectCount, kTreeNodeBytes + (perReference ? kObjectBytes : 0));
    std::vector<uint64_t> madeBytes(perReference ? 0 : objectCount, kObjectBytes);
    for (uint64_t i = 0; i < objectCount; ++i) {
        uint64_t offset = readBigEndian(bytes + tableOffset + i * offsetSize, offsetSize);
        if (offset < 8 || offset >= tableOffset)
            return "object offset out of range";
        offsets[i] = offset;
        uint8_t marker = bytes[offset];
        uint8_t kind = marker >> 4;
        if (kind == 0x4 || kind == 0x5 || kind == 0x6) {
            Held held;
            std::string problem = checkPayload(bytes, marker, offset + 1, tableOffset, held, repairs);
            if (!problem.empty())
                return problem;
            built[i] += held.tree + (perReference ? held.object : 0);
            if (!perReference)
                madeBytes[i] += held.object;
            continue;
        }
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            continue;
        size_t position = offset + 1;
        uint64_t count = 0;
        if (!readCount(bytes, marker, position, tableOffset, count))
            return "bad container count";
        uint64_t refCount = kind == 0xD ? count * 2 : count;
        if (count > tableOffset || (tableOffset - position) / refSize < refCount)
            return "container runs past the object data";
        for (uint64_t r = 0; r < refCount; ++r) {
            if (readBigEndian(bytes + position + r * refSize, refSize) >= objectCount)
                return "reference to a missing object";
        }
        containers[i] = { position, refCount };
        isContainer[i] = true;
    }

    // The unarchiver makes one object for each entry of "$objects", however
    // many entries name one object of the list.
    uint64_t madeFromEntries = 0;
    if (!perReference && isContainer[top] && (bytes[offsets[top]] >> 4) == 0xD) {
        const ContainerRefs& refs = containers[top];
        uint64_t keys = refs.count / 2;
        for (uint64_t k = 0; k < keys; ++k) {
            uint64_t key = readBigEndian(bytes + refs.start + k * refSize, refSize);
            uint64_t value = readBigEndian(bytes + refs.start + (keys + k) * refSize, refSize);
            if (!isText(bytes, offsets[key], tableOffset, "$objects") || !isContainer[value])
                continue;
            const ContainerRefs& entries = containers[value];
            for (uint64_t e = 0; e < entries.count && madeFromEntries <= limits.maxBuiltBytes; ++e)
                madeFromEntries += madeBytes[readBigEndian(bytes + entries.start + e * refSize, refSize)];
        }
    }

    // Depth-first walk from the top object without recursion. libplist builds
    // an object anew at every reference to it, so what it would build is
    // counted per reference: a value or container shared by many references
    // could otherwise multiply a small list into more than memory holds.
    if (madeFromEntries > limits.maxBuiltBytes)
        return objc::propertyListTooLarge(limits.maxBuiltBytes);
    const uint64_t budget = limits.maxBuiltBytes - madeFromEntries;
    enum : uint8_t { White, Grey, Black };
    std::vector<uint8_t> colour(objectCount, White);
    struct Frame {
        uint64_t object;
        uint64_t next;
        uint64_t built;
    };
    std::vector<Frame> stack { { top, 0, built[top] } };
    colour[top] = Grey;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!isContainer[frame.object] || frame.next == containers[frame.object].count) {
            colour[frame.object] = Black;
            built[frame.object] = frame.built;
            uint64_t whole = frame.built;
            stack.pop_back();
            if (!stack.empty() && (stack.back().built += whole) > budget)
                return objc::propertyListTooLarge(limits.maxBuiltBytes);
            continue;
        }
        const ContainerRefs& refs = containers[frame.object];
        uint64_t child = readBigEndian(bytes + refs.start + frame.next * refSize, refSize);
        ++frame.next;
        if (colour[child] == Grey)
            return "a container contains itself";
        if (colour[child] == Black || !isContainer[child]) {
            if ((frame.built += built[child]) > budget)
                return objc::propertyListTooLarge(limits.maxBuiltBytes);
            continue;
        }
        if (static_cast<int>(stack.size()) >= limits.maxDepth)
            return "containers nested too deeply";
        colour[child] = Grey;
        stack.push_back({ child, 0, built[child] });
    }
    return {};
}

namespace {

// What looking keys up may cost while libplist reads an XML list, in pairs
// of keys compared (a pair of long keys counting once for each 64 bytes):
// some tenths of a second at most. Dictionaries of thousands of keys fit.
constexpr uint64_t kMaxKeyComparisons = 1 << 24;

// Follows libplist's XML reader (xplist.c, node_from_xml and its helpers)
// step for step without building anything, to learn how deep and how large
// the tree it would build gets. Where the reader would fail, this fails too; where the
// reader only fails on a text's content, this goes on, which can only count
// more levels than the reader builds.
class XMLTreeScan {
public:
    XMLTreeScan(const char* text, size_t length, int maxDepth)
        : m_begin(text)
        , m_pos(text)
        , m_end(text + length)
        , m_maxDepth(maxDepth)
    {
    }

    std::string run();

private:
    enum class Open : uint8_t { Plist, Dict, Array };

    ptrdiff_t left() const { return m_end - m_pos; }
    bool at(std::string_view text) const { return left() >= static_cast<ptrdiff_t>(text.size()) && std::memcmp(m_pos, text.data(), text.size()) == 0; }
    void skipWhitespace();
    void findChar(char c, bool skipQuotes);
    void findString(std::string_view text, bool skipQuotes);
    void findNext(std::string_view chars, bool skipQuotes);
    bool skipPast(std::string_view text, bool skipQuotes);
    void skipQuoted();
    bool textParts(std::string_view tag, bool skipWhitespace);
    bool skipDeclaration();

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    int m_maxDepth;
};

void XMLTreeScan::skipWhitespace()
{
    while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\r' || *m_pos == '\n'))
        ++m_pos;
}

// Past an opening double quote to its closing one (or the end).
void XMLTreeScan::skipQuoted()
{
    ++m_pos;
    findChar('"', false);
}

void XMLTreeScan::findChar(char c, bool skipQuotes)
{
    while (m_pos < m_end && *m_pos != c) {
        if (skipQuotes && c != '"' && *m_pos == '"') {
            skipQuoted();
            if (m_pos >= m_end)
                return;
        }
        ++m_pos;
    }
}

void XMLTreeScan::findString(std::string_view text, bool skipQuotes)
{
    // libplist stops one place short of the last one the text fits; its
    // callers then look at that place.
    while (left() > static_cast<ptrdiff_t>(text.size())) {
        if (std::memcmp(m_pos, text.data(), text.size()) == 0)
            break;
        if (skipQuotes && *m_pos == '"') {
            skipQuoted();
            if (m_pos >= m_end)
                return;
        }
        ++m_pos;
    }
}

void XMLTreeScan::findNext(std::string_view chars, bool skipQuotes)
{
    while (m_pos < m_end) {
        if (skipQuotes && *m_pos == '"') {
            skipQuoted();
            if (m_pos >= m_end)
                return;
        }
        if (chars.find(*m_pos) != std::string_view::npos)
            return;
        ++m_pos;
    }
}

// Through the next `text`, as libplist looks for the end of a comment,
// CDATA section, declaration or document type.
bool XMLTreeScan::skipPast(std::string_view text, bool skipQuotes)
{
    findString(text, skipQuotes);
    if (!at(text))
        return false;
    m_pos += text.size();
    return true;
}

// An element's text up to and through its closing tag: text, comments and
// CDATA sections, nothing else.
bool XMLTreeScan::textParts(std::string_view tag, bool skipWs)
{
    if (skipWs)
        skipWhitespace();
    while (true) {
        findChar('<', false);
        if (m_pos >= m_end)
            return false;
        ++m_pos;
        if (m_pos >= m_end)
            return false;
        if (*m_pos == '/')
            break;
        if (*m_pos != '!')
            return false;
        ++m_pos;
        if (left() <= 1)
            return false;
        if (at("--")) {
            m_pos += 2;
            if (!skipPast("-->", false))
                return false;
        } else if (*m_pos == '[') {
            ++m_pos;
            if (left() <= 8 || !at("CDATA["))
                return false;
            m_pos += 6;
            if (!skipPast("]]>", false))
                return false;
        } else {
            return false;
        }
    }
    ++m_pos;
    if (left() <= static_cast<ptrdiff_t>(tag.size()) || !at(tag))
        return false;
    m_pos += tag.size();
    skipWhitespace();
    if (m_pos >= m_end || *m_pos != '>')
        return false;
    ++m_pos;
    return true;
}

// A declaration, comment or document type between elements, from just past
// its "<".
bool XMLTreeScan::skipDeclaration()
{
    if (*m_pos == '?')
        return skipPast("?>", true);
    if (left() > 3 && at("!--")) {
        m_pos += 3;
        return skipPast("-->", false);
    }
    if (left() <= 8 || !at("!DOCTYPE"))
        return false;
    m_pos += 8;
    while (m_pos < m_end) {
        findNext(" \t\r\n[>", true);
        if (m_pos >= m_end)
            return false;
        if (*m_pos == '[')
            return skipPast("]>", true);
        if (*m_pos == '>') {
            ++m_pos;
            return true;
        }
        skipWhitespace();
    }
    return true;
}

std::string XMLTreeScan::run()
{
    static const std::string kMalformed = "not an XML property list";
    // The reader's open elements, and the level in the tree of the container
    // it adds to (0 before the first node). An empty root container is the
    // parent of what follows it without being open, so the two differ.
    std::vector<Open> open;
    // Keys read so far in each open container (dictionaries only count).
    std::vector<uint64_t> keys;
    uint64_t keyComparisons = 0;
    int parentLevel = 0;
    bool haveRoot = false;
    bool hasContent = false;
    uint64_t built = 0;
    while (m_pos < m_end) {
        skipWhitespace();
        if (m_pos >= m_end)
            break;
        if (*m_pos != '<')
            return kMalformed;
        ++m_pos;
        if (m_pos >= m_end)
            return kMalformed;
        if (*m_pos == '?' || *m_pos == '!') {
            if (!skipDeclaration())
                return kMalformed;
            continue;
        }

        const char* name = m_pos;
        findNext(" \r\n\t<>", false);
        if (m_pos >= m_end)
            return kMalformed;
        std::string_view tag(name, m_pos - name);
        if (*m_pos != '>')
            findNext("<>", true);
        if (m_pos >= m_end || *m_pos != '>')
            return kMalformed;
        bool isEmpty = false;
        if (m_pos[-1] == '/') {
            size_t slash = m_pos - name - 1;
            if (slash < tag.size())
                tag = tag.substr(0, slash);
            isEmpty = true;
        }
        ++m_pos;

        if (tag == "plist") {
            hasContent = false;
            // A second top-level plist ends the reading.
            if (open.empty() && haveRoot)
                return {};
            if (isEmpty)
                return kMalformed;
            open.push_back(Open::Plist);
            keys.push_back(0);
            continue;
        }
        if (tag == "/plist") {
            if (!hasContent || open.empty() || open.back() != Open::Plist)
                return kMalformed;
            open.pop_back();
            keys.pop_back();
            continue;
        }
        hasContent = true;
        if (tag.starts_with('/')) {
            Open closing;
            if (tag == "/dict")
                closing = Open::Dict;
            else if (tag == "/array")
                closing = Open::Array;
            else
                return kMalformed;
            if (open.empty() || open.back() != closing)
                return kMalformed;
            open.pop_back();
            keys.pop_back();
            // Closing the root ends the reading.
            if (--parentLevel == 0)
                return {};
            continue;
        }
        // Every other element is a node (a key's included). The texts libplist
        // copies out of the document are no longer than it, and the objects'
        // at most three times as long, where each byte needs repair.
        if ((built += kTreeNodeBytes + kObjectBytes) + 4 * static_cast<uint64_t>(m_end - m_begin) > objc::kPropertyListBudget)
            return objc::propertyListTooLarge(objc::kPropertyListBudget);
        bool container = tag == "dict" || tag == "array";
        if (!container) {
            if (tag == "string" || tag == "key") {
                const char* text = m_pos;
                if (!isEmpty && !textParts(tag, false))
                    return kMalformed;
                // libplist looks a key up among those its dictionary holds,
                // in a table whose fixed hash a file can make all alike:
                // counted as though each were compared with every one before.
                if (tag == "key" && !open.empty() && open.back() == Open::Dict) {
                    uint64_t length = static_cast<uint64_t>(m_pos - text);
                    if ((keyComparisons += keys.back()++ * (1 + length / 64)) > kMaxKeyComparisons)
                        return "a dictionary holds too many keys to read";
                }
            } else if (tag == "integer" || tag == "real" || tag == "true" || tag == "false" || tag == "data" || tag == "date") {
                if (!isEmpty && !textParts(tag, true))
                    return kMalformed;
            } else {
                return kMalformed;
            }
            // A first node that is no container is the whole list.
            if (!haveRoot)
                return {};
            continue;
        }
        int level = parentLevel + 1;
        if (level > m_maxDepth)
            return "containers nested too deeply";
        if (!haveRoot) {
            haveRoot = true;
            parentLevel = level;
        }
        if (!isEmpty) {
            open.push_back(tag == "dict" ? Open::Dict : Open::Array);
            keys.push_back(0);
            parentLevel = level;
        }
    }
    if (!open.empty() || !haveRoot)
        return kMalformed;
    return {};
}

}

std::string objc::checkXMLPropertyList(const uint8_t* bytes, size_t length, int maxDepth)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    // libplist keeps a zero byte inside a text, and then aborts when the
    // text is read back.
    if (std::memchr(text, 0, length))
        return "the text holds a zero byte";
    return XMLTreeScan(text, length, maxDepth).run();
}

objc::PropertyListRead objc::readPropertyList(const uint8_t* bytes, size_t length, PropertyListForms forms, const PropertyListLimits& limits)
{
    PropertyListRead read;
    if (length > std::numeric_limits<uint32_t>::max()) {
        read.problem = "too large to be a property list";
        return read;
    }
    bool binary = forms == PropertyListForms::Binary || (length >= 6 && std::memcmp(bytes, "bplist", 6) == 0);
    std::vector<size_t> loneSurrogates;
    read.problem = binary ? checkBinaryPropertyList(bytes, length, limits, &loneSurrogates) : checkXMLPropertyList(bytes, length, limits.maxDepth);
    if (!read.problem.empty())
        return read;
    std::vector<uint8_t> repaired;
    if (!loneSurrogates.empty()) {
        repaired.assign(bytes, bytes + length);
        for (size_t at : loneSurrogates) {
            repaired[at] = 0xFF;
            repaired[at + 1] = 0xFD;
        }
        bytes = repaired.data();
        // Objects may overlap; what a repair changed in another one is
        // checked as that object now reads.
        loneSurrogates.clear();
        read.problem = checkBinaryPropertyList(bytes, length, limits, &loneSurrogates);
        if (read.problem.empty() && !loneSurrogates.empty())
            read.problem = "objects overlap in the object data";
        if (!read.problem.empty())
            return read;
    }
    plist_t root = nullptr;
    const char* text = reinterpret_cast<const char*>(bytes);
    if (binary)
        plist_from_bin(text, static_cast<uint32_t>(length), &root);
    else
        plist_from_xml(text, static_cast<uint32_t>(length), &root);
    read.tree.reset(root);
    if (!root)
        read.problem = binary ? "the binary property list does not parse" : "not an XML property list";
    return read;
}
