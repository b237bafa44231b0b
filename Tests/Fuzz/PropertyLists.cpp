// Property lists as the app reads them from disk: the bundle's Info.plist and
// the user-defaults file, in binary or XML form. What reads must read within
// the reader's budget, and write back and read again the same.
#include "FuzzSupport.h"

#include "NSBundle.h"
#include "NSDate.h"
#include "NSPropertyListSerialization.h"
#include "NSUserDefaults.h"
#include "NSValue.h"
#include "PlistTreeDepth.h"
#include "PropertyListReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <plist/plist.h>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "bv-fuzz-plist-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        return std::filesystem::path(templ);
    }();
    return path;
}

// The scan ahead of libplist's XML reader may refuse more than it must, but
// never a level less than the reader builds: what it lets through at one
// level fewer than the tree's depth is a finding.
void checkXMLNestingScan(const uint8_t* data, size_t size)
{
    constexpr int kLimit = NSPropertyListSerialization::kMaxNesting;
    if ((size >= 6 && std::memcmp(data, "bplist", 6) == 0) || !objc::checkXMLPropertyList(data, size, kLimit).empty())
        return;
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &root);
    objc::PlistTree tree(root);
    if (!tree)
        return;
    int depth = plistTreeDepth(tree.get());
    if (depth > kLimit || (depth > 0 && objc::checkXMLPropertyList(data, size, depth - 1).empty())) {
        std::fprintf(stderr, "fuzz: the XML scan passed a tree %d containers deep\n", depth);
        std::abort();
    }
}

// Equal as property lists: the kinds of numbers kept apart, a real or a date
// equal to itself when not a number, texts and data byte for byte, dates
// exactly.
bool samePropertyList(NSObject* a, NSObject* b)
{
    if (auto* x = objc_cast<NSString>(a)) {
        auto* y = objc_cast<NSString>(b);
        return y && x->UTF8String() == y->UTF8String();
    }
    if (auto* x = objc_cast<NSNumber>(a)) {
        auto* y = objc_cast<NSNumber>(b);
        if (!y || x->isBoolean() != y->isBoolean() || x->isFloatingPoint() != y->isFloatingPoint())
            return false;
        if (!x->isFloatingPoint())
            return x->longLongValue() == y->longLongValue();
        double u = x->doubleValue(), v = y->doubleValue();
        return u == v || (std::isnan(u) && std::isnan(v));
    }
    if (auto* x = objc_cast<NSData>(a)) {
        auto* y = objc_cast<NSData>(b);
        return y && x->isEqualToData(y);
    }
    if (auto* x = objc_cast<NSDate>(a)) {
        auto* y = objc_cast<NSDate>(b);
        return y && x->isEqualToDate(y);
    }
    if (auto* x = objc_cast<NSArray>(a)) {
        auto* y = objc_cast<NSArray>(b);
        if (!y || x->count() != y->count())
            return false;
        for (NSUInteger i = 0; i < x->count(); ++i) {
            if (!samePropertyList(x->objectAtIndex(i), y->objectAtIndex(i)))
                return false;
        }
        return true;
    }
    if (auto* x = objc_cast<NSDictionary>(a)) {
        auto* y = objc_cast<NSDictionary>(b);
        if (!y || x->count() != y->count())
            return false;
        for (const auto& [key, value] : x->entries()) {
            NSObject* theirs = y->objectForKey(key.get());
            if (!theirs || !samePropertyList(value.get(), theirs))
                return false;
        }
        return true;
    }
    return false;
}

// What reads, written back in either form, reads again the same. Writing may
// refuse only what the form cannot hold (a date beyond it, a fraction of a
// second in XML) or a list that would not read again, and only with an error.
void checkRoundTrip(NSObject* plist)
{
    for (NSPropertyListFormat format : { NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0 }) {
        Ref<NSError> error;
        Ref<NSData> written = NSPropertyListSerialization::dataWithPropertyList(plist, format, &error);
        if (!written) {
            std::string reason = error ? error->localizedFailureReason() : std::string();
            if (reason.starts_with("a date ") || reason.starts_with("the list written would not read"))
                continue;
            std::fprintf(stderr, "fuzz: what was read could not be written (%s): %s\n", format == NSPropertyListXMLFormat_v1_0 ? "XML" : "binary", error ? error->description().c_str() : "no error");
            std::abort();
        }
        Ref<NSObject> again = NSPropertyListSerialization::propertyListWithData(written.get(), NSPropertyListImmutable, &error);
        if (!again || !samePropertyList(plist, again.get())) {
            std::fprintf(stderr, "fuzz: written as %s, the list reads back %s\n", format == NSPropertyListXMLFormat_v1_0 ? "XML" : "binary", again ? "changed" : error->description().c_str());
            std::abort();
        }
    }
}

bool writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkXMLNestingScan(data, size);
    Ref<NSData> bytes = NSData::dataWithBytes(data, size);
    Ref<NSError> error;
    Ref<NSObject> plist;
    {
        // Only a key met again is compared: a step for it and for each 64
        // bytes of it, which what is built bounds.
        bv_fuzz::ReadMeter meter("reading a property list", objc::kPropertyListBudget, objc::kPropertyListBudget / 32);
        plist = NSPropertyListSerialization::propertyListWithData(bytes.get(), NSPropertyListImmutable, &error);
    }
    if (!plist && !error)
        std::abort();
    if (plist)
        checkRoundTrip(plist.get());

    const std::filesystem::path info = folder() / "Info.plist";
    const std::filesystem::path defaults = folder() / "defaults.plist";
    if (!writeFile(info, data, size) || !writeFile(defaults, data, size))
        std::abort();
    auto bundle = NSBundle::bundleWithPath(folder().string());
    (void)bundle->bundleIdentifier();
    for (const char* key : { "CFBundleVersion", "CFBundleShortVersionString", "CVSocketsPort" })
        (void)bundle->objectForInfoDictionaryKey(key);
    auto userDefaults = make<NSUserDefaults>(defaults.string());
    (void)userDefaults->dictionaryRepresentation();
    (void)userDefaults->boolForKey("BVSuspendOnCrash");
    return 0;
}
