/*
 * Reports on the running process and its system, reading the process id, the environment and the
 * command line afresh at each call. The only state that changes is the system version: it is
 * guarded by the mutex, and the comparison and the text both start from a copy taken through
 * operatingSystemVersion().
 */
#include "NSProcessInfo.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSString.h"

#include <glib.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <tuple>
#include <unistd.h>

extern char** environ;

OBJC_IMPLEMENT_CLASS(NSProcessInfo)

NSProcessInfo* NSProcessInfo::processInfo()
{
    // The one instance is leaked on purpose of lifetime: it stays usable while the process exits.
    static NSProcessInfo* shared = make<NSProcessInfo>().leak();
    return shared;
}

double NSProcessInfo::systemUptime() const
{
    return Clock::current().now();
}

NSOperatingSystemVersion NSProcessInfo::operatingSystemVersion() const
{
    std::lock_guard lock(m_mutex);
    return m_version;
}

void NSProcessInfo::setOperatingSystemVersion(NSOperatingSystemVersion version)
{
    std::lock_guard lock(m_mutex);
    m_version = version;
}

bool NSProcessInfo::isOperatingSystemAtLeastVersion(NSOperatingSystemVersion version) const
{
    // The fields are compared in order and the first difference decides: 9.0.0 is at least 8.4.1,
    // whatever the minor numbers say.
    NSOperatingSystemVersion current = operatingSystemVersion();
    return std::tie(current.majorVersion, current.minorVersion, current.patchVersion)
        >= std::tie(version.majorVersion, version.minorVersion, version.patchVersion);
}

std::string NSProcessInfo::operatingSystemVersionString() const
{
    NSOperatingSystemVersion version = operatingSystemVersion();
    std::string text = "Version " + std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion);
    if (version.patchVersion)
        text += "." + std::to_string(version.patchVersion);
    return text;
}

int NSProcessInfo::processIdentifier() const
{
    return getpid();
}

std::string NSProcessInfo::processName() const
{
    // glibc sets this to the part of argv[0] after the last slash.
    return program_invocation_short_name;
}

Ref<NSDictionary> NSProcessInfo::environment() const
{
    auto variables = NSMutableDictionary::dictionary();
    // environ itself can be null, for instance after clearenv.
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        // Only the first '=' splits, so "A=b=c" gives A the value "b=c". Entries without a name
        // are skipped.
        size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        variables->setObject(NSString::create(std::string(text.substr(equals + 1))), std::string_view(text.substr(0, equals)));
    }
    return variables;
}

Ref<NSArray> NSProcessInfo::arguments() const
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto list = NSMutableArray::array();
    size_t start = 0;
    // The kernel ends each argument with a zero byte. An empty argument is kept as an empty
    // string, and the final zero adds no extra one. A file that cannot be opened gives an empty
    // array.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        list->addObject(NSString::create(all.substr(start, end - start)));
        start = end + 1;
    }
    return list;
}

std::string NSProcessInfo::globallyUniqueString() const
{
    static std::atomic<unsigned long> counter { 0 };
    gchar* uuid = g_uuid_string_random();
    std::string text(uuid);
    g_free(uuid);
    for (char& c : text)
        c = g_ascii_toupper(c);
    // The atomic increment gives calls on different threads different numbers.
    return text + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

void NSProcessInfo::describe(objc::ClassBuilder<NSProcessInfo>& builder)
{
    builder.classMethod<&NSProcessInfo::processInfo>("processInfo");
    builder.getter<&NSProcessInfo::systemUptime>("systemUptime");
    builder.getter<&NSProcessInfo::operatingSystemVersion>("operatingSystemVersion");
    builder.getter<&NSProcessInfo::processIdentifier>("processIdentifier");
    builder.getter<&NSProcessInfo::processName>("processName");
    builder.method<&NSProcessInfo::isOperatingSystemAtLeastVersion>("isOperatingSystemAtLeastVersion:");
}
