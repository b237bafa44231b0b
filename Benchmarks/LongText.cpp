// Long texts, 1,000 to 20,000 characters of one unbreakable run (a pasted
// token or log line): the screen drawn at its point size, as the window's
// refresh draws it, with a field, a search bar, a text view or a label
// holding the text; the controls' own cost of typing it; and the host app
// typing it for a runner, headless and with its window (the window needs a
// display: run under scripts/with-display), and answering a query right
// after such a text was set. Targets: drawing a one-line field costs about
// the same at any length; nothing grows faster than the text; a query after
// a long text was set answers within a refresh.
#include "NSString.h"
#include "UIFieldEditor.h"
#include "UIGraphics.h"
#include "UILabel.h"
#include "UISearchBar.h"
#include "UISearchBarTextField.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIViewEndEditing.h"
#include "UIWindow.h"
#include "VitrelloProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

std::string longText(int64_t length)
{
    return std::string(static_cast<size_t>(length), 'y');
}

struct Screen {
    Ref<UIWindow> window = make<UIWindow>(CGRectMake(0, 0, 320, 568));

    Screen() { window->makeKeyAndVisible(); }
    ~Screen()
    {
        UIViewEndEditing(window.get(), true);
        window->setHidden(true);
        window->resignKeyWindow();
    }

    // Once, as one refresh of the display does.
    void draw()
    {
        window->layoutIfNeeded();
        UIGraphicsBeginImageContextWithOptions(window->bounds().size, true, 1);
        window->layer()->renderInContext(UIGraphicsGetCurrentContext());
        UIGraphicsEndImageContext();
    }
};

