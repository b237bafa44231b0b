#pragma once

#include "BVAutomation.h"
#include "MessageSend.h"
#include "Runtime.h"

namespace bv_fuzz {

// Every command class by its command name; registered at a low priority, so
// the hub's own table, where it has one, takes precedence.
inline BVAutomation::HandlerMappings allCommandClasses()
{
    static const SEL cmdSelector = "cmd"_sel;
    BVAutomation::HandlerMappings mappings;
    for (Class* cls : objc_copyClassList()) {
        if (!cls->classMethod(cmdSelector))
            continue;
        if (Ref<NSString> name = msgSend<Ref<NSString>>(cls, cmdSelector))
            mappings.insert_or_assign(name->UTF8String(), cls);
    }
    return mappings;
}

}
