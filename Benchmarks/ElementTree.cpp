// "ctrl.getElements" over 1,000, 5,000 and 10,000 recordable views (target:
// at most 2.5 times the bare walk per view, growing linearly), beside a bare walk that writes
// the same JSON text reading the view's getters directly, without the value
// factory. "per_view" is the time of one view, "bytes_per_view" the size of
// the answer's text.
#include "BVAutomation.h"
#include "BVBooleanValue.h"
#include "BVColorValue.h"
#include "BVDateValue.h"
#include "BVEdgeInsetsValue.h"
#include "BVElementsHelper.h"
#include "BVFontValue.h"
#include "BVGetElementsAutomationHandler.h"
#include "BVJSONSerialization.h"
#include "BVJSONWriter.h"
#include "BVNumberValue.h"
#include "BVPointValue.h"
#include "BVRectValue.h"
#include "BVSizeValue.h"
#include "BVStringValue.h"
#include "BVValueFactory.h"
#include "UIColor.h"
#include "UIView+BVExtend.h"
#include "UIWindow.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace {

// Registers the value classes that turn property values into JSON, once per process: the factory
// is shared, while the benchmark library calls a benchmark function several times to settle its
// iteration count. GetElementsCommand and PropertiesOfOneView each call this first, as either can
// be run alone with a filter.
void installValueTypes()
{
    // Any group already present counts as done, so a later call adds no second set.
    if (!BVValueFactory::factory()->sortedValueTypeGroupPriorityKeys().empty())
        return;
    BVValueFactory::factory()->addValueTypes({ BVStringValue::staticClass(), BVBooleanValue::staticClass(), BVNumberValue::staticClass(),
                                                 BVColorValue::staticClass(), BVPointValue::staticClass(), BVRectValue::staticClass(),
                                                 BVSizeValue::staticClass(), BVDateValue::staticClass(), BVFontValue::staticClass(),
                                                 BVEdgeInsetsValue::staticClass() },
        1000);
}

// `count` views including the window: rows of ten, the first of each row a
// container, half of them with a background colour.
Ref<UIWindow> makeScreen(int count)
{
    // The window itself is the first of the `count` views, which is why the loop below makes one
    // fewer.
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    UIView* row = nullptr;
    for (int i = 0; i < count - 1; ++i) {
        // Origins wrap, so the frames' texts vary but stay short: view 999 is at (99, 499), view
        // 1501 at (1, 1).
        auto view = make<UIView>(CGRectMake(i % 300, i % 500, 10, 10));
        view->setTag(i);
        // Only odd views are coloured, and containers have even indexes, so a container never gets
        // a colour here.
        if (i % 2)
            view->setBackgroundColor(UIColor::redColor().get());
        // View 0 takes this branch, so `row` is set before the first leaf needs it. With a count
        // of 1,000 the window gets 100 containers with nine leaves each, the last one with eight.
        if (i % 10 == 0) {
            window->addSubview(view.get());
            row = view.get();
        } else {
            row->addSubview(view.get());
        }
    }
    return window;
}

// Undoes makeKeyAndVisible, so that a finished run does not leave its window key and visible for
// the next one.
void closeScreen(UIWindow* window)
{
    window->setHidden(true);
    window->resignKeyWindow();
}

