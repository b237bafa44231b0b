/*
 * Writes dates as text and reads them back by a pattern of field letters. compile() turns the
 * pattern into tokens when the format or a style is set; format() walks the tokens to write, and
 * parse() walks the same tokens with a Reader, gathers ParsedFields and only then builds the date.
 * The formatter's state is guarded by m_mutex. Conversions take a snapshot of pattern and zone
 * under the lock and work without it, so a setter on another thread cannot change a conversion
 * halfway. Month, day and era names are fixed English tables, and neither format() nor parse() is
 * given the locale or calendar.
 */
#include "NSDateFormatter.h"

#include "ClassBuilder.h"

#include <algorithm>
#include <cstring>
#include <optional>

OBJC_IMPLEMENT_CLASS(NSDateFormatter)

namespace {

using Token = NSDateFormatter::Token;
using Pattern = NSDateFormatter::Pattern;

// Indexed from 0, while CivilTime counts months and weekdays from 1, hence the "- 1" at each use.
// Day names start at Sunday to match weekday 1.
constexpr const char* kMonthNames[12] = { "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December" };
constexpr const char* kMonthShortNames[12] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
constexpr const char* kDayNames[7] = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };
constexpr const char* kDayShortNames[7] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr const char* kDayTwoLetterNames[7] = { "Su", "Mo", "Tu", "We", "Th", "Fr", "Sa" };

// Letters not listed here pass through as literal text. A letter added here also needs a case in
// format() and readField(), whose default branches treat it as a time zone.
constexpr std::string_view kFieldLetters = "GyMLdDEecahHkKmsSAzZxXO";

bool isFieldLetter(char c)
{
    // Zero marks a literal token, so a NUL in a pattern must never become a field.
    return c != '\0' && kFieldLetters.find(c) != std::string_view::npos;
}

bool isNumeric(const Token& token)
{
    switch (token.letter) {
    case 'y':
    case 'd':
    case 'D':
    case 'h':
    case 'H':
    case 'k':
    case 'K':
    case 'm':
    case 's':
    case 'S':
    case 'A':
        return true;
    case 'M':
    case 'L':
    case 'e':
    case 'c':
        // Up to two letters mean a number; from three on the field is a name, so it cannot run
        // into neighbouring digits.
        return token.count <= 2;
    default:
        return false;
    }
}

Pattern compile(std::string_view pattern)
{
    Pattern out;
    // Neighbouring pieces of text are joined into one token, so "h 'o''clock'" compiles to just
    // two: the field h and the literal " o'clock".
    auto appendLiteral = [&](std::string_view text) {
        if (!out.empty() && out.back().letter == 0)
            out.back().literal += text;
        else
            out.push_back({ 0, 0, std::string(text) });
    };
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') {
            // Two quotes outside quoted text stand for one quote and do not open a quotation.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                appendLiteral("'");
                i += 2;
                continue;
            }
            std::string text;
            // Inside quotes field letters lose their meaning and a doubled quote gives one. A
            // quotation left open runs to the end of the pattern.
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] != '\'') {
                    text += pattern[i];
                } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                    text += '\'';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            appendLiteral(text);
            continue;
        }
        if (isFieldLetter(c)) {
            // A run of the same letter is one field and its length picks the form: "MMMM" becomes
            // { 'M', 4 }.
            size_t end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            out.push_back({ c, static_cast<int>(end - i), {} });
            i = end;
            continue;
        }
        appendLiteral(pattern.substr(i, 1));
        ++i;
    }
    return out;
}

