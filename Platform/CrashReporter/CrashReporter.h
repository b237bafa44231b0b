#pragma once

#include "NSData.h"
#include "NSError.h"

#include <csignal>
#include <string>
#include <ucontext.h>

inline constexpr const char* CrashReporterErrorDomain = "CrashReporterErrorDomain";

// Captures fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP)
// and uncaught C++ exceptions in-process and keeps one pending report in a
// file. The handler runs on an alternate stack and does only async-signal-safe
// work: it unwinds the crashed thread from the signal context, records its
// registers and the loaded images, packs the report into memory reserved at
// enabling and writes it to a file opened then. It then wakes a helper thread,
// also made at enabling, that runs the post-crash callback, waits for it at
// most 3 s, restores the default action and lets the signal end the process.
class CrashReporter {
public:
    using PostCrashCallback = void (*)(const siginfo_t* info, const ucontext_t* context, void* callbackContext);

    static CrashReporter& sharedReporter();

    // The folder of the pending report; before enabling. Default:
    // "$HOME/Library/Caches/CrashReporter/<bundle identifier or program name>".
    void setStorageDirectory(std::string directory);
    const std::string& storageDirectory() const { return m_directory; }

    void setCrashCallbacks(PostCrashCallback callback, void* context);
    // Once per process; a second call fails. A child forked afterwards
    // starts with the reporter off and may enable its own.
    bool enableCrashReporterAndReturnError(Ref<NSError>* error);

    bool hasPendingCrashReport() const;
    Ref<NSData> loadPendingCrashReportDataAndReturnError(Ref<NSError>* error) const;
    bool purgePendingCrashReportAndReturnError(Ref<NSError>* error);

    // How long the handler waits for the post-crash callback.
    static constexpr int kCallbackWaitMilliseconds = 3000;

private:
    CrashReporter() = default;
    std::string pendingPath() const;

    std::string m_directory;
};