// Editing (its caret at the end) when the second argument is 1.
void DrawField(benchmark::State& state)
{
    Screen screen;
    auto field = make<UITextField>(CGRectMake(20, 130, 280, 31));
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    screen.window->addSubview(field.get());
    if (state.range(1))
        field->becomeFirstResponder();
    field->setText(longText(state.range(0)));
    for (auto _ : state)
        screen.draw();
}
BENCHMARK(DrawField)->ArgsProduct({ { 1000, 4000, 8000, 12000, 20000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

void DrawSearchBar(benchmark::State& state)
{
    Screen screen;
    auto bar = make<UISearchBar>(CGRectMake(0, 64, 320, 44));
    screen.window->addSubview(bar.get());
    bar->searchField()->becomeFirstResponder();
    bar->setText(NSString::create(longText(state.range(0))).get());
    for (auto _ : state)
        screen.draw();
}
BENCHMARK(DrawSearchBar)->Arg(1000)->Arg(4000)->Arg(8000)->Arg(12000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Scrolled to the caret at the end, as after typing; the text is laid out
// again each time, as after a change.
void DrawTextView(benchmark::State& state)
{
    Screen screen;
    auto view = make<UITextView>(CGRectMake(20, 20, 280, 200));
    screen.window->addSubview(view.get());
    view->setText(longText(state.range(0)));
    view->becomeFirstResponder();
    view->insertText(NSString::create("y").get());
    for (auto _ : state) {
        view->setNeedsLayout();
        screen.draw();
    }
}
BENCHMARK(DrawTextView)->Arg(1000)->Arg(4000)->Arg(8000)->Arg(12000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Wrapped over as many lines as the text needs when the second argument
// is 0; as a label is made, one line cut with an ellipsis, when it is 1.
void DrawLabel(benchmark::State& state)
{
    Screen screen;
    auto label = make<UILabel>(CGRectMake(20, 20, 280, 400));
    if (!state.range(1)) {
        label->setNumberOfLines(0);
        label->setLineBreakMode(NSLineBreakByWordWrapping);
    }
    label->setText(NSString::create(longText(state.range(0))).get());
    screen.window->addSubview(label.get());
    for (auto _ : state)
        screen.draw();
}
BENCHMARK(DrawLabel)->ArgsProduct({ { 1000, 4000, 8000, 12000, 20000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

// The keyboard's path: one character at a time, each asking the delegate
// and sending editing-changed; nothing drawn.
void TypeIntoField(benchmark::State& state)
{
    Screen screen;
    auto field = make<UITextField>(CGRectMake(20, 130, 280, 31));
    screen.window->addSubview(field.get());
    field->becomeFirstResponder();
    Ref<NSString> key = NSString::create("y");
    for (auto _ : state) {
        field->setText(std::string());
        for (int64_t i = 0; i < state.range(0); ++i)
            field->insertText(key.get());
    }
}
BENCHMARK(TypeIntoField)->Arg(1000)->Arg(4000)->Arg(8000)->Arg(12000)->Arg(20000)->Unit(benchmark::kMillisecond);

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The host app on its text field screen, its third field focused; with its
// window when the benchmark's second argument is 1.
class App {
public:
    // False, the benchmark skipped, when it could not be opened.
    bool open(benchmark::State& state)
    {
        bool window = state.range(1);
        const char* display = std::getenv("DISPLAY");
        if (window && (!display || !*display)) {
            state.SkipWithError("no display for the window: run under scripts/with-display");
            return false;
        }
        m_process = std::make_unique<VitrelloProcess>(VITRELLO_QA, window ? std::vector<std::string> {} : std::vector<std::string> { "--headless" });
        bool opened = m_process->connect(m_runner) && m_runner.handshake()
            && ok(m_runner.command("ios.scrollToRow", { { "query", json::array({ { { "class", "UITableView" } } }) }, { "row", 4 }, { "section", 0 }, { "tvScrollPos", 2 } }, 30))
            && ok(m_runner.command("ios.tap", { { "query", json::array({ { { "class", "UILabel" }, { "properties", { { "text", "UITextField" } } } } }) }, { "tapType", 0 } }, 30))
            && ok(m_runner.command("ios.tap", { { "query", field() }, { "tapType", 0 } }, 30));
        if (!opened)
            state.SkipWithError("the app did not open its text field screen");
        return opened;
    }

    bool setText(const std::string& text) { return ok(m_runner.command("ios.text.setText", { { "query", field() }, { "text", text }, { "typeText", false } }, 600)); }
    bool type(const std::string& text) { return ok(m_runner.command("ios.typeText", { { "query", field() }, { "strValue", text }, { "keyDelay", 0 } }, 600)); }
    bool readOtherField() { return ok(m_runner.command("ios.getValue", { { "query", json::array({ { { "class", "UITextField" }, { "index", 0 } } }) }, { "property", "text" } }, 600)); }

private:
    using json = nlohmann::json;
    static json field() { return json::array({ { { "class", "UITextField" }, { "index", 2 } } }); }
    static bool ok(const std::optional<json>& reply) { return BVTestRunnerClient::resultCode(reply) == 100; }

    std::unique_ptr<VitrelloProcess> m_process;
    BVTestRunnerClient m_runner;
};

// ios.typeText with no delay between keys.
void TypeInApp(benchmark::State& state)
{
    App app;
    if (!app.open(state))
        return;
    std::string text = longText(state.range(0));
    for (auto _ : state) {
        if (!app.setText("")) {
            state.SkipWithError("the field was not emptied");
            break;
        }
        auto started = std::chrono::steady_clock::now();
        if (!app.type(text)) {
            state.SkipWithError("typing failed");
            break;
        }
        state.SetIterationTime(secondsSince(started));
    }
}
BENCHMARK(TypeInApp)->ArgsProduct({ { 1000, 4000, 8000, 12000, 20000 }, { 0, 1 } })->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The slowest of ten queries over a second after the text was set: what a
// runner waits while the window draws it.
void QueryAfterSetTextInApp(benchmark::State& state)
{
    App app;
    if (!app.open(state))
        return;
    std::string text = longText(state.range(0));
    for (auto _ : state) {
        if (!app.setText("") || !app.setText(text)) {
            state.SkipWithError("the text was not set");
            break;
        }
        double slowest = 0;
        for (int i = 0; i < 10; ++i) {
            auto started = std::chrono::steady_clock::now();
            if (!app.readOtherField()) {
                state.SkipWithError("the query failed");
                return;
            }
            slowest = std::max(slowest, secondsSince(started));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        state.SetIterationTime(slowest);
    }
}
BENCHMARK(QueryAfterSetTextInApp)->ArgsProduct({ { 1000, 4000, 12000, 20000 }, { 0, 1 } })->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}
