// The showcase host app. It names nothing of the agent linked into it: the
// agent starts itself from its class-load hook when launching finishes.
#include "NSBundle.h"
#include "NSDictionary.h"
#include "NSRunLoop.h"
#include "NSValue.h"
#include "Runtime.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "UIImage.h"
#include "UILayoutLoader.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "VitrelloDisplay.h"
#include "VitrelloOptions.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

constexpr unsigned layoutMilliseconds = 40;
std::unique_ptr<VitrelloDisplay> display;

// Ends the app as a user quitting it would: the agent hears the app leave
// the foreground and closes its connections, then the main loop ends.
gboolean quit(gpointer)
{
    UIApplication* application = UIApplication::sharedApplication();
    application->resignActive();
    application->enterBackground();
    NSRunLoop::mainRunLoop()->stop();
    return G_SOURCE_CONTINUE;
}

// What the platform's display refresh does between turns of the main loop:
// views that asked for layout get it, so a pushed screen lays out its
// contents (a table its cells) without waiting for a touch.
gboolean layoutWindows(gpointer)
{
    for (const Ref<UIWindow>& window : UIApplication::sharedApplication()->windowList()) {
        if (!window->isHidden())
            window->layoutIfNeeded();
    }
    return G_SOURCE_CONTINUE;
}

// Once the loop runs, the launched app's screen goes into a window when
// there is a display to show it on.
gboolean showDisplay(gpointer)
{
    display = VitrelloDisplay::open(UIScreen::mainScreen()->bounds().size, [] { quit(nullptr); });
    std::printf(display ? "VitrelloQA: the screen is shown in a window; the pointer touches it\n" : "VitrelloQA: no display, running headless\n");
    std::fflush(stdout);
    return G_SOURCE_REMOVE;
}

void configureDevice(const VitrelloOptions& options)
{
    UIDevice* device = UIDevice::currentDevice();
    bool pad = options.device == VitrelloOptions::Device::Pad;
    device->setUserInterfaceIdiom(pad ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone);
    device->setModel(pad ? "iPad" : "iPhone");
    device->setSystemVersion(options.systemVersion);
    UIScreen::mainScreen()->setBounds(pad ? CGRectMake(0, 0, 768, 1024) : CGRectMake(0, 0, 320, 568));
    UIScreen::mainScreen()->setScale(2);
}

// The bundle of the program's folder; a port given at start replaces the
// Info.plist's "CVSocketsPort", so tests can run apps side by side.
void configureBundle(const VitrelloOptions& options)
{
    Ref<NSBundle> bundle = NSBundle::mainBundle();
    if (options.port) {
        auto info = make<NSMutableDictionary>();
        for (auto& [key, value] : bundle->infoDictionary()->entries())
            info->setObject(value, key);
        info->setObject(NSNumber::numberWithInt(*options.port), "CVSocketsPort");
        bundle = make<NSBundle>(bundle->bundlePath(), info);
        NSBundle::setMainBundle(bundle);
    }
    UILayoutLoader::setSearchPaths({ bundle->bundlePath() + "/Layouts" });
    UIImage::setResourceDirectories({ bundle->bundlePath() });
}

}

int main(int argc, char** argv)
{
    VitrelloOptions options = VitrelloOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help || !options.error.empty()) {
        if (!options.error.empty())
            std::fprintf(stderr, "VitrelloQA: %s\n", options.error.c_str());
        std::fputs(VitrelloOptions::usage(), options.help ? stdout : stderr);
        return options.help ? 0 : 2;
    }
    Runtime::load();
    configureDevice(options);
    configureBundle(options);
    std::signal(SIGPIPE, SIG_IGN);
    g_unix_signal_add(SIGTERM, quit, nullptr);
    g_unix_signal_add(SIGINT, quit, nullptr);
    std::printf("VitrelloQA: %s, iOS %s, bundle %s\n", options.device == VitrelloOptions::Device::Pad ? "iPad" : "iPhone",
        options.systemVersion.c_str(), NSBundle::mainBundle()->bundlePath().c_str());
    std::fflush(stdout);
    g_timeout_add(layoutMilliseconds, layoutWindows, nullptr);
    if (!options.headless)
        g_idle_add(showDisplay, nullptr);
    int status = UIApplicationMain(argc, argv, nullptr, "VitrelloAppDelegate");
    display.reset();
    return status;
}
