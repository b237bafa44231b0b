/*
 * Represents a time zone in one of three forms: a fixed offset, a GLib zone with transitions, or a
 * zone that follows the current default. Queries first go through resolved, which swaps a
 * following zone for the default of that moment, and then use either the GLib zone or the fixed
 * offset. The default is the one set explicitly, else the cached system zone. Both live in
 * function-local statics guarded by one mutex.
 */
#include "NSTimeZone.h"

#include "ClassBuilder.h"

#include <glib.h>

#include <cstdlib>
#include <functional>
#include <mutex>

OBJC_IMPLEMENT_CLASS(NSTimeZone)

namespace {

// The mutex is not recursive, so code holding it must not call another function here that locks
// it.
std::mutex& zoneMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the shared slot itself, so callers hold zoneMutex while they use it.
Ref<NSTimeZone>& cachedSystemZone()
{
    static Ref<NSTimeZone> zone;
    return zone;
}

Ref<NSTimeZone>& explicitDefaultZone()
{
    static Ref<NSTimeZone> zone;
    return zone;
}

std::string gmtOffsetName(int seconds)
{
    if (seconds == 0)
        return "GMT";
    // For -12600 the magnitude gives 12600 / 3600 = 3 hours and 210 % 60 = 30 minutes, hence
    // "GMT-0330". Working on the magnitude keeps the minus sign out of the digits.
    int magnitude = seconds < 0 ? -seconds : seconds;
    return objc::format("GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
}

Ref<NSTimeZone> makeFixed(std::string name, int offset)
{
    return make<NSTimeZone>(NSTimeZone::Fields { std::move(name), offset, nullptr, false });
}

Ref<NSTimeZone> loadSystemZone()
{
    GTimeZone* zone = g_time_zone_new_local();
    std::string name = g_time_zone_get_identifier(zone);
    // The UTC aliases become plain fixed zones, so the GLib zone is released here; otherwise its
    // reference passes to the new object. The name was copied beforehand, as the identifier
    // belongs to the GLib zone.
    if (name.empty() || name == "UTC" || name == "Etc/UTC" || name == "Etc/Universal" || name == "Universal") {
        g_time_zone_unref(zone);
        return makeFixed(name.empty() ? "UTC" : name, 0);
    }
    return make<NSTimeZone>(NSTimeZone::Fields { std::move(name), 0, zone, false });
}

}

// Takes over the caller's reference to fields.zone without adding one; the destructor gives it
// back.
NSTimeZone::NSTimeZone(Fields fields)
    : m_name(std::move(fields.name))
    , m_fixedOffset(fields.fixedOffset)
    , m_zone(fields.zone)
    , m_followsDefault(fields.followsDefault)
{
}

NSTimeZone::~NSTimeZone()
{
    if (m_zone)
        g_time_zone_unref(m_zone);
}

Ref<NSTimeZone> NSTimeZone::systemTimeZone()
{
    // The lock is held while loading, so threads that arrive together share one loaded zone.
    std::lock_guard lock(zoneMutex());
    auto& zone = cachedSystemZone();
    if (!zone)
        zone = loadSystemZone();
    return zone;
}

void NSTimeZone::resetSystemTimeZone()
{
    std::lock_guard lock(zoneMutex());
    // The next systemTimeZone call loads afresh; zones already handed out are unaffected.
    cachedSystemZone() = nullptr;
}

Ref<NSTimeZone> NSTimeZone::defaultTimeZone()
{
    {
        // The inner block releases the mutex before systemTimeZone locks it again; without it this
        // would deadlock.
        std::lock_guard lock(zoneMutex());
        if (auto& zone = explicitDefaultZone())
            return zone;
    }
    return systemTimeZone();
}

void NSTimeZone::setDefaultTimeZone(NSTimeZone* zone)
{
    // Setting the following zone as default would make it follow itself.
    if (zone && zone->m_followsDefault)
        zone = nullptr;
    std::lock_guard lock(zoneMutex());
    // Null clears the explicit default, so defaultTimeZone falls back to the system zone.
    explicitDefaultZone() = Ref<NSTimeZone>(zone);
}

Ref<NSTimeZone> NSTimeZone::localTimeZone()
{
    // One shared instance, leaked so that it is not destroyed at exit. Its name and offset are
    // placeholders: resolved replaces this zone before either is read.
    static NSTimeZone* local = make<NSTimeZone>(Fields { "Local", 0, nullptr, true }).leak();
    return Ref<NSTimeZone>(local);
}

Ref<NSTimeZone> NSTimeZone::timeZoneWithName(std::string_view name)
{
    if (name == "UTC" || name == "GMT")
        return makeFixed(std::string(name), 0);
    // Only database names: no paths outside the database, no control bytes.
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string_view::npos)
        return nullptr;
    for (char c : name) {
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' || c == '-' || c == '+';
        if (!allowed)
            return nullptr;
    }
    std::string identifier(name);
    // GLib needs a terminated string, which a string_view does not promise, hence the copy. An
    // unknown name gives null.
    GTimeZone* zone = g_time_zone_new_identifier(identifier.c_str());
    if (!zone)
        return nullptr;
    return make<NSTimeZone>(Fields { std::move(identifier), 0, zone, false });
}

