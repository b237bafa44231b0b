// Property lists as the app reads them from disk: the bundle's Info.plist and
// the user-defaults file, in binary or XML form.
#include "FuzzSupport.h"

#include "NSBundle.h"
#include "NSPropertyListSerialization.h"
#include "NSUserDefaults.h"
#include "PlistTreeDepth.h"
#include "PropertyListReader.h"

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
    Ref<NSObject> plist = NSPropertyListSerialization::propertyListWithData(bytes.get(), NSPropertyListImmutable, &error);
    if (!plist && !error)
        std::abort();
    if (plist) {
        // Writing what was read back out may refuse (a date the format cannot
        // hold), but only with an error.
        for (NSPropertyListFormat format : { NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0 }) {
            Ref<NSError> writeError;
            if (!NSPropertyListSerialization::dataWithPropertyList(plist.get(), format, &writeError) && !writeError)
                std::abort();
        }
    }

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
