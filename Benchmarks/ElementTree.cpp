// "ctrl.getElements" over 1,000, 5,000 and 10,000 recordable views (target:
// at most 5 us per view, growing linearly), beside a bare walk that builds
// the same JSON shape reading the view's getters directly, without the value
// factory. "per_view" is the time of one view.
#include "BVAutomation.h"
#include "BVBooleanValue.h"
#include "BVColorValue.h"
#include "BVDateValue.h"
#include "BVEdgeInsetsValue.h"
#include "BVElementsHelper.h"
#include "BVFontValue.h"
#include "BVGetElementsAutomationHandler.h"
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

#include <cmath>

namespace {

void installValueTypes()
{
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
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    UIView* row = nullptr;
    for (int i = 0; i < count - 1; ++i) {
        auto view = make<UIView>(CGRectMake(i % 300, i % 500, 10, 10));
        view->setTag(i);
        if (i % 2)
            view->setBackgroundColor(UIColor::redColor().get());
        if (i % 10 == 0) {
            window->addSubview(view.get());
            row = view.get();
        } else {
            row->addSubview(view.get());
        }
    }
    return window;
}

void closeScreen(UIWindow* window)
{
    window->setHidden(true);
    window->resignKeyWindow();
}

void setPerView(benchmark::State& state, int count)
{
    state.counters["per_view"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GetElementsCommand(benchmark::State& state)
{
    installValueTypes();
    int count = static_cast<int>(state.range(0));
    auto window = makeScreen(count);
    auto automation = make<BVAutomation>();
    automation->addAutomationHandlerMappings(BVAutomation::HandlerMappings { { "ctrl.getElements", BVGetElementsAutomationHandler::staticClass() } }, 0);
    auto message = make<BVRemoteAutomationMessage>("m1", std::nullopt, "runner", "agent", nlohmann::json { { "cmd", "ctrl.getElements" } }, -1);
    for (auto _ : state) {
        nlohmann::json payload = automation->payloadForMessage(message.get());
        if (!payload.contains("params"))
            state.SkipWithError(payload.dump().c_str());
        benchmark::DoNotOptimize(payload);
    }
    setPerView(state, count);
    closeScreen(window.get());
}
BENCHMARK(GetElementsCommand)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

nlohmann::json number(double value)
{
    return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
}

// The same keys and value forms, read straight from the getters.
nlohmann::json bareElement(UIView* view)
{
    nlohmann::json properties = nlohmann::json::object();
    properties["tag"] = view->tag();
    properties["autoresizingMask"] = view->autoresizingMask();
    properties["frame"] = NSStringFromCGRect(view->frame());
    properties["bounds"] = NSStringFromCGRect(view->bounds());
    properties["center"] = NSStringFromCGPoint(view->center());
    properties["contentScaleFactor"] = number(view->contentScaleFactor());
    properties["isMultipleTouchEnabled"] = view->isMultipleTouchEnabled();
    properties["isExclusiveTouch"] = view->isExclusiveTouch();
    properties["autoresizesSubviews"] = view->autoresizesSubviews();
    properties["clipsToBounds"] = view->clipsToBounds();
    if (UIColor* color = view->backgroundColor())
        properties["backgroundColor"] = color->description();
    properties["alpha"] = number(view->alpha());
    properties["isOpaque"] = view->isOpaque();
    properties["clearsContextBeforeDrawing"] = view->clearsContextBeforeDrawing();
    properties["isHidden"] = view->isHidden();
    properties["isUserInteractionEnabled"] = view->isUserInteractionEnabled();
    properties["contentStretch"] = NSStringFromCGRect(view->contentStretch());

    nlohmann::json object = nlohmann::json::object();
    object["properties"] = std::move(properties);
    object["platformKey"] = "ios";
    object["identifier"] = BVElementsHelper::getIdentifierForElement(view);
    object["type"] = view->isa()->name();
    object["typeChain"] = BVElementsHelper::typeChain(view->isa());
    nlohmann::json children = nlohmann::json::array();
    for (const Ref<UIView>& subview : view->subviewList()) {
        if (BVExtend::isRecordable(subview.get()))
            children.push_back(bareElement(subview.get()));
    }
    object["children"] = std::move(children);
    return object;
}

void BareWalk(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    auto window = makeScreen(count);
    for (auto _ : state) {
        nlohmann::json elements = nlohmann::json::array();
        elements.push_back(bareElement(window.get()));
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
    view->setBackgroundColor(UIColor::redColor().get());
    for (auto _ : state)
        benchmark::DoNotOptimize(BVElementsHelper::propertiesForView(view.get()));
}
BENCHMARK(PropertiesOfOneView)->Unit(benchmark::kMicrosecond);

}
