// Keyed archives under each allow-list the agent reads them with: recorded
// "touches" and launch commands (with their connection infos and crash
// reports), each of which must read within the unarchiver's budget and
// archive again as it decoded; and the crash reporter's stored report with
// its rendering.
#include "FuzzSupport.h"

#include "BVCommand.h"
#include "BVTouchesEventInfo.h"
#include "CrashReport.h"
#include "CrashReportTextFormatter.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The unarchiver's budget, and the few lookups of the road around it.
constexpr uint64_t kComparisonSteps = NSKeyedUnarchiver::kMaxComparisonSteps + 1000;

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// What decodes, archived again, decodes again and archives the same: the
// archive of a decoded object is a fixed point, so nothing it held was lost
// or changed on the way.
template<typename Archive, typename Decode>
void checkRoundTrip(NSObject* decoded, Archive archive, Decode decode)
{
    auto first = archive(decoded);
    if (!first)
        finding("what decoded does not archive again");
    Ref<NSObject> again = decode(*first);
    if (!again)
        finding("what decoded, archived again, does not decode");
    auto second = archive(again.get());
    if (!second || *second != *first)
        finding("what decoded, archived again, decodes to something else");
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Ref<NSData> bytes = NSData::dataWithBytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        // Recorded touches arrive as base64 text inside a command.
        Ref<NSError> error;
        std::string text = bytes->base64EncodedString();
        Ref<NSArray> touches;
        {
            bv_fuzz::ReadMeter meter("reading recorded touches", NSKeyedUnarchiver::kMaxBuiltBytes, kComparisonSteps);
            touches = BVTouchesEventInfo::touchesFromArchivedText(text, &error);
        }
        if (!touches && !error)
            std::abort();
        if (touches) {
            checkRoundTrip(
                touches.get(),
                [](NSObject* events) {
                    std::string text = BVTouchesEventInfo::archivedTouchesText(static_cast<NSArray*>(events));
                    return text.empty() ? std::nullopt : std::optional(text);
                },
                [](const std::string& text) { return Ref<NSObject>(BVTouchesEventInfo::touchesFromArchivedText(text)); });
        }
        break;
    }
    case 1: {
        Ref<NSError> error;
        Ref<NSObject> object;
        {
            bv_fuzz::ReadMeter meter("reading a launch command", NSKeyedUnarchiver::kMaxBuiltBytes, kComparisonSteps);
            object = NSKeyedUnarchiver::unarchivedObjectOfClasses(BVCommand::archiveClasses(), bytes.get(), &error);
        }
        if (!object && !error)
            std::abort();
        if (auto* command = objc_cast<BVCommand>(object.get()))
            (void)command->isValid();
        if (object) {
            checkRoundTrip(
                object.get(),
                [](NSObject* decoded) {
                    Ref<NSData> data = NSKeyedArchiver::archivedDataWithRootObject(decoded);
                    return data ? std::optional(data->byteVector()) : std::nullopt;
                },
                [](const std::vector<uint8_t>& archive) { return NSKeyedUnarchiver::unarchivedObjectOfClasses(BVCommand::archiveClasses(), NSData::dataWithVector(archive).get()); });
        }
        break;
    }
    default: {
        Ref<NSError> error;
        std::optional<CrashReport> report = CrashReport::parse(bytes.get(), &error);
        if (!report && !error)
            std::abort();
        if (report)
            (void)CrashReportTextFormatter::stringValueForCrashReport(*report);
        break;
    }
    }
    return 0;
}
