// Long texts of every shape (Tests/Peers/TextShapes.h: runs of one script
// without spaces, left to right and right to left, words, mixed
// directions, many short lines, tabs, combining marks, emoji, ideographs),
// 1,000 to 32,000 characters: the screen drawn at its point size, as the
// window's refresh draws it, with a field, a search bar, a text view or a
// label holding the text; the controls' own cost of typing it; and the host
// app typing it for a runner into a field, a text view and a search bar,
// headless and with its window (the window needs a display: run under
// scripts/with-display), and answering queries and a screenshot right after
// such a text was set. Targets: drawing a one-line field costs about the
// same at any length; typing one more character into a text view costs
// about the same at any length; nothing grows faster than the text; a query
// after a long text was set answers within a refresh.
#include "NSString.h"
#include "TextShapes.h"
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

const std::vector<int64_t> kLengths { 1000, 2000, 4000, 8000, 16000, 32000 };

// Every shape, by its index.
std::vector<int64_t> allShapes()
{
    std::vector<int64_t> indexes;
    for (size_t i = 0; i < text_shapes::all().size(); ++i)
        indexes.push_back(static_cast<int64_t>(i));
    return indexes;
}

int64_t shapeNamed(std::string_view name)
{
    const auto& shapes = text_shapes::all();
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (name == shapes[i].name)
            return static_cast<int64_t>(i);
    }
    return 0;
}

// The shapes the app is driven with: a run of latin letters, one of Hebrew
// letters, and many short lines.
std::vector<int64_t> appShapes()
{
    return { shapeNamed("latin run"), shapeNamed("hebrew run"), shapeNamed("lines") };
}

// The text of the benchmark's length (first argument) and shape (second),
// named in its label.
std::string longText(benchmark::State& state)
{
    const text_shapes::Shape& shape = text_shapes::all().at(static_cast<size_t>(state.range(1)));
    state.SetLabel(shape.name);
    return text_shapes::text(shape, static_cast<size_t>(state.range(0)));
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

// Editing (its caret at the end) when the third argument is 1.
void DrawField(benchmark::State& state)
{
    Screen screen;
    auto field = make<UITextField>(CGRectMake(20, 130, 280, 31));
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    screen.window->addSubview(field.get());
    if (state.range(2))
        field->becomeFirstResponder();
    field->setText(longText(state));
    for (auto _ : state)
        screen.draw();
}
BENCHMARK(DrawField)->ArgsProduct({ kLengths, allShapes(), { 0, 1 } })->Unit(benchmark::kMillisecond);

void DrawSearchBar(benchmark::State& state)
{
    Screen screen;
    auto bar = make<UISearchBar>(CGRectMake(0, 64, 320, 44));
    screen.window->addSubview(bar.get());
    bar->searchField()->becomeFirstResponder();
    bar->setText(NSString::create(longText(state)).get());
    for (auto _ : state)
        screen.draw();
}
BENCHMARK(DrawSearchBar)->ArgsProduct({ kLengths, allShapes() })->Unit(benchmark::kMillisecond);

// Scrolled to the caret at the end, as after typing; each time one more
// character is set, as the agent types, and the screen drawn.
void DrawTextView(benchmark::State& state)
{
    Screen screen;
    auto view = make<UITextView>(CGRectMake(20, 20, 280, 200));
    screen.window->addSubview(view.get());
    std::string text = longText(state);
    view->setText(text);
    view->becomeFirstResponder();
    view->insertText(NSString::create("y").get());
    screen.draw();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        view->setText(longer ? text + "y" : text);
        screen.draw();
    }
}
BENCHMARK(DrawTextView)->ArgsProduct({ kLengths, allShapes() })->Unit(benchmark::kMillisecond);

// Wrapped over as many lines as the text needs when the third argument
// is 0; as a label is made, one line cut with an ellipsis, when it is 1.
void DrawLabel(benchmark::State& state)
{
    Screen screen;
    auto label = make<UILabel>(CGRectMake(20, 20, 280, 400));
    if (!state.range(2)) {
        label->setNumberOfLines(0);
        label->setLineBreakMode(NSLineBreakByWordWrapping);
    }
    label->setText(NSString::create(longText(state)).get());
    screen.window->addSubview(label.get());
    for (auto _ : state)
        screen.draw();
}
BENCHMARK(DrawLabel)->ArgsProduct({ kLengths, allShapes(), { 0, 1 } })->Unit(benchmark::kMillisecond);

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
BENCHMARK(TypeIntoField)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The agent's path into a text view: the whole text set again after each
// character, and the screen drawn after every 16, as refreshes come while
// it types.
void TypeIntoTextView(benchmark::State& state)
{
    Screen screen;
    auto view = make<UITextView>(CGRectMake(20, 20, 280, 200));
    screen.window->addSubview(view.get());
    std::string text = longText(state);
    for (auto _ : state) {
        std::string typed;
        for (size_t at = 0; at < text.size();) {
            size_t next = at + 1;
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0) == 0x80)
                ++next;
            typed.append(text, at, next - at);
            view->setText(typed);
            if (next == text.size() || typed.size() % 16 == 0)
                screen.draw();
            at = next;
        }
    }
}
BENCHMARK(TypeIntoTextView)->ArgsProduct({ kLengths, appShapes() })->Unit(benchmark::kMillisecond);

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The host app on the screen of a control that the text goes into: the
// third text field (third argument 0), the text view (1) or the search bar
// (2); with its window when the fourth argument is 1.
class App {
public:
    using json = nlohmann::json;

