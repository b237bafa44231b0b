/*
 * Hands out page scripts as strings: two come from byte arrays linked into the library, one is a
 * short probe expression.
 */
#include "BVWebScriptFactory.h"

#include "ClassBuilder.h"

#include <cstdint>

// Embedded at build time from QuorbelTestingiOSAgent.js.
extern const unsigned char QuorbelTestingiOSAgent_js[];
extern const uint32_t QuorbelTestingiOSAgent_js_len;
// Embedded at build time from HTML/BVHtmlLibrary.js.
extern const unsigned char BVHtmlLibrary_js[];
// The length travels separately because the string is built from pointer and size, without looking
// for a terminating zero.
extern const uint32_t BVHtmlLibrary_js_len;

OBJC_IMPLEMENT_CLASS(BVWebScriptFactory)

Ref<NSString> BVWebScriptFactory::webScript()
{
    return NSString::create(std::string(reinterpret_cast<const char*>(QuorbelTestingiOSAgent_js), QuorbelTestingiOSAgent_js_len));
}

Ref<NSString> BVWebScriptFactory::existsWebScript()
{
    // The double negation turns an object or undefined into a plain true or false.
    return NSString::create("!!window.app_quorbel_testing_js_agent;");
}

Ref<NSString> BVWebScriptFactory::htmlLibraryScript()
{
    return NSString::create(std::string(reinterpret_cast<const char*>(BVHtmlLibrary_js), BVHtmlLibrary_js_len));
}

// Registers two of the scripts as class methods; htmlLibraryScript is not among them.
void BVWebScriptFactory::describe(objc::ClassBuilder<BVWebScriptFactory>& builder)
{
    builder.classMethod<&BVWebScriptFactory::webScript>("webScript");
    builder.classMethod<&BVWebScriptFactory::existsWebScript>("existsWebScript");
}
