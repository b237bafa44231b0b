#pragma once

#include "NSDictionary.h"
#include "TypeEncoding.h"

#include <mutex>
#include <string>

struct NSOperatingSystemVersion {
    long majorVersion { 0 };
    long minorVersion { 0 };
    long patchVersion { 0 };
};
OBJC_STRUCT(NSOperatingSystemVersion, &NSOperatingSystemVersion::majorVersion, &NSOperatingSystemVersion::minorVersion, &NSOperatingSystemVersion::patchVersion)

class NSProcessInfo : public NSObject {
    OBJC_CLASS(NSProcessInfo, NSObject)
public:
    static NSProcessInfo* processInfo();

    // Clock time: the real clock counts from boot, as the platform's uptime does.
    double systemUptime() const;
    // The system version the agent sees; 9.0.0 unless set (several code paths
    // branch on 7, 8 and 9). Thread-safe.
    NSOperatingSystemVersion operatingSystemVersion() const;
    void setOperatingSystemVersion(NSOperatingSystemVersion version);
    bool isOperatingSystemAtLeastVersion(NSOperatingSystemVersion version) const;
    // "Version 9.0.1" (patch shown when not zero).
    std::string operatingSystemVersionString() const;

    int processIdentifier() const;
    std::string processName() const;
    Ref<NSDictionary> environment() const;
    Ref<NSArray> arguments() const;
    // Unique across hosts, processes and calls.
    std::string globallyUniqueString() const;

    static void describe(objc::ClassBuilder<NSProcessInfo>& builder);

    NSProcessInfo() = default;

private:
    mutable std::mutex m_mutex;
    NSOperatingSystemVersion m_version { 9, 0, 0 };
};