std::string padded(long long value, int width)
{
    // Negating in unsigned arithmetic keeps the smallest long long from overflowing. The width
    // counts digits without the sign, so -5 at width 2 gives "-05", and longer numbers are not
    // cut.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// "+0130", "+01:30", "+01" (with minutes only when there are some).
std::string offsetText(int offset, bool colon, bool minutesAlways)
{
    // The sign is taken off first so that hours and minutes divide cleanly: -12,600 seconds is 3
    // hours 30, written "-0330". Leftover seconds are dropped.
    int magnitude = offset < 0 ? -offset : offset;
    std::string text = (offset < 0 ? "-" : "+") + padded(magnitude / 3600, 2);
    int minutes = magnitude / 60 % 60;
    if (minutesAlways || minutes)
        text += (colon ? ":" : "") + padded(minutes, 2);
    return text;
}

std::string gmtText(int offset, bool longForm)
{
    // Zero gives plain "GMT" in both forms. An offset of 5,400 seconds gives "GMT+01:30" in the
    // long form and "GMT+1:30" in the short one.
    if (offset == 0)
        return "GMT";
    if (longForm)
        return "GMT" + offsetText(offset, true, true);
    int magnitude = offset < 0 ? -offset : offset;
    std::string text = std::string("GMT") + (offset < 0 ? "-" : "+") + std::to_string(magnitude / 3600);
    if (magnitude / 60 % 60)
        text += ":" + padded(magnitude / 60 % 60, 2);
    return text;
}

std::string zoneText(const Token& token, int offset, const NSTimeZone& zone, const NSDate* date)
{
    int count = token.count;
    switch (token.letter) {
    case 'Z':
        // For one hour east: Z to ZZZ give "+0100", ZZZZ gives "GMT+01:00" and ZZZZZ gives
        // "+01:00".
        if (count <= 3)
            return offsetText(offset, false, true);
        if (count == 4)
            return gmtText(offset, true);
        return offset == 0 ? "Z" : offsetText(offset, true, true);
    case 'O':
        return gmtText(offset, count >= 4);
    case 'z':
        return count <= 3 ? zone.abbreviationForDate(date) : gmtText(offset, true);
    case 'X':
    case 'x':
        // Only the capital letter writes "Z" for a zero offset; the small one writes it in digits,
        // as "+00" or "+0000".
        if (token.letter == 'X' && offset == 0)
            return "Z";
        if (count == 1)
            return offsetText(offset, false, false);
        // Counts 3 and 5 have the colon, 2 and 4 do not.
        return offsetText(offset, count == 3 || count == 5, true);
    }
    return {};
}

std::string format(const Pattern& pattern, const NSDate* date, const NSTimeZone& zone)
{
    long long utc = objc::millisecondsSince1970(date->timeIntervalSinceReferenceDate());
    // The offset is looked up for this instant, since a zone's offset may change over the year.
    // Adding it before the split makes civilFromMilliseconds() return local fields.
    int offset = zone.offsetAtUTC(utc);
    objc::CivilTime time = objc::civilFromMilliseconds(utc + offset * 1000LL);
    // CivilTime has a year 0, which eras do not: 0 is 1 BC and -43 is 44 BC. parse() does the
    // reverse.
    long long eraYear = time.year > 0 ? time.year : 1 - time.year;
    std::string out;
    for (const Token& token : pattern) {
        int count = token.count;
        switch (token.letter) {
        case 0:
            out += token.literal;
            break;
        case 'G':
            if (count <= 3)
                out += time.year > 0 ? "AD" : "BC";
            else if (count == 4)
                out += time.year > 0 ? "Anno Domini" : "Before Christ";
            else
                out += time.year > 0 ? "A" : "B";
            break;
        case 'y':
            // Only "yy" cuts the year, 2026 to "26"; with other counts the count is a minimum
            // width, so "y" gives "2026" and "yyyyy" gives "02026".
            out += count == 2 ? padded(eraYear % 100, 2) : padded(eraYear, count);
            break;
        case 'M':
        case 'L':
            if (count <= 2)
                out += padded(time.month, count);
            else if (count == 3)
                out += kMonthShortNames[time.month - 1];
            else if (count == 4)
                out += kMonthNames[time.month - 1];
            else
                out += kMonthNames[time.month - 1][0];
            break;
        case 'd':
            out += padded(time.day, count);
            break;
        case 'D':
            // Counts from 1: 1 March of a common year is 59 days after 1 January and gives 60.
            out += padded(objc::daysFromCivil(time.year, time.month, time.day) - objc::daysFromCivil(time.year, 1, 1) + 1, count);
            break;
        case 'e':
        case 'c':
            // One or two letters give the weekday number, with Sunday as 1; longer runs fall
            // through to the names of E.
            if (count <= 2) {
                out += padded(time.weekday, count);
                break;
            }
            [[fallthrough]];
        case 'E':
            if (count <= 3)
                out += kDayShortNames[time.weekday - 1];
            else if (count == 4)
                out += kDayNames[time.weekday - 1];
            else if (count == 5)
                out += kDayNames[time.weekday - 1][0];
            else
                out += kDayTwoLetterNames[time.weekday - 1];
            break;
        case 'a':
            out += time.hour < 12 ? "AM" : "PM";
            break;
        case 'h':
            // A 12-hour clock has no 0: midnight and noon both give 12, and 13 gives 1.
            out += padded(time.hour % 12 == 0 ? 12 : time.hour % 12, count);
            break;
        case 'H':
            out += padded(time.hour, count);
            break;
        case 'k':
            out += padded(time.hour == 0 ? 24 : time.hour, count);
            break;
        case 'K':
            out += padded(time.hour % 12, count);
            break;
        case 'm':
            out += padded(time.minute, count);
            break;
        case 's':
            out += padded(time.second, count);
            break;
        case 'S': {
            // Truncated to the count, as the platform does; zeros beyond milliseconds.
            std::string fraction = padded(time.millisecond, 3);
            // The three padded digits keep leading zeros: 45 ms is "045", which "S" cuts to "0"
            // and "SSSSS" extends to "04500".
            fraction.resize(static_cast<size_t>(count), '0');
            out += fraction;
            break;
        }
        case 'A':
            // Milliseconds since midnight by the local clock, worked out from the fields rather
            // than from time elapsed: 01:00 gives 3,600,000.
            out += padded(((time.hour * 60LL + time.minute) * 60 + time.second) * 1000 + time.millisecond, count);
            break;
        default:
            out += zoneText(token, offset, zone, date);
            break;
        }
    }
    return out;
}

// A cursor over text it does not own, which must outlive it. literal() and name() leave the
// position alone when they fail, so callers can try alternatives one after another. number() and
// zone() may already have moved on, so after their failure the parse has to be given up.
class Reader {
public:
    explicit Reader(std::string_view text)
        : m_text(text)
    {
    }
    bool atEnd() const { return m_pos == m_text.size(); }
    // Returning NUL at the end lets callers compare the next character without a bounds check of
    // their own.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool isDigit() const { return peek() >= '0' && peek() <= '9'; }

    bool literal(std::string_view expected)
    {
        // The match is exact in case and spacing. When less text is left than expected, substr()
        // returns the shorter rest, which compares unequal.
        if (m_text.substr(m_pos, expected.size()) != expected)
            return false;
        m_pos += expected.size();
        return true;
    }

    // Between minimum and maximum ASCII digits.
    bool number(int minimum, int maximum, long long& value, int& digits)
    {
        value = 0;
        digits = 0;
        // Stops at maximum and leaves further digits for the next field. There is no overflow
        // check: callers ask for at most 18 digits, which fit in a long long.
        while (digits < maximum && isDigit()) {
            value = value * 10 + (m_text[m_pos++] - '0');
            ++digits;
        }
        return digits >= minimum;
    }

    // The longest of the names, ignoring ASCII case; its index or -1.
    int name(const char* const* names, int count)
    {
        int best = -1;
        size_t bestLength = 0;
        for (int i = 0; i < count; ++i) {
            size_t length = std::strlen(names[i]);
            // Skips names no longer than the best match so far, and those that would run past the
            // end of the text.
            if (length <= bestLength || m_pos + length > m_text.size())
                continue;
            bool same = true;
            for (size_t k = 0; k < length && same; ++k)
                same = asciiLower(m_text[m_pos + k]) == asciiLower(names[i][k]);
            if (same) {
                best = i;
                bestLength = length;
            }
        }
        // With no match bestLength is 0 and the position stays put.
        m_pos += bestLength;
        return best;
    }

    // "Z", "GMT", "UTC", "UT", each optionally followed by an offset, or a bare
    // offset "+01", "+0130", "+01:30".
    bool zone(int& offset)
    {
        offset = 0;
        // Ends the zone at once; an offset after "Z" is left unread for the next token.
        if (literal("Z"))
            return true;
        // "UTC" must be tried before "UT", or the "C" would be left over.
        bool named = literal("GMT") || literal("UTC") || literal("UT");
        // A name with no sign after it means offset 0; without a name or a sign there is no zone
        // here.
        if (peek() != '+' && peek() != '-')
            return named;
        int sign = peek() == '-' ? -1 : 1;
        ++m_pos;
        long long hours = 0;
        long long minutes = 0;
        int digits = 0;
        // Takes two digits if it can: "+0130" reads 01 here and 30 below, "+1" is one hour, and
        // "+130" reads 13, then fails because a single 0 is not two minute digits.
        if (!number(1, 2, hours, digits))
            return false;
        if (peek() == ':') {
            ++m_pos;
            if (!number(2, 2, minutes, digits))
                return false;
        } else if (digits == 2 && isDigit()) {
            if (!number(2, 2, minutes, digits))
                return false;
        }
        if (hours > 18 || minutes > 59)
            return false;
        // The sign covers the minutes as well: "-03:30" is -12,600 seconds.
        offset = sign * static_cast<int>(hours * 3600 + minutes * 60);
        return true;
    }

private:
    static char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    std::string_view m_text;
    size_t m_pos { 0 };
};

// What parse() has read so far. An empty optional means the field was absent, which is not the
// same as zero: parse() picks defaults and rules by what is present. A field that occurs twice
// keeps its last value.
struct ParsedFields {
    std::optional<long long> year;
    // Set when the year still needs its century, which parse() adds.
    bool twoDigitYear { false };
    bool beforeChrist { false };
    std::optional<long long> month;
    std::optional<long long> day;
    std::optional<long long> dayOfYear;
    std::optional<long long> hour;
    // The hour letter read last; hourOfDay() needs it to know the valid range.
    char hourLetter { 'H' };
    // -1 when absent, 0 for AM, 1 for PM.
    int afternoon { -1 };
    long long minute { 0 };
    long long second { 0 };
    long long millisecond { 0 };
    // When present, replaces hour, minute, second and millisecond.
    std::optional<long long> millisecondsInDay;
    std::optional<int> zoneOffset;
};

bool readField(Reader& reader, const Token& token, bool abutting, ParsedFields& fields)
{
    // Abutting numeric fields take exactly their count of digits.
    int minimum = abutting ? std::min(token.count, 18) : 1;
    // In "yyyyMMdd" the year takes exactly 4 digits and the month 2, since nothing else separates
    // them. The day, last in the run, may take 1 to 9. The cap of 18 keeps the value within a long
    // long.
    int maximum = abutting ? std::min(token.count, 18) : 9;
    long long value = 0;
    int digits = 0;
    switch (token.letter) {
    case 0:
        return reader.literal(token.literal);
    case 'G': {
        static constexpr const char* eras[] = { "BC", "AD", "Before Christ", "Anno Domini" };
        int era = reader.name(eras, 4);
        // Indexes 0 and 2 are the two spellings of BC.
        fields.beforeChrist = era == 0 || era == 2;
        return era >= 0;
    }
    case 'y':
        if (!reader.number(minimum, maximum, value, digits))
            return false;
        fields.year = value;
        // Only "yy" with exactly two digits is short for a full year: "26" gets a century, while
        // "2026" or "5" is taken as written.
        fields.twoDigitYear = token.count == 2 && digits == 2;
        return true;
    case 'M':
    case 'L':
        if (token.count <= 2) {
            if (!reader.number(minimum, maximum, value, digits))
                return false;
            fields.month = value;
            return true;
        } else {
            // Full names go first: the short table would match "Mar" in "March" and leave "ch"
            // behind. Either form is accepted whatever the letter count.
            int month = reader.name(kMonthNames, 12);
            if (month < 0)
                month = reader.name(kMonthShortNames, 12);
            fields.month = month + 1;
            return month >= 0;
        }
    case 'd':
        if (!reader.number(minimum, maximum, value, digits))
            return false;
        fields.day = value;
        return true;
    case 'D':
        if (!reader.number(minimum, maximum, value, digits))
            return false;
        fields.dayOfYear = value;
        return true;
    case 'e':
    case 'c':
        // The number must be a valid weekday, but it is not stored, so it neither moves nor
        // contradicts the date.
        if (token.count <= 2)
            return reader.number(minimum, maximum, value, digits) && value >= 1 && value <= 7;
        [[fallthrough]];
    case 'E':
        // The weekday is read but does not move the date.
        return reader.name(kDayNames, 7) >= 0 || reader.name(kDayShortNames, 7) >= 0;
    case 'a': {
        static constexpr const char* marks[] = { "AM", "PM" };
        fields.afternoon = reader.name(marks, 2);
        return fields.afternoon >= 0;
    }
    case 'h':
    case 'H':
    case 'k':
    case 'K':
        if (!reader.number(minimum, maximum, value, digits))
            return false;
        // The range is not checked yet, because an AM or PM may still follow; hourOfDay() does it
        // once the whole text is read.
        fields.hour = value;
        fields.hourLetter = token.letter;
        return true;
    case 'm':
        if (!reader.number(minimum, maximum, value, digits) || value > 59)
            return false;
        fields.minute = value;
        return true;
    case 's':
        // A leap second written as 60 is refused.
        if (!reader.number(minimum, maximum, value, digits) || value > 59)
            return false;
        fields.second = value;
        return true;
    case 'S': {
        if (!reader.number(minimum, maximum, value, digits))
            return false;
        // A fraction of a second: "5" is 500 ms; digits past milliseconds are dropped.
        for (int i = digits; i < 3; ++i)
            value *= 10;
        for (int i = 3; i < digits; ++i)
            value /= 10;
        fields.millisecond = value;
        return true;
    }
    case 'A':
        if (!reader.number(minimum, maximum, value, digits) || value >= 86'400'000)
            return false;
        fields.millisecondsInDay = value;
        return true;
    default: {
        // The zone letters all accept the same spellings here, whatever form they write.
        int offset = 0;
        if (!reader.zone(offset))
            return false;
        fields.zoneOffset = offset;
        return true;
    }
    }
}

int currentYear()
{
    // The current year in UTC, not in the formatter's zone.
    return static_cast<int>(objc::civilFromMilliseconds(objc::millisecondsSince1970(CFAbsoluteTimeGetCurrent())).year);
}

std::optional<long long> hourOfDay(const ParsedFields& fields)
{
    // No hour in the text means midnight.
    if (!fields.hour)
        return 0;
    long long hour = *fields.hour;
    switch (fields.hourLetter) {
    case 'H':
        return hour <= 23 ? std::optional(hour) : std::nullopt;
    case 'k':
        // This clock runs from 1 to 24, and 24 is the hour after midnight on the same date, so it
        // becomes 0.
        return hour >= 1 && hour <= 24 ? std::optional(hour % 24) : std::nullopt;
    case 'h':
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0, so 12 AM is 0, 12 PM is 12 and 1 PM is 13. Without a
        // marker the hour counts as morning.
        return hour % 12 + (fields.afternoon == 1 ? 12 : 0);
    case 'K':
        if (hour > 11)
            return std::nullopt;
        return hour + (fields.afternoon == 1 ? 12 : 0);
    }
    return std::nullopt;
}

Ref<NSDate> parse(const Pattern& pattern, std::string_view text, const NSTimeZone& zone)
{
    Reader reader(text);
    ParsedFields fields;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // True for the fields of an unbroken numeric run except its last. A literal between two
        // fields, even a space, ends the run.
        bool abutting = isNumeric(pattern[i]) && i + 1 < pattern.size() && isNumeric(pattern[i + 1]);
        if (!readField(reader, pattern[i], abutting, fields))
            return nullptr;
    }
    // Leftover text fails the parse, be it a single space.
    if (!reader.atEnd())
        return nullptr;

    // Fields missing from the text keep these defaults: "10:30" read with "HH:mm" falls on
    // 1970-01-01.
    objc::CivilTime time;
    // Far years would overflow the arithmetic; nobody writes them.
    if (fields.year && *fields.year > 200'000)
        return nullptr;
    if (fields.year) {
        time.year = *fields.year;
        if (fields.twoDigitYear) {
            // The century is chosen so that the year lies from 80 years back to 19 ahead. In 2026
            // start is 1946: "50" gives 1950, while "26" first gives 1926, which is before start,
            // and so becomes 2026.
            long long start = currentYear() - 80;
            time.year += start - start % 100;
            if (time.year < start)
                time.year += 100;
        }
        // 1 BC is year 0 and 44 BC is -43. The leap-year checks below need the year already in
        // this form.
        if (fields.beforeChrist)
            time.year = 1 - time.year;
    }
    // The day of the year counts only when the text gives no month and no day; otherwise it is
    // read and ignored.
    if (fields.dayOfYear && !fields.month && !fields.day) {
        long long days = *fields.dayOfYear;
        int inYear = objc::daysInMonth(time.year, 2) == 29 ? 366 : 365;
        if (days < 1 || days > inYear)
            return nullptr;
        // Adding days to 1 January and splitting the result finds month and day: day 60 of a leap
        // year is 29 February.
        objc::CivilTime first = objc::civilFromMilliseconds((objc::daysFromCivil(time.year, 1, 1) + days - 1) * 86'400'000LL);
        time.month = first.month;
        time.day = first.day;
    } else {
        long long month = fields.month.value_or(1);
        long long day = fields.day.value_or(1);
        // The month is tested first, and both are still long long, so a nine-digit value is
        // refused before the casts could shorten it.
        if (month < 1 || month > 12 || day < 1 || day > objc::daysInMonth(time.year, static_cast<int>(month)))
            return nullptr;
        time.month = static_cast<int>(month);
        time.day = static_cast<int>(day);
    }
    auto hour = hourOfDay(fields);
    if (!hour)
        return nullptr;
    time.hour = static_cast<int>(*hour);
    time.minute = static_cast<int>(fields.minute);
    time.second = static_cast<int>(fields.second);
    time.millisecond = static_cast<int>(fields.millisecond);
    // Counts the fields as if they were UTC; the offset is taken off further down.
    long long local = objc::millisecondsFromCivil(time);
    if (fields.millisecondsInDay)
        local = objc::daysFromCivil(time.year, time.month, time.day) * 86'400'000LL + *fields.millisecondsInDay;
    // An offset in the text wins over the formatter's zone: 12:00 with "+0200" is 10:00 UTC.
    long long utc = fields.zoneOffset ? local - *fields.zoneOffset * 1000LL : zone.utcFromLocal(local);
    // Subtracting in whole milliseconds first keeps the nearest double.
    return NSDate::dateWithTimeIntervalSinceReferenceDate(static_cast<double>(utc - 978'307'200'000LL) / 1000.0);
}

std::string datePattern(NSDateFormatterStyle style)
{
    switch (style) {
    // An empty pattern means the part is left out; applyStyles() tests for that.
    case NSDateFormatterNoStyle:
        return {};
    case NSDateFormatterShortStyle:
        return "M/d/yy";
    case NSDateFormatterMediumStyle:
        return "MMM d, y";
    case NSDateFormatterLongStyle:
        return "MMMM d, y";
    case NSDateFormatterFullStyle:
        return "EEEE, MMMM d, y";
    }
    return {};
}

std::string timePattern(NSDateFormatterStyle style)
{
    switch (style) {
    case NSDateFormatterNoStyle:
        return {};
    case NSDateFormatterShortStyle:
        return "h:mm a";
    case NSDateFormatterMediumStyle:
        return "h:mm:ss a";
    case NSDateFormatterLongStyle:
        return "h:mm:ss a z";
    case NSDateFormatterFullStyle:
        return "h:mm:ss a zzzz";
    }
    return {};
}

}

std::string NSDateFormatter::dateFormat() const
{
    std::lock_guard lock(m_mutex);
    return m_format;
}

void NSDateFormatter::setDateFormat(std::string_view pattern)
{
    // Compiled before the lock is taken, so other threads wait only for the swap. Text and tokens
    // change under one lock and always match. Conversions already running keep the old pattern
    // alive through their snapshot.
    auto compiled = std::make_shared<const Pattern>(compile(pattern));
    std::lock_guard lock(m_mutex);
    m_format = std::string(pattern);
    m_pattern = std::move(compiled);
}

NSDateFormatterStyle NSDateFormatter::dateStyle() const
{
    std::lock_guard lock(m_mutex);
    return m_dateStyle;
}

NSDateFormatterStyle NSDateFormatter::timeStyle() const
{
    std::lock_guard lock(m_mutex);
    return m_timeStyle;
}

void NSDateFormatter::setDateStyle(NSDateFormatterStyle style)
{
    std::lock_guard lock(m_mutex);
    m_dateStyle = style;
    // Replaces a format given to setDateFormat(), as the pattern is rebuilt from the two styles.
    applyStyles();
}

void NSDateFormatter::setTimeStyle(NSDateFormatterStyle style)
{
    std::lock_guard lock(m_mutex);
    m_timeStyle = style;
    applyStyles();
}

void NSDateFormatter::applyStyles()
{
    // Needs m_mutex held by the caller and does not lock it itself. Both styles are read each
    // time, whichever one changed.
    std::string date = datePattern(m_dateStyle);
    std::string time = timePattern(m_timeStyle);
    // The comma joins only two non-empty parts: medium date and short time give "MMM d, y, h:mm
    // a", and a lone part stands as it is.
    m_format = !date.empty() && !time.empty() ? date + ", " + time : date + time;
    m_pattern = std::make_shared<const Pattern>(compile(m_format));
}

Ref<NSTimeZone> NSDateFormatter::timeZone() const
{
    std::lock_guard lock(m_mutex);
    // The default is looked up at each call and not stored, so a formatter with no zone of its own
    // follows a later change of the default.
    return m_timeZone ? m_timeZone : NSTimeZone::defaultTimeZone();
}

void NSDateFormatter::setTimeZone(NSTimeZone* zone)
{
    std::lock_guard lock(m_mutex);
    m_timeZone = Ref<NSTimeZone>(zone);
}

Ref<NSLocale> NSDateFormatter::locale() const
{
    std::lock_guard lock(m_mutex);
    return m_locale ? m_locale : NSLocale::currentLocale();
}

void NSDateFormatter::setLocale(NSLocale* locale)
{
    std::lock_guard lock(m_mutex);
    m_locale = Ref<NSLocale>(locale);
}

Ref<NSCalendar> NSDateFormatter::calendar() const
{
    std::lock_guard lock(m_mutex);
    return m_calendar ? m_calendar : NSCalendar::currentCalendar();
}

void NSDateFormatter::setCalendar(NSCalendar* calendar)
{
    std::lock_guard lock(m_mutex);
    m_calendar = Ref<NSCalendar>(calendar);
}

NSDateFormatter::Snapshot NSDateFormatter::snapshot() const
{
    std::lock_guard lock(m_mutex);
    // Copies the pointers, not the tokens. The pattern is const and setters replace it whole, so
    // it can be read without the lock.
    return { m_pattern, m_timeZone ? m_timeZone : NSTimeZone::defaultTimeZone() };
}

std::string NSDateFormatter::stringFromDate(const NSDate* date) const
{
    // format() reads through the date without a check, so null must stop here.
    if (!date)
        return {};
    Snapshot current = snapshot();
    return format(*current.pattern, date, *current.zone);
}

Ref<NSDate> NSDateFormatter::dateFromString(std::string_view text) const
{
    Snapshot current = snapshot();
    // Null when the text does not fit the pattern or names an impossible date or time.
    return parse(*current.pattern, text, *current.zone);
}

std::string NSDateFormatter::localizedStringFromDate(const NSDate* date, NSDateFormatterStyle dateStyle, NSDateFormatterStyle timeStyle)
{
    // A new formatter for each call, so nothing is shared between threads; each style set below
    // compiles the pattern anew.
    auto formatter = make<NSDateFormatter>();
    formatter->setDateStyle(dateStyle);
    formatter->setTimeStyle(timeStyle);
    return formatter->stringFromDate(date);
}

void NSDateFormatter::describe(objc::ClassBuilder<NSDateFormatter>& builder)
{
    builder.getter<&NSDateFormatter::dateFormat>("dateFormat");
}
