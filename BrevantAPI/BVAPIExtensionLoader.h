#pragma once

#include "NSObject.h"

#include <atomic>
#include <mutex>
#include <vector>

class BVHtmlControlFactory;
class BVValueFactory;
class BVViewFactory;

// Finds every class adopting BVAPIExtension and registers its lists with the
// view, value and HTML element factories at its priority, once per process.
class BVAPIExtensionLoader : public NSObject {
    OBJC_CLASS(BVAPIExtensionLoader, NSObject)
public:
    static BVAPIExtensionLoader* sharedExtensionLoader();

    // The first call loads, from any thread; every later one (and any call
    // racing it) returns once loading is done, without doing anything.
    void loadExtensions();
    bool isExtensionsLoaded() const { return m_extensionsLoaded.load(); }

    // One load pass over `classes` into the given factories: the work of
    // loadExtensions, without its once-only guard.
    static void registerExtensions(const std::vector<Class*>& classes, BVViewFactory* viewFactory, BVValueFactory* valueFactory,
        BVHtmlControlFactory* htmlFactory);

    static void describe(objc::ClassBuilder<BVAPIExtensionLoader>& builder);

private:
    struct Private { };

public:
    explicit BVAPIExtensionLoader(Private) { }

private:
    std::once_flag m_once;
    std::atomic<bool> m_extensionsLoaded { false };
};