Ref<NSTimeZone> NSTimeZone::timeZoneForSecondsFromGMT(NSInteger seconds)
{
    // The range is checked before narrowing to int. 19800 passes and is named "GMT+0530".
    if (seconds < -18 * 3600 || seconds > 18 * 3600)
        return nullptr;
    int offset = static_cast<int>(seconds);
    return makeFixed(gmtOffsetName(offset), offset);
}

// The returned reference may point into holder, so holder must outlive its use: it keeps the zone
// alive even if another thread changes the default meanwhile. One step is enough, because
// setDefaultTimeZone never stores a following zone.
const NSTimeZone& NSTimeZone::resolved(Ref<NSTimeZone>& holder) const
{
    if (!m_followsDefault)
        return *this;
    holder = defaultTimeZone();
    return *holder;
}

std::string NSTimeZone::name() const
{
    Ref<NSTimeZone> holder;
    return resolved(holder).m_name;
}

int NSTimeZone::offsetAtUTC(long long milliseconds) const
{
    Ref<NSTimeZone> holder;
    const NSTimeZone& zone = resolved(holder);
    if (!zone.m_zone)
        return zone.m_fixedOffset;
    // Rounds down rather than towards zero, so times before 1970 fall in the right second: -1500
    // ms gives -1 - 1 = -2.
    long long seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    int interval = g_time_zone_find_interval(zone.m_zone, G_TIME_TYPE_UNIVERSAL, seconds);
    return interval < 0 ? 0 : g_time_zone_get_offset(zone.m_zone, interval);
}

long long NSTimeZone::utcFromLocal(long long localMilliseconds) const
{
    Ref<NSTimeZone> holder;
    // Resolved once, so all the lookups below use the same zone even if the default changes during
    // the call.
    const NSTimeZone& zone = resolved(holder);
    if (!zone.m_zone)
        return localMilliseconds - zone.m_fixedOffset * 1000LL;
    // The offsets in force around that time; a day covers any real transition.
    constexpr long long day = 86'400'000;
    int before = zone.offsetAtUTC(localMilliseconds - day);
    int candidates[] = { before, zone.offsetAtUTC(localMilliseconds), zone.offsetAtUTC(localMilliseconds + day) };
    bool found = false;
    long long best = 0;
    for (int offset : candidates) {
        long long instant = localMilliseconds - offset * 1000LL;
        // An offset counts only if it is really in force at the instant it yields. When clocks go
        // back from +2 h to +1 h at 01:00 UTC, local 02:30 fits both 00:30 and 01:30 UTC, and the
        // earlier wins.
        if (zone.offsetAtUTC(instant) == offset && (!found || instant < best)) {
            best = instant;
            found = true;
        }
    }
    // A local time skipped by a forward change fits no offset, so the one from a day before is
    // used. Going from +1 h to +2 h at 01:00 UTC, local 02:30 becomes 01:30 UTC, which reads as
    // 03:30.
    return found ? best : localMilliseconds - before * 1000LL;
}