    // False, the benchmark skipped, when it could not be opened.
    bool open(benchmark::State& state)
    {
        bool window = state.range(3);
        const char* display = std::getenv("DISPLAY");
        if (window && (!display || !*display)) {
            state.SkipWithError("no display for the window: run under scripts/with-display");
            return false;
        }
        m_control = state.range(2);
        m_process = std::make_unique<VitrelloProcess>(VITRELLO_QA, window ? std::vector<std::string> {} : std::vector<std::string> { "--headless" });
        static const char* const entries[] = { "UITextField", "UITextView", "UISearchBar" };
        static const int rows[] = { 4, 5, 6 };
        bool opened = m_process->connect(m_runner) && m_runner.handshake()
            && ok(m_runner.command("ios.scrollToRow",
                { { "query", json::array({ { { "class", "UITableView" } } }) }, { "row", rows[m_control] }, { "section", 0 }, { "tvScrollPos", 2 } }, 30))
            && ok(m_runner.command("ios.tap", { { "query", json::array({ { { "class", "UILabel" }, { "properties", { { "text", entries[m_control] } } } } }) }, { "tapType", 0 } }, 30));
        // The search bar starts hidden above the list: pulling the list down brings it out.
        if (opened && m_control == 2) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            opened = ok(m_runner.command("ios.drag",
                { { "query", json::array({ { { "class", "UITableView" } } }) }, { "dragType", 1 }, { "toPoint", { { "x", 160 }, { "y", 450 } } }, { "steps", 30 } }, 30));
        }
        opened = opened && ok(m_runner.command("ios.tap", { { "query", control() }, { "tapType", 0 } }, 30));
        if (!opened)
            state.SkipWithError("the app did not open the control's screen");
        return opened;
    }

    bool setText(const std::string& text) { return ok(m_runner.command("ios.text.setText", { { "query", control() }, { "text", text }, { "typeText", false } }, 600)); }
    bool type(const std::string& text) { return ok(m_runner.command("ios.typeText", { { "query", control() }, { "strValue", text }, { "keyDelay", 0 } }, 600)); }
    bool readLabel() { return ok(m_runner.command("ios.getValue", { { "query", json::array({ { { "class", "UILabel" }, { "index", 0 } } }) }, { "property", "text" } }, 600)); }
    bool screenshot() { return ok(m_runner.command("ios.getValue", { { "query", control() }, { "property", "text" }, { "screenshot", true } }, 600)); }

private:
    json control() const
    {
        static const char* const classes[] = { "UITextField", "UITextView", "UISearchBar" };
        return json::array({ { { "class", classes[m_control] }, { "index", m_control == 0 ? 2 : 0 } } });
    }
    static bool ok(const std::optional<json>& reply) { return BVTestRunnerClient::resultCode(reply) == 100; }

    std::unique_ptr<VitrelloProcess> m_process;
    BVTestRunnerClient m_runner;
    int64_t m_control { 0 };
};

// ios.typeText with no delay between keys.
void TypeInApp(benchmark::State& state)
{
    App app;
    if (!app.open(state))
        return;
    std::string text = longText(state);
    for (auto _ : state) {
        if (!app.setText("")) {
            state.SkipWithError("the control was not emptied");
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
BENCHMARK(TypeInApp)
    ->ArgsProduct({ { 1000, 4000, 16000, 32000 }, appShapes(), { 0, 1, 2 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The slowest of ten queries over a second after the text was set (what a
// runner waits while the window draws it), and a screenshot after them
// (the counter "screenshot", in seconds).
void QueryAfterSetTextInApp(benchmark::State& state)
{
    App app;
    if (!app.open(state))
        return;
    std::string text = longText(state);
    double screenshot = 0;
    for (auto _ : state) {
        if (!app.setText("") || !app.setText(text)) {
            state.SkipWithError("the text was not set");
            break;
        }
        double slowest = 0;
        for (int i = 0; i < 10; ++i) {
            auto started = std::chrono::steady_clock::now();
            if (!app.readLabel()) {
                state.SkipWithError("the query failed");
                return;
            }
            slowest = std::max(slowest, secondsSince(started));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        auto started = std::chrono::steady_clock::now();
        if (!app.screenshot()) {
            state.SkipWithError("the screenshot failed");
            return;
        }
        screenshot = std::max(screenshot, secondsSince(started));
        state.SetIterationTime(slowest);
    }
    state.counters["screenshot"] = screenshot;
}
BENCHMARK(QueryAfterSetTextInApp)
    ->ArgsProduct({ { 1000, 4000, 16000, 32000 }, appShapes(), { 0, 1 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}
