// What reading a property list costs, in time and in memory, for the shapes
// that cost the most per byte: containers and values shared by many
// references (libplist builds each anew at every reference, and so does the
// reader from its tree) and flat XML. Each shape grows until the reader's
// budget refuses it; "refused" says where.
#include "NSPropertyListSerialization.h"
#include "PropertyListReader.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <string>
#include <vector>

namespace {

size_t bytesInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A binary list of `objects`, with two-byte references and four-byte
// offsets.
std::string binaryList(const std::vector<std::string>& objects, uint64_t top)
{
    auto bigEndian = [](uint64_t value, int width) {
        std::string out;
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            out += static_cast<char>(value >> shift);
        return out;
    };
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    uint64_t table = out.size();
    for (uint64_t offset : offsets)
        out += bigEndian(offset, 4);
    out += std::string(6, '\0') + '\x04' + '\x02';
    return out + bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(table, 8);
}

// An array object of `count` references to object `target`.
std::string sharedArray(uint64_t count, uint16_t target)
{
    std::string out = count < 15 ? std::string(1, static_cast<char>(0xA0 | count)) : "\xAF\x11" + std::string { static_cast<char>(count >> 8), static_cast<char>(count) };
    for (uint64_t i = 0; i < count; ++i)
        out += std::string { static_cast<char>(target >> 8), static_cast<char>(target) };
    return out;
}

// A leaf, then five levels of arrays of `fanOut` references each to the
// level below, under a top array of one: fanOut^5 leaves from a list of a
// few hundred bytes.
std::string sharedArrays(int fanOut, const std::string& leaf)
{
    std::vector<std::string> objects { leaf };
    for (uint16_t level = 0; level < 5; ++level)
        objects.push_back(sharedArray(fanOut, level));
    objects.push_back(sharedArray(1, 5));
    return binaryList(objects, 6);
}

std::string flatXML(int count, const std::string& value)
{
    std::string xml = "<plist><array>";
    for (int i = 0; i < count; ++i)
        xml += value;
    return xml + "</array></plist>";
}

// Reads `list` over and over. Reports, from one more read, what libplist's
// tree and the objects made from it hold per node built (both are alive as
// the last objects are made), and whether the budget refused the list.
void readList(benchmark::State& state, const std::string& list, double nodes)
{
    auto data = NSData::dataUsingUTF8(list);
    bool refused = false;
    for (auto _ : state) {
        Ref<NSObject> read = NSPropertyListSerialization::propertyListWithData(data.get(), NSPropertyListImmutable, nullptr);
        refused = !read;
        benchmark::DoNotOptimize(read);
    }
    state.counters["list_bytes"] = static_cast<double>(list.size());
    state.counters["nodes"] = nodes;
    state.counters["refused"] = refused;
    if (refused)
        return;
    size_t before = bytesInUse();
    objc::PropertyListRead tree = objc::readPropertyList(data->byteData(), data->length(), objc::PropertyListForms::BinaryOrXML, { SIZE_MAX, NSPropertyListSerialization::kMaxNesting });
    size_t treeBytes = bytesInUse() - before;
    tree.tree.reset();
    before = bytesInUse();
    Ref<NSObject> read = NSPropertyListSerialization::propertyListWithData(data.get(), NSPropertyListImmutable, nullptr);
    size_t objectBytes = bytesInUse() - before;
    state.counters["tree_B_per_node"] = static_cast<double>(treeBytes) / nodes;
    state.counters["objects_B_per_node"] = static_cast<double>(objectBytes) / nodes;
    state.counters["peak_MiB"] = static_cast<double>(treeBytes + objectBytes) / (1 << 20);
}

double sharedNodes(int fanOut)
{
    double nodes = 1;
    double level = 1;
    for (int i = 0; i < 5; ++i)
        nodes += (level *= fanOut);
    return nodes;
}

void BM_SharedArraysOfIntegers(benchmark::State& state)
{
    int fanOut = static_cast<int>(state.range(0));
    readList(state, sharedArrays(fanOut, "\x10\x01"), sharedNodes(fanOut));
}
BENCHMARK(BM_SharedArraysOfIntegers)->DenseRange(4, 14, 2)->Unit(benchmark::kMillisecond);

// A date read exactly costs more than an integer only once per value: the
// other references to it are answered by a comparison.
void BM_SharedArraysOfDates(benchmark::State& state)
{
    int fanOut = static_cast<int>(state.range(0));
    readList(state, sharedArrays(fanOut, std::string("\x33\x41\xC8\x1C\xC0\x00\x00\x00\x00", 9)), sharedNodes(fanOut));
}
BENCHMARK(BM_SharedArraysOfDates)->DenseRange(4, 14, 2)->Unit(benchmark::kMillisecond);

void BM_SharedArraysOfTexts(benchmark::State& state)
{
    int fanOut = static_cast<int>(state.range(0));
    readList(state, sharedArrays(fanOut, "\x5F\x10\x40" + std::string(64, 't')), sharedNodes(fanOut));
}
BENCHMARK(BM_SharedArraysOfTexts)->DenseRange(4, 12, 2)->Unit(benchmark::kMillisecond);

void BM_SharedDictionaries(benchmark::State& state)
{
    int fanOut = static_cast<int>(state.range(0));
    // Objects 1 to 5 are dictionaries of `fanOut` keys (objects 7 on) whose
    // values are all the level below; 6 is the top.
    std::vector<std::string> objects { "\x10\x01" };
    for (char level = 0; level < 5; ++level) {
        std::string dictionary(1, static_cast<char>(0xD0 | fanOut));
        for (int k = 0; k < fanOut; ++k)
            dictionary += std::string { 0, static_cast<char>(7 + k) };
        for (int k = 0; k < fanOut; ++k)
            dictionary += std::string { 0, level };
        objects.push_back(dictionary);
    }
    objects.push_back(sharedArray(1, 5));
    for (int k = 0; k < fanOut; ++k)
        objects.push_back(std::string("\x51") + static_cast<char>('a' + k));
    // A key is a node of its own in libplist's tree.
    readList(state, binaryList(objects, 6), 2 * sharedNodes(fanOut));
}
BENCHMARK(BM_SharedDictionaries)->DenseRange(4, 12, 2)->Unit(benchmark::kMillisecond);

void BM_FlatXML(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    readList(state, flatXML(count, "<integer>1</integer>"), count + 1);
}
BENCHMARK(BM_FlatXML)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

}
