/*
 * Scans the process's classes for recording extensions and hands what they offer to the
 * translation and automation services. loadExtensions guards the pass, registerExtensions does it,
 * and handlerMappingsFor turns command classes into a table by name.
 */
#include "BVRecordingExtensionLoader.h"

#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "BVExtensionScan.h"
#include "BVRecordingExtension.h"
#include "BVTranslation.h"
#include "ClassBuilder.h"
#include "NSLog.h"

OBJC_IMPLEMENT_CLASS(BVRecordingExtensionLoader)

BVRecordingExtensionLoader* BVRecordingExtensionLoader::sharedExtensionLoader()
{
    static const Ref<BVRecordingExtensionLoader> shared = make<BVRecordingExtensionLoader>(Private {});
    return shared.get();
}

void BVRecordingExtensionLoader::loadExtensions(BVAutomation* automation, BVTranslation* translation)
{
    // Callers that arrive during the first pass wait for it to end. The services given to that
    // call are the ones that count: a null one is skipped and no later call makes up for it.
    std::call_once(m_once, [&] {
        NSLog("Loading extensions...");
        registerExtensions(objc_copyClassList(), automation, translation);
        // Set last, so isExtensionsLoaded answers true only after registration is complete.
        m_extensionsLoaded.store(true);
    });
}

namespace {

BVAutomation::HandlerMappings handlerMappingsFor(const std::vector<Class*>& types)
{
    BVAutomation::HandlerMappings mappings;
    for (Class* type : types) {
        // A class without a command name is left out; when two share a name, the later one in the
        // list wins.
        if (Ref<NSString> name = BVAutomationHandler::commandNameOfClass(type))
            mappings.insert_or_assign(name->UTF8String(), type);
    }
    return mappings;
}

}

void BVRecordingExtensionLoader::registerExtensions(const std::vector<Class*>& classes, BVAutomation* automation, BVTranslation* translation)
{
    forEachDeclaredExtension<BVRecordingExtension>(classes, [&](BVRecordingExtension& extension) {
        long priority = extension.extensionPriority();
        Ref<NSArray> translators;
        // A YES with no array hands over nothing.
        if (extension.translators(&translators) && translators && translation)
            translation->addTranslators(translators.get(), priority);
        std::vector<Class*> types;
        if (extension.automationHandlerTypes(&types) && automation)
            automation->addAutomationHandlerMappings(handlerMappingsFor(types), priority);
    });
}

void BVRecordingExtensionLoader::describe(objc::ClassBuilder<BVRecordingExtensionLoader>&)
{
}
