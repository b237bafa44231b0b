#pragma once

#include "NSDate.h"

#include <string>
#include <string_view>

typedef struct _GTimeZone GTimeZone;

// A time zone: a fixed offset from GMT, or a zone of the system's time-zone
// database (through GLib). Immutable, so safe to share between threads.
class NSTimeZone : public NSObject {
    OBJC_CLASS(NSTimeZone, NSObject)
public:
    ~NSTimeZone() override;

    // The zone of the machine (TZ, else /etc/localtime), read once.
    static Ref<NSTimeZone> systemTimeZone();
    // Forgets the cached system zone, so the next use reads it again.
    static void resetSystemTimeZone();
    // The zone set with setDefaultTimeZone, else the system zone.
    static Ref<NSTimeZone> defaultTimeZone();
    // Null restores the system zone.
    static void setDefaultTimeZone(NSTimeZone* zone);
    // A zone that follows whatever the default zone is at each use.
    static Ref<NSTimeZone> localTimeZone();

    // "UTC" and "GMT" are fixed; other names come from the time-zone database
    // ("Europe/Berlin"). Nil for unknown names.
    static Ref<NSTimeZone> timeZoneWithName(std::string_view name);
    // Named "GMT" for 0, else "GMT+0130" style. Nil beyond 18 hours.
    static Ref<NSTimeZone> timeZoneForSecondsFromGMT(NSInteger seconds);

    std::string name() const;
    NSInteger secondsFromGMTForDate(const NSDate* date) const;
    NSInteger secondsFromGMT() const;
    // "CET", "UTC", or "GMT+1" where the database has no letters.
    std::string abbreviationForDate(const NSDate* date) const;
    std::string abbreviation() const;
    bool isEqualToTimeZone(const NSTimeZone* other) const;

    // Offset in seconds at an instant given in milliseconds since 1970 (UTC).
    int offsetAtUTC(long long milliseconds) const;
    // The instant of a wall-clock time, given as milliseconds since 1970 as if
    // it were UTC. A time skipped by a forward change counts with the offset
    // before the change; a repeated time is its first occurrence.
    long long utcFromLocal(long long localMilliseconds) const;

    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    static void describe(objc::ClassBuilder<NSTimeZone>& builder);

    struct Fields {
        std::string name;
        int fixedOffset { 0 };
        GTimeZone* zone { nullptr }; // adopted
        bool followsDefault { false };
    };
    explicit NSTimeZone(Fields fields);

private:
    const NSTimeZone& resolved(Ref<NSTimeZone>& holder) const;

    std::string m_name;
    int m_fixedOffset;
    GTimeZone* m_zone;
    bool m_followsDefault;
};
