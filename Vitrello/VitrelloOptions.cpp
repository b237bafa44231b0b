/*
 * Turns the command line into a set of options. parse() walks the arguments once, lets an option
 * take the next argument as its value, and stops at the first error. Callers must look at the
 * error text before using the rest, since options read before the error keep their values.
 */
#include "VitrelloOptions.h"

#include <charconv>

namespace {

// The agent would put a port below 5000 aside for its default 8082, so the
// app would listen where it was not asked to.
constexpr unsigned kLowestPort = 5000;

std::optional<uint16_t> portNumber(const std::string& text)
{
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: "8082x" stops early at the x, "-1" is no unsigned
    // number, and a value too large for the type gives an error code.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < kLowestPort || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// One to three dot-separated decimal numbers, as the device reports them.
bool isVersion(const std::string& text)
{
    int parts = 1;
    bool digitSeen = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if (c == '.' && digitSeen && parts < 3) {
            ++parts;
            digitSeen = false;
        } else {
            return false;
        }
    }
    // False for empty text and for a trailing dot, as in "7.".
    return digitSeen;
}

}

// When an option is repeated, the later value replaces the earlier. Asking for help does not end
// the walk, so a bad argument after it still sets the error.
VitrelloOptions VitrelloOptions::parse(const std::vector<std::string>& arguments)
{
    VitrelloOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves the loop's index past the value it returns, so the value is not read as an option;
        // at the end of the list it returns nothing.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--port") {
            auto text = value();
            options.port = text ? portNumber(*text) : std::nullopt;
            if (!options.port)
                options.error = "--port needs a whole number from 5000 to 65535";
        } else if (argument == "--device") {
            auto text = value();
            // A missing value equals neither word and so ends in the error branch.
            if (text == "phone")
                options.device = Device::Phone;
            else if (text == "pad")
                options.device = Device::Pad;
            else
                options.error = "--device is phone or pad";
        } else if (argument == "--os") {
            auto text = value();
            if (text && isVersion(*text))
                options.systemVersion = *text;
            else
                options.error = "--os needs a version such as 7.1 or 9.3";
        } else {
            options.error = "unknown argument: " + argument;
        }
        if (!options.error.empty())
            break;
    }
    return options;
}

const char* VitrelloOptions::usage()
{
    return "usage: VitrelloQA [--port N] [--device phone|pad] [--os VERSION] [--headless]\n"
           "  --port N        serve runners on port N (5000 to 65535) instead of the Info.plist's CVSocketsPort\n"
           "  --device KIND   the stand-in device: phone (320x568 points) or pad (768x1024)\n"
           "  --os VERSION    the system version the app and the agent see (default 9.3)\n"
           "  --headless      show no window even when a display is present\n";
}
