/*
 * Keeps one process-wide manager that turns the reporter's stored crash report into a message to
 * the installed handler. Installing a handler enables the reporter once and delivers a report left
 * by an earlier run; the post-crash callback delivers the one for the current crash. Both paths go
 * through pendingCrashReport, which purges what it has read, so a report is handed over once. The
 * mutex guards only the handler pointer, not the enabling flags.
 */
#include "BVCrashManager.h"

#include "ClassBuilder.h"
#include "CrashReport.h"
#include "CrashReportTextFormatter.h"
#include "CrashReporter.h"
#include "MessageSend.h"
#include "NSBundle.h"
#include "NSLog.h"

#include <atomic>
#include <pthread.h>

OBJC_IMPLEMENT_CLASS(BVCrashManager)

namespace {

// Read by the post-crash callback only.
std::atomic<bool> s_handlerTakesCrashCallbacks { false };
// The context registered with the callback; nothing reads it.
char s_callbackMarker;

// Shared by the check at install time and the send in the callback, so both use the same selector.
SEL didDetectCrash()
{
    return "crashManager:didDetectCrashWithCrashReport:"_sel;
}

std::string bundleVersion()
{
    // A missing version, or one that is not a string, gives an empty string.
    auto* version = objc_cast<NSString>(NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion"));
    return version ? version->UTF8String() : std::string();
}

}

BVCrashManager* BVCrashManager::defaultCrashManager()
{
    // Never destroyed: a crash while the process exits still finds it.
    static Ref<BVCrashManager>* manager = new Ref<BVCrashManager>(make<BVCrashManager>());
    return manager->get();
}

NSObject* BVCrashManager::handler() const
{
    std::lock_guard lock(m_mutex);
    return m_handler.get();
}

bool BVCrashManager::installCrashHandler(NSObject* handler, Ref<NSError>* error)
{
    NSLog("Installing Crash Handler: %s", handler ? handler->isa()->name() : std::string("(null)"));
    {
        // The lock ends with this block, before any message is sent: a handler that calls back
        // into handler() would otherwise deadlock on the non-recursive mutex.
        std::lock_guard lock(m_mutex);
        m_handler = Ref<NSObject>(handler);
    }
    // Updated on every install, before the reporter can be enabled; a null handler switches the
    // callback off.
    s_handlerTakesCrashCallbacks = handler && handler->respondsToSelector(didDetectCrash());
    bool result;
    if (!m_crashReporterEnabled) {
        // A child forked from here starts with the reporter off, and so with
        // a manager that enables it again.
        static const bool followsForks = ::pthread_atfork(nullptr, nullptr, &BVCrashManager::forgetEnablingInForkedChild) == 0;
        (void)followsForks;
        CrashReporter& reporter = CrashReporter::sharedReporter();
        // Registered before enabling, so the reporter is not switched on without its callback.
        reporter.setCrashCallbacks(bvPost_crash_callback, &s_callbackMarker);
        Ref<NSError> enableError;
        m_enableResult = reporter.enableCrashReporterAndReturnError(&enableError);
        m_enableError = m_enableResult ? nullptr : enableError;
        // Records that enabling was tried, not that it worked. If the first call fails, a second
        // one skips this block and returns false with the same stored error.
        m_crashReporterEnabled = true;
    }
    // A failed first enabling is not retried, and not reported as success.
    result = m_enableResult;
    if (!result && error)
        *error = m_enableError;
    // Delivery is synchronous, before this method returns. A handler without this method leaves
    // the report stored, because pendingCrashReport is then not called.
    SEL pending = "crashManager:didDetectPendingCrashReport:"_sel;
    if (handler && handler->respondsToSelector(pending) && hasPendingCrashReport()) {
        if (auto report = pendingCrashReport())
            msgSend<void>(handler, pending, static_cast<NSObject*>(this), report.get());
    }
    return result;
}

void BVCrashManager::forgetEnablingInForkedChild()
{
    // Flags only: little else is safe in a child forked from many threads.
    BVCrashManager* manager = defaultCrashManager();
    // The handler stays installed, and the old error is overwritten by the next enabling.
    manager->m_crashReporterEnabled = false;
    manager->m_enableResult = false;
}

bool BVCrashManager::hasPendingCrashReport() const
{
    return CrashReporter::sharedReporter().hasPendingCrashReport();
}

Ref<NSData> BVCrashManager::pendingCrashReportData(Ref<NSError>* error)
{
    return CrashReporter::sharedReporter().loadPendingCrashReportDataAndReturnError(error);
}

// Loading and parsing can each fail; either gives null, with the error passed to the step that
// failed.
Ref<NSString> BVCrashManager::pendingCrashReportString(Ref<NSError>* error)
{
    Ref<NSData> data = pendingCrashReportData(error);
    if (!data)
        return nullptr;
    auto report = CrashReport::parse(data.get(), error);
    if (!report)
        return nullptr;
    return NSString::create(CrashReportTextFormatter::stringValueForCrashReport(*report));
}

bool BVCrashManager::purgePendingCrashReport(Ref<NSError>* error)
{
    return CrashReporter::sharedReporter().purgePendingCrashReportAndReturnError(error);
}

Ref<BVCrashReport> BVCrashManager::pendingCrashReport()
{
    if (!hasPendingCrashReport())
        return nullptr;
    Ref<NSError> error;
    Ref<NSData> data = pendingCrashReportData(&error);
    if (!data) {
        NSLog("Error loading crash report data: %@", error.get());
        // An unreadable report is removed here and in the failures below, so it does not come up
        // again at the next install.
        purgePendingCrashReport();
        return nullptr;
    }
    // This reads the stored report a second time, so nothing may purge it before this point.
    Ref<NSString> text = pendingCrashReportString(&error);
    if (!text) {
        NSLog("Error loading crash report string: %@", error.get());
        purgePendingCrashReport();
        return nullptr;
    }
    // Parsed again for the crash time, which the rendered text does not offer as a value.
    auto parsed = CrashReport::parse(data.get(), &error);
    if (!parsed) {
        NSLog("Error parsing crash report: %@", error.get());
        purgePendingCrashReport();
        return nullptr;
    }
    auto report = BVCrashReport::initWithAppVersion(bundleVersion(), parsed->systemTimestamp(), data, text->UTF8String());
    // Purged last, once the new report has been built from the data, text and timestamp.
    purgePendingCrashReport();
    return report;
}

Ref<BVCrashReport> BVCrashManager::unavailableCrashReport()
{
    // The date is the moment of this call, as no stored timestamp is at hand.
    return BVCrashReport::initWithAppVersion(bundleVersion(), NSDate::date(), NSData::data(), BVCrashReportUnavailableText);
}

void BVCrashManager::describe(objc::ClassBuilder<BVCrashManager>& builder)
{
    builder.getter<&BVCrashManager::hasPendingCrashReport>("hasPendingCrashReport");
    builder.getter<&BVCrashManager::crashReporterEnabled>("crashReporterEnabled");
}

void bvPost_crash_callback(const siginfo_t*, const ucontext_t*, void*)
{
    // Returning here leaves the stored report in place, to be offered as pending by a later run.
    if (!s_handlerTakesCrashCallbacks)
        return;
    BVCrashManager* manager = BVCrashManager::defaultCrashManager();
    Ref<BVCrashReport> report = manager->pendingCrashReport();
    // The running command still gets its failure answer.
    if (!report)
        report = BVCrashManager::unavailableCrashReport();
    // The reference holds the handler during the message. The selector is checked again because
    // the handler may have been replaced since the flag was read.
    Ref<NSObject> handler(manager->handler());
    if (handler && handler->respondsToSelector(didDetectCrash()))
        msgSend<void>(handler.get(), didDetectCrash(), static_cast<NSObject*>(manager), report.get());
}
