#pragma once

#include "NSString.h"

// The page agent's text as the library carries it, and its existence probe.
class BVWebScriptFactory : public NSObject {
    OBJC_CLASS(BVWebScriptFactory, NSObject)
public:
    // A new string on every call, decoded from the embedded UTF-8 bytes.
    static Ref<NSString> webScript();
    // True in a page that has the agent.
    static Ref<NSString> existsWebScript();
    // The HTML element model's in-page library (_bvLib), injected with the agent.
    static Ref<NSString> htmlLibraryScript();

    static void describe(objc::ClassBuilder<BVWebScriptFactory>& builder);
};
