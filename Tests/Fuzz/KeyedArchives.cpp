// Keyed archives under each allow-list the agent reads them with: recorded
// "touches", launch commands (with their connection infos and crash reports),
// and the crash reporter's stored report with its rendering.
#include "FuzzSupport.h"

#include "BVCommand.h"
#include "BVTouchesEventInfo.h"
#include "CrashReport.h"
#include "CrashReportTextFormatter.h"
#include "NSKeyedUnarchiver.h"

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
        Ref<NSArray> touches = BVTouchesEventInfo::touchesFromArchivedText(bytes->base64EncodedString(), &error);
        if (!touches && !error)
            std::abort();
        break;
    }
    case 1: {
        Ref<NSError> error;
        Ref<NSObject> object = NSKeyedUnarchiver::unarchivedObjectOfClasses(BVCommand::archiveClasses(), bytes.get(), &error);
        if (!object && !error)
            std::abort();
        if (auto* command = objc_cast<BVCommand>(object.get()))
            (void)command->isValid();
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
