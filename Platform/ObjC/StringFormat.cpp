/*
 * Expands a printf-like format into a string from arguments already classified as FormatArg.
 * formatArgs copies literal runs, rebuilds conversions as small specs of their own and takes
 * arguments left to right; signedOf, doubleOf and textOf turn whatever kind arrived into what the
 * letter wants. Because the value is converted before printfOne hands it to snprintf, spec and
 * value type agree even when letter and argument do not.
 */
#include "StringFormat.h"

#include "NSObject.h"
#include "NSString.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace objc {

namespace {

// The caller must pass a value of exactly the type the spec names, since snprintf cannot check it.
std::string printfOne(const std::string& spec, auto value)
{
    char buffer[128];
    int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (n < 0)
        return {};
    // snprintf's count leaves out the terminator, so a result of 128 characters is already cut and
    // takes the second pass.
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, n);
    std::string out(n + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), value);
    out.resize(n);
    return out;
}

std::string textOf(const FormatArg& arg)
{
    switch (arg.kind) {
    case FormatArg::Kind::None:
        return "(null)";
    case FormatArg::Kind::Signed:
        return std::to_string(arg.i);
    case FormatArg::Kind::Unsigned:
        return std::to_string(arg.u);
    case FormatArg::Kind::Double:
        return printfOne("%g", arg.d);
    case FormatArg::Kind::Text:
        return std::string(arg.text);
    case FormatArg::Kind::Object:
        return arg.object ? arg.object->description() : "(null)";
    case FormatArg::Kind::Pointer:
        return printfOne("%p", arg.pointer);
    case FormatArg::Kind::UTF16Unit:
        return utf16ToUtf8(std::u16string(1, static_cast<char16_t>(arg.u)));
    }
    return {};
}

long long signedOf(const FormatArg& arg)
{
    switch (arg.kind) {
    case FormatArg::Kind::Signed:
        return arg.i;
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::UTF16Unit:
        return static_cast<long long>(arg.u);
    case FormatArg::Kind::Double:
        // Converting a double outside long long's range is undefined, so 1e19 gives 0; NaN fails
        // both comparisons and gives 0 too.
        return arg.d >= -9.2e18 && arg.d <= 9.2e18 ? static_cast<long long>(arg.d) : 0;
    default:
        return 0;
    }
}

double doubleOf(const FormatArg& arg)
{
    switch (arg.kind) {
    case FormatArg::Kind::Double:
        return arg.d;
    case FormatArg::Kind::Signed:
        return static_cast<double>(arg.i);
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::UTF16Unit:
        return static_cast<double>(arg.u);
    default:
        return 0;
    }
}

}

std::string formatArgs(std::string_view format, const FormatArg* args, size_t count)
{
    std::string out;
    out.reserve(format.size() + 16 * count);
    size_t next = 0;
    auto take = [&]() -> const FormatArg& {
        static const FormatArg none;
        // Past the last argument this yields kind None, so "%d" prints 0 and "%@" prints "(null)"
        // instead of reading beyond the array.
        return next < count ? args[next++] : none;
    };

    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            size_t end = std::min(format.find('%', i), format.size());
            out.append(format.substr(i, end - i));
            // The loop's ++i then lands on the '%' or the end.
            i = end - 1;
            continue;
        }
        size_t start = i++;
        std::string spec = "%";
        while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos)
            spec += format[i++];
        // Serves both width and precision. With arguments 5 and 42, "%*d" takes the 5 first and is
        // printed as "%5lld".
        auto readNumber = [&] {
            if (i < format.size() && format[i] == '*') {
                ++i;
                spec += std::to_string(signedOf(take()));
                return;
            }
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                spec += format[i++];
        };
        readNumber();
        if (i < format.size() && format[i] == '.') {
            spec += format[i++];
            readNumber();
        }
        // Length modifiers are dropped: the widened argument needs "ll" whatever the format said.
        while (i < format.size() && std::string_view("hlqLzjt").find(format[i]) != std::string_view::npos)
            ++i;
        // An unfinished conversion is copied as written, so "50%" stays "50%".
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        char conversion = format[i];
        switch (conversion) {
        case '%':
            out += '%';
            break;
        case 'd':
        case 'i':
            out += printfOne(spec + "lld", signedOf(take()));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // The trip through signed loses nothing for integers: the largest unsigned value
            // becomes -1 and is cast back to itself.
            out += printfOne(spec + "ll" + conversion, static_cast<unsigned long long>(signedOf(take())));
            break;
        case 'c':
            out += static_cast<char>(signedOf(take()));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            out += printfOne(spec + conversion, doubleOf(take()));
            break;
        case 'p': {
            const FormatArg& arg = take();
            out += printfOne("%p", arg.kind == FormatArg::Kind::Object ? static_cast<const void*>(arg.object) : arg.pointer);
            break;
        }
        case 'C': {
            const FormatArg& arg = take();
            out += utf16ToUtf8(std::u16string(1, static_cast<char16_t>(signedOf(arg))));
            break;
        }
        case 's':
        case '@':
        case 'S': {
            const FormatArg& arg = take();
            // Only flags, width or precision need printf; "%5@" is printed as "%5s".
            if (spec.size() > 1)
                out += printfOne(spec + "s", textOf(arg).c_str());
            else if (arg.kind == FormatArg::Kind::Text)
                out.append(arg.text);
            else
                out += textOf(arg);
            break;
        }
        default:
            out.append(format.substr(start, i - start + 1));
            break;
        }
    }
    return out;
}

std::string pointerText(const void* pointer)
{
    // Null takes printf's own text, so both routes to a pointer's text agree.
    if (!pointer)
        return printfOne("%p", pointer);
    // Room for 0x and two digits per byte, with no terminator: to_chars writes none, so the string
    // is built up to its end pointer.
    char buffer[2 + 2 * sizeof(void*)] = { '0', 'x' };
    auto [end, error] = std::to_chars(buffer + 2, buffer + sizeof(buffer), reinterpret_cast<uintptr_t>(pointer), 16);
    return std::string(buffer, end);
}

}
