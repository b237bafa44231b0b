// Any JSON decoded into each command class, then written and read again: the
// coder takes whatever a runner sends as parameters, and recorded commands
// replay from what it writes.
#include "FuzzSupport.h"

#include "BVJSONCoder.h"
#include "NSKeyedUnarchiver.h"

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

std::optional<nlohmann::json> readAndWrite(Class* cls, const nlohmann::json& json)
{
    Ref<NSObject> object = BVJSONCoder::objectOfType(cls, &json);
    return object ? BVJSONCoder::jsonForObject(object.get()) : std::nullopt;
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
    Ref<NSObject> object;
    {
        // "ios.touches" carries a keyed archive, read within its budgets.
        bv_fuzz::ReadMeter meter("reading a command", NSKeyedUnarchiver::kMaxBuiltBytes, NSKeyedUnarchiver::kMaxComparisonSteps + 1000);
        object = BVJSONCoder::objectOfType(cls, &json);
    }
    std::optional<nlohmann::json> first = object ? BVJSONCoder::jsonForObject(object.get()) : std::nullopt;
    if (!first)
        return 0;
    // The written form may normalise what was read (a value out of range
    // written as absent, read back as its default); from then on it must stay
    // the same, or a recorded command would not replay as recorded.
    std::optional<nlohmann::json> second = readAndWrite(cls, *first);
    std::optional<nlohmann::json> third = second ? readAndWrite(cls, *second) : std::nullopt;
    if (!third || *third != *second) {
        std::fprintf(stderr, "fuzz: %s does not read back what it wrote:\n%s\n%s\n", cls->name().c_str(), second ? second->dump().c_str() : "(nothing)",
            third ? third->dump().c_str() : "(nothing)");
        std::abort();
    }
    return 0;
}
