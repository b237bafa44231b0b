/*
 * Connects queries to the view factory and fills the factories from the extensions found in the
 * process. The load hook puts three functions into BVQuery's wrapper source; the last one leads a
 * query root to the shared loader, which runs a single registration pass. Wrapper lookups go to
 * the same BVViewFactory instance that this pass fills.
 */
#include "BVAPIExtensionLoader.h"

#include "BVAPIExtension.h"
#include "BVExtensionScan.h"
#include "BVHtmlControlFactory.h"
#include "BVQuery.h"
#include "BVValueFactory.h"
#include "BVViewFactory.h"
#include "ClassBuilder.h"
#include "NSLog.h"

OBJC_IMPLEMENT_CLASS(BVAPIExtensionLoader)

namespace {

Class* factoryWrapperType(Class* viewClass)
{
    return BVViewFactory::factory()->viewWrapperTypeForType(viewClass);
}

Ref<BVQuery> factoryStep(Class* viewClass, BVQuery* parent)
{
    return BVViewFactory::factory()->viewWithUIViewType(viewClass, parent);
}

void loadSharedExtensions()
{
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
}

}

// Query roots load the extensions, and steps get their wrappers from the
// view factory: until an extension registers wrapper classes, a query start
// finds nothing and a found view is wrapped as BVView.
OBJC_LOAD_HOOK(installExtensionLoader)
{
    // Changes a copy of the current source and writes it back, so a field not set here keeps its
    // value.
    BVQueryWrapperSource source = BVQuery::wrapperSource();
    source.viewWrapperTypeForType = &factoryWrapperType;
    source.viewWithUIViewType = &factoryStep;
    source.loadExtensions = &loadSharedExtensions;
    BVQuery::setWrapperSource(source);
}

BVAPIExtensionLoader* BVAPIExtensionLoader::sharedExtensionLoader()
{
    static const Ref<BVAPIExtensionLoader> shared = make<BVAPIExtensionLoader>(Private {});
    return shared.get();
}

void BVAPIExtensionLoader::loadExtensions()
{
    // If the pass throws, call_once leaves m_once unset and the next call runs it again;
    // m_extensionsLoaded is set only after a complete pass.
    std::call_once(m_once, [this] {
        NSLog("Loading extensions...");
        registerExtensions(objc_copyClassList(), BVViewFactory::factory(), BVValueFactory::factory(), BVHtmlControlFactory::factory());
        m_extensionsLoaded.store(true);
    });
}

void BVAPIExtensionLoader::registerExtensions(const std::vector<Class*>& classes, BVViewFactory* viewFactory, BVValueFactory* valueFactory,
    BVHtmlControlFactory* htmlFactory)
{
    forEachDeclaredExtension<BVAPIExtension>(classes, [&](BVAPIExtension& extension) {
        long priority = extension.extensionPriority();
        std::vector<Class*> types;
        // The getter runs before the factory test, so an extension is asked for its list even when
        // that factory is null.
        if (extension.viewTypes(&types) && viewFactory)
            viewFactory->addViewTypes(types, priority);
        // One vector serves all three lists; without clearing it, view classes could be registered
        // as value classes too.
        types.clear();
        if (extension.valueTypes(&types) && valueFactory)
            valueFactory->addValueTypes(types, priority);
        types.clear();
        if (extension.htmlControlTypes(&types) && htmlFactory)
            htmlFactory->addHtmlControlTypes(types, priority);
    });
}

void BVAPIExtensionLoader::describe(objc::ClassBuilder<BVAPIExtensionLoader>&)
{
}
