/*
 * Gives each test a live UIWebView inside the test window and collects the log lines written while
 * it runs. SetUp installs the log sink before it makes the view, so lines logged during creation
 * are kept too. A test then calls load() and reads the page through eval(), while the log helpers
 * work on a vector shared with the sink under one mutex.
 */
#pragma once

#include "WebKitTestSupport.h"

#include "NSLog.h"
#include "UIWebView.h"

#include <mutex>
#include <string>
#include <vector>

// A UIWebView in the window and the log lines written meanwhile; pages load
// in the real engine.
namespace bv_web_test {

inline const char* kBaseURL = "http://page.test/";

class WebViewInPageTest : public webkit_test::WebKitTest {
protected:
    void SetUp() override
    {
        WebKitTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before window is used.
        if (HasFatalFailure())
            return;
        NSLogSetSink([this](const std::string& line) {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(line);
        });
        webView = make<UIWebView>(CGRectMake(0, 0, 320, 400));
        window->addSubview(webView.get());
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when no view was made.
        if (webView) {
            webView->setDelegate(nullptr);
            webView->removeFromSuperview();
        }
        webView = nullptr;
        // The sink captures this, so it must be gone before the fixture is destroyed.
        NSLogResetSink();
        WebKitTest::TearDown();
    }

    // Loads the page and waits until its load finished (the view stops loading).
    void load(const std::string& html)
    {
        webView->loadHTMLString(NSString::create(html).get(), NSURL::URLWithString(kBaseURL).get());
        // A short page can finish before loading is ever observed; a complete readyState is
        // accepted in that case. ASSERT_TRUE only leaves load(), so the caller has to look at
        // HasFatalFailure() itself.
        ASSERT_TRUE(waitFor([&] { return webView->isLoading(); }, 5) || eval("document.readyState") == "complete");
        ASSERT_TRUE(waitFor([&] { return !webView->isLoading() && eval("document.readyState") == "complete"; }));
    }
    std::string eval(const std::string& script)
    {
        return webView->stringByEvaluatingJavaScriptFromString(NSString::create(script).get())->UTF8String();
    }
    std::vector<std::string> log()
    {
        // Returns a copy, so callers can walk the lines without holding the lock.
        std::lock_guard lock(m_logMutex);
        return m_log;
    }
    bool logged(const std::string& line)
    {
        auto lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    void clearLog()
    {
        std::lock_guard lock(m_logMutex);
        m_log.clear();
    }

    Ref<UIWebView> webView;

private:
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

}
