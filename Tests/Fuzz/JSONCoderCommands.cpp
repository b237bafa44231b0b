// Any JSON decoded into each command class, then encoded and decoded again:
// the coder takes whatever a runner sends as parameters.
#include "FuzzSupport.h"

#include "BVJSONCoder.h"

#include <algorithm>
#include <vector>

namespace {

const std::vector<Class*>& codingClasses()
{
    static const std::vector<Class*> classes = [] {
        std::vector<Class*> found;
        for (Class* cls : objc_copyClassList()) {
            if (BVJSONCoder::classAdoptsJSONCoding(cls))
                found.push_back(cls);
        }
        // The first byte picks a class: keep the choice stable between runs.
        std::sort(found.begin(), found.end(), [](Class* a, Class* b) { return a->name() < b->name(); });
        return found;
    }();
    return classes;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    if (codingClasses().empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Class* cls = codingClasses()[data[0] % codingClasses().size()];
    nlohmann::json json = bv_fuzz::parseJSON(bv_fuzz::text(data + 1, size - 1));
    if (json.is_discarded())
        return 0;
    Ref<NSObject> object = BVJSONCoder::objectOfType(cls, &json);
    if (!object)
        return 0;
    std::optional<nlohmann::json> encoded = BVJSONCoder::jsonForObject(object.get());
    if (!encoded)
        std::abort();
    // What the coder wrote, it must read back to the same form.
    Ref<NSObject> again = BVJSONCoder::objectOfType(cls, &*encoded);
    std::optional<nlohmann::json> reencoded = again ? BVJSONCoder::jsonForObject(again.get()) : std::nullopt;
    if (!reencoded || *reencoded != *encoded) {
        std::fprintf(stderr, "fuzz: %s does not read back what it wrote:\n%s\n%s\n", cls->name().c_str(), encoded->dump().c_str(),
            reencoded ? reencoded->dump().c_str() : "(nothing)");
        std::abort();
    }
    (void)encoded->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