NSInteger NSTimeZone::secondsFromGMTForDate(const NSDate* date) const
{
    // A null date means now.
    double sinceReference = date ? date->timeIntervalSinceReferenceDate() : CFAbsoluteTimeGetCurrent();
    return offsetAtUTC(objc::millisecondsSince1970(sinceReference));
}

NSInteger NSTimeZone::secondsFromGMT() const
{
    return secondsFromGMTForDate(nullptr);
}

std::string NSTimeZone::abbreviationForDate(const NSDate* date) const
{
    Ref<NSTimeZone> holder;
    const NSTimeZone& zone = resolved(holder);
    double sinceReference = date ? date->timeIntervalSinceReferenceDate() : CFAbsoluteTimeGetCurrent();
    long long milliseconds = objc::millisecondsSince1970(sinceReference);
    if (zone.m_zone) {
        int interval = g_time_zone_find_interval(zone.m_zone, G_TIME_TYPE_UNIVERSAL, milliseconds / 1000);
        const char* letters = interval < 0 ? nullptr : g_time_zone_get_abbreviation(zone.m_zone, interval);
        // Some database zones have numeric abbreviations such as "+03"; those fall through to the
        // GMT form below.
        if (letters && g_ascii_isalpha(letters[0]))
            return letters;
    } else if (zone.m_name == "UTC") {
        return "UTC";
    }
    int offset = zone.offsetAtUTC(milliseconds);
    if (offset == 0)
        return "GMT";
    int magnitude = offset < 0 ? -offset : offset;
    // Hours are unpadded and minutes appear only when not zero: 19800 gives "GMT+5:30", 3600 gives
    // "GMT+1".
    std::string text = objc::format("GMT%c%d", offset < 0 ? '-' : '+', magnitude / 3600);
    if (magnitude / 60 % 60)
        text += objc::format(":%02d", magnitude / 60 % 60);
    return text;
}

std::string NSTimeZone::abbreviation() const
{
    return abbreviationForDate(nullptr);
}

bool NSTimeZone::isEqualToTimeZone(const NSTimeZone* other) const
{
    if (!other)
        return false;
    Ref<NSTimeZone> mine;
    Ref<NSTimeZone> theirs;
    const NSTimeZone& a = resolved(mine);
    const NSTimeZone& b = other->resolved(theirs);
    // Whether a GLib zone exists is compared, not the pointers, as two objects loaded by the same
    // name may hold different ones.
    return a.m_name == b.m_name && a.m_fixedOffset == b.m_fixedOffset && (a.m_zone == nullptr) == (b.m_zone == nullptr);
}

std::string NSTimeZone::description() const
{
    Ref<NSTimeZone> holder;
    // Resolving once makes the name, abbreviation and offset describe the same zone.
    const NSTimeZone& zone = resolved(holder);
    return objc::format("%@ (%@) offset %ld", zone.m_name, zone.abbreviation(), zone.secondsFromGMT());
}

bool NSTimeZone::isEqual(const NSObject* other) const
{
    auto* zone = objc_cast<NSTimeZone>(const_cast<NSObject*>(other));
    return zone && isEqualToTimeZone(zone);
}

size_t NSTimeZone::hash() const
{
    // Equal zones have equal resolved names, so hashing the name alone agrees with isEqual.
    return std::hash<std::string>()(name());
}

void NSTimeZone::describe(objc::ClassBuilder<NSTimeZone>& builder)
{
    builder.getter<&NSTimeZone::name>("name");
    builder.getter<&NSTimeZone::secondsFromGMT>("secondsFromGMT");
}
