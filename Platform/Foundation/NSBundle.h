#pragma once

#include "NSDictionary.h"

#include <mutex>
#include <string>

// A bundle folder with its Info.plist (binary or XML property list). The main
// bundle is the folder of the running program unless one was installed.
class NSBundle : public NSObject {
    OBJC_CLASS(NSBundle, NSObject)
public:
    NSBundle() = default;
    explicit NSBundle(std::string bundlePath);
    // A bundle whose Info.plist is `infoDictionary` rather than a file.
    NSBundle(std::string bundlePath, Ref<NSDictionary> infoDictionary);
    static Ref<NSBundle> bundleWithPath(std::string bundlePath) { return make<NSBundle>(std::move(bundlePath)); }

    // Any thread.
    static Ref<NSBundle> mainBundle();
    // Replaces the main bundle (nil: back to the program's folder).
    static void setMainBundle(Ref<NSBundle> bundle);

    const std::string& bundlePath() const { return m_bundlePath; }
    // Empty when the folder has no readable Info.plist.
    Ref<NSDictionary> infoDictionary() const;
    NSObject* objectForInfoDictionaryKey(std::string_view key) const;
    // "CFBundleIdentifier"; empty when absent or not text.
    std::string bundleIdentifier() const;

    static void describe(objc::ClassBuilder<NSBundle>& builder);

private:
    std::string m_bundlePath;
    mutable std::mutex m_mutex;
    mutable Ref<NSDictionary> m_info;
};
