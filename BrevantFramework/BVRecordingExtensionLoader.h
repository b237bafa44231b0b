#pragma once

#include "NSObject.h"

#include <atomic>
#include <mutex>
#include <vector>

class BVAutomation;
class BVTranslation;

// Finds every class declaring BVRecordingExtension and registers its
// translators with the recording service and its command classes with the
// dispatcher, at its priority, once per process.
class BVRecordingExtensionLoader : public NSObject {
    OBJC_CLASS(BVRecordingExtensionLoader, NSObject)
public:
    static BVRecordingExtensionLoader* sharedExtensionLoader();

    // The first call loads; every later one does nothing and logs nothing.
    void loadExtensions(BVAutomation* automation, BVTranslation* translation);
    bool isExtensionsLoaded() const { return m_extensionsLoaded.load(); }

    // One load pass over `classes`: the work of loadExtensions after its log
    // line, without its once-only guard.
    static void registerExtensions(const std::vector<Class*>& classes, BVAutomation* automation, BVTranslation* translation);

    static void describe(objc::ClassBuilder<BVRecordingExtensionLoader>& builder);

private:
    struct Private { };

public:
    explicit BVRecordingExtensionLoader(Private) { }

private:
    std::once_flag m_once;
    std::atomic<bool> m_extensionsLoaded { false };
};
