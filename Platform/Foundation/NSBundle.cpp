/*
 * Gives access to a bundle folder and its Info.plist, and keeps the process's main bundle. The
 * main bundle is made on first request from the folder of the running executable, and the property
 * list is loaded on first use and then kept. Separate mutexes guard the main bundle and each
 * bundle's dictionary.
 */
#include "NSBundle.h"

#include "ClassBuilder.h"
#include "NSPropertyListSerialization.h"

#include <climits>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(NSBundle)

namespace {

std::mutex s_mainMutex;
Ref<NSBundle> s_mainBundle;

std::string programFolder()
{
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    // readlink writes no terminator, so the text is built from the returned length.
    std::string text(path, static_cast<size_t>(length));
    size_t slash = text.rfind('/');
    // "/opt/game/run" gives "/opt/game"; for "/run" the slash is at 0 and one character is kept,
    // giving "/".
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash ? slash : 1);
}

}

NSBundle::NSBundle(std::string bundlePath)
    : m_bundlePath(std::move(bundlePath))
{
}

NSBundle::NSBundle(std::string bundlePath, Ref<NSDictionary> infoDictionary)
    : m_bundlePath(std::move(bundlePath))
    , m_info(infoDictionary ? std::move(infoDictionary) : NSDictionary::dictionary())
{
}

Ref<NSBundle> NSBundle::mainBundle()
{
    std::lock_guard lock(s_mainMutex);
    if (!s_mainBundle)
        s_mainBundle = make<NSBundle>(programFolder());
    return s_mainBundle;
}

void NSBundle::setMainBundle(Ref<NSBundle> bundle)
{
    std::lock_guard lock(s_mainMutex);
    s_mainBundle = std::move(bundle);
}

Ref<NSDictionary> NSBundle::infoDictionary() const
{
    std::lock_guard lock(m_mutex);
    if (!m_info) {
        m_info = objc_cast<NSDictionary>(NSPropertyListSerialization::propertyListWithContentsOfFile(m_bundlePath + "/Info.plist"));
        // A failed load is kept as an empty dictionary too, so the file is not tried again and
        // callers get a non-null result.
        if (!m_info)
            m_info = NSDictionary::dictionary();
    }
    return m_info;
}

NSObject* NSBundle::objectForInfoDictionaryKey(std::string_view key) const
{
    // The dictionary is never replaced once loaded, so the pointer stays valid.
    return infoDictionary()->objectForKey(key);
}

std::string NSBundle::bundleIdentifier() const
{
    auto* identifier = objc_cast<NSString>(objectForInfoDictionaryKey("CFBundleIdentifier"));
    return identifier ? identifier->UTF8String() : std::string();
}

void NSBundle::describe(objc::ClassBuilder<NSBundle>& builder)
{
    builder.getter<&NSBundle::bundlePath>("bundlePath");
    builder.getter<&NSBundle::infoDictionary>("infoDictionary");
    builder.getter<&NSBundle::bundleIdentifier>("bundleIdentifier");
}
