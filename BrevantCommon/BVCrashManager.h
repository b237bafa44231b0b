#pragma once

#include "BVCrashReport.h"
#include "NSError.h"

#include <csignal>
#include <mutex>
#include <ucontext.h>

inline constexpr const char* BVNotificationCrashDetected = "Brevant_BVNotificationCrashDetected";
inline constexpr const char* BVNotificationCrashDetectedLog = "Brevant_BVNotificationCrashDetectedLog";
// The text of the report posted when the stored one cannot be read.
inline constexpr const char* BVCrashReportUnavailableText = "crash report unavailable";

// Installs the crash reporter once per process (a forked child is a process
// of its own) and turns its stored report into a BVCrashReport for the
// installed handler.
class BVCrashManager : public NSObject {
    OBJC_CLASS(BVCrashManager, NSObject)
public:
    static BVCrashManager* defaultCrashManager();

    // Keeps the handler; enables the reporter the first time. Later calls
    // answer what that first enabling answered (with its error).
    bool installCrashHandler(NSObject* handler, Ref<NSError>* error = nullptr);

    bool hasPendingCrashReport() const;
    // Nil when there is none or it cannot be read, rendered or parsed (the
    // report is purged then).
    Ref<BVCrashReport> pendingCrashReport();
    Ref<NSData> pendingCrashReportData(Ref<NSError>* error = nullptr);
    Ref<NSString> pendingCrashReportString(Ref<NSError>* error = nullptr);
    bool purgePendingCrashReport(Ref<NSError>* error = nullptr);

    NSObject* handler() const;
    bool crashReporterEnabled() const { return m_crashReporterEnabled; }

    // A report that only says when the crash happened, for a crash whose
    // stored report could not be read.
    static Ref<BVCrashReport> unavailableCrashReport();

    static void describe(objc::ClassBuilder<BVCrashManager>& builder);

private:
    static void forgetEnablingInForkedChild();

    mutable std::mutex m_mutex;
    Ref<NSObject> m_handler;
    bool m_crashReporterEnabled { false };
    bool m_enableResult { false };
    Ref<NSError> m_enableError;
};

// The crash reporter's post-crash callback.
void bvPost_crash_callback(const siginfo_t* info, const ucontext_t* context, void* marker);