void setPerView(benchmark::State& state, int count)
{
    // The rate is views times iterations over time, and inverting it gives seconds per view: 10
    // iterations over 1,000 views in 0.05 s come out as 5 microseconds.
    state.counters["per_view"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GetElementsCommand(benchmark::State& state)
{
    installValueTypes();
    int count = static_cast<int>(state.range(0));
    auto window = makeScreen(count);
    auto automation = make<BVAutomation>();
    automation->addAutomationHandlerMappings(BVAutomation::HandlerMappings { { "ctrl.getElements", BVGetElementsAutomationHandler::staticClass() } }, 0);
    // Built once outside the loop, so the timing covers dispatch and the handler but no parsing of
    // a command.
    auto message = make<BVRemoteAutomationMessage>("m1", std::nullopt, "runner", "agent", nlohmann::json { { "cmd", "ctrl.getElements" } }, -1);
    for (auto _ : state) {
        nlohmann::json payload = automation->payloadForMessage(message.get());
        // An answer without "params" holds no elements and would give a meaninglessly short time,
        // so the run is marked as failed with the answer as its message.
        if (!payload.contains("params"))
            state.SkipWithError(payload.dump().c_str());
        benchmark::DoNotOptimize(payload);
    }
    setPerView(state, count);
    // Writing the text happens in one extra call after the loop, so its cost is not in the time
    // per view.
    state.counters["bytes_per_view"] = double(bvWriteJSON(automation->payloadForMessage(message.get())).size()) / count;
    // Must come after the extra call above, which still walks this window.
    closeScreen(window.get());
}
BENCHMARK(GetElementsCommand)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void bareString(BVJSONWriter& writer, const char* key, std::string_view value)
{
    writer.key(key);
    writer.string(value);
}

void bareBool(BVJSONWriter& writer, const char* key, bool value)
{
    writer.key(key);
    writer.boolean(value);
}

void bareNumber(BVJSONWriter& writer, const char* key, double value)
{
    writer.key(key);
    writer.number(value);
}

// The same keys and value forms as the command's views, read straight from
// the getters; type chains are worked out once per class, as the command does.
void bareElement(BVJSONWriter& writer, UIView* view, std::unordered_map<const Class*, std::string>& chains)
{
    writer.beginObject();
    writer.key("properties");
    writer.beginObject();
    bareNumber(writer, "alpha", view->alpha());
    bareBool(writer, "autoresizesSubviews", view->autoresizesSubviews());
    writer.key("autoresizingMask");
    writer.integer(view->autoresizingMask());
    writer.key("backgroundColor");
    // The key is written even without a colour, with null as its value. The colour is the one
    // property here that goes through a value object to become text.
    if (UIColor* color = view->backgroundColor())
        writer.string(BVValue::valueWithColor(color)->stringValue());
    else
        writer.null();
    bareString(writer, "bounds", NSStringFromCGRect(view->bounds()));
    bareString(writer, "center", NSStringFromCGPoint(view->center()));
    bareBool(writer, "clearsContextBeforeDrawing", view->clearsContextBeforeDrawing());
    bareBool(writer, "clipsToBounds", view->clipsToBounds());
    bareNumber(writer, "contentScaleFactor", view->contentScaleFactor());
    bareString(writer, "contentStretch", NSStringFromCGRect(view->contentStretch()));
    bareBool(writer, "exclusiveTouch", view->isExclusiveTouch());
    bareString(writer, "frame", NSStringFromCGRect(view->frame()));
    bareBool(writer, "hidden", view->isHidden());
    // The same getter as "hidden": five flags appear under both spellings, and dropping one would
    // make this text shorter than the command's.
    bareBool(writer, "isExclusiveTouch", view->isExclusiveTouch());
    bareBool(writer, "isHidden", view->isHidden());
    bareBool(writer, "isMultipleTouchEnabled", view->isMultipleTouchEnabled());
    bareBool(writer, "isOpaque", view->isOpaque());
    bareBool(writer, "isUserInteractionEnabled", view->isUserInteractionEnabled());
    bareBool(writer, "multipleTouchEnabled", view->isMultipleTouchEnabled());
    bareBool(writer, "opaque", view->isOpaque());
    writer.key("tag");
    writer.integer(view->tag());
    bareBool(writer, "userInteractionEnabled", view->isUserInteractionEnabled());
    writer.endObject();
    bareString(writer, "platformKey", "ios");
    bareString(writer, "identifier", BVElementsHelper::getIdentifierForElement(view));
    bareString(writer, "type", view->isa()->name());
    // With only UIWindow and UIView on the screen, typeChain runs twice per walk, however many
    // views there are.
    auto chain = chains.find(view->isa());
    if (chain == chains.end())
        chain = chains.emplace(view->isa(), BVElementsHelper::typeChain(view->isa())).first;
    // Used before the recursion below, which may add a class to the map and so invalidate this
    // iterator.
    bareString(writer, "typeChain", chain->second);
    writer.key("children");
    writer.beginArray();
    for (const Ref<UIView>& subview : view->subviewList()) {
        // A view that is not recordable is left out with its whole subtree. The root is not
        // checked, so the window is always written.
        if (BVExtend::isRecordable(subview.get()))
            bareElement(writer, subview.get(), chains);
    }
    writer.endArray();
    writer.endObject();
}

void BareWalk(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    auto window = makeScreen(count);
    for (auto _ : state) {
        BVJSONWriter writer;
        // New for each iteration, so every walk pays for working out its chains.
        std::unordered_map<const Class*, std::string> chains;
        writer.beginArray();
        bareElement(writer, window.get(), chains);
        writer.endArray();
        nlohmann::json elements = writer.takeFragment();
        benchmark::DoNotOptimize(elements);
    }
    setPerView(state, count);
    closeScreen(window.get());
}
BENCHMARK(BareWalk)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The properties of one view through the value factory: the part the bare
// walk leaves out.
void PropertiesOfOneView(benchmark::State& state)
{
    installValueTypes();
    auto view = make<UIView>(CGRectMake(0, 0, 10, 10));
    // Coloured, so that the cost of converting a colour is included.
    view->setBackgroundColor(UIColor::redColor().get());
    for (auto _ : state)
        benchmark::DoNotOptimize(BVElementsHelper::propertiesForView(view.get()));
}
BENCHMARK(PropertiesOfOneView)->Unit(benchmark::kMicrosecond);

}
