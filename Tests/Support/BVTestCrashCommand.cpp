#include "BVTestCrashCommand.h"

#include "BVAutomation.h"
#include "Brevant.h"
#include "ClassBuilder.h"

#include <sys/mman.h>

OBJC_IMPLEMENT_CLASS(BVTestCrashCommand)

bool BVTestCrashCommand::performOperation(nlohmann::json&)
{
    // A real fault on a page that may not be touched.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    return true;
}

void BVTestCrashCommand::registerCommand()
{
    Brevant::sharedBrevant()->automationService()->addAutomationHandlerMappings({ { kName, staticClass() } }, -100);
}
