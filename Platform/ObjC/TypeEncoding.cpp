/*
 * Rewrites encoding strings so that doubles read as floats, optionally with member names added.
 * Both functions work on text alone, and the named form builds on the plain one.
 */
#include "TypeEncoding.h"

namespace objc {

std::string singlePrecisionEncoding(std::string_view encoding)
{
    std::string out;
    bool inName = false;
    for (char c : encoding) {
        if (c == '{')
            inName = true;
        else if (c == '=')
            inName = false;
        // A 'd' between '{' and '=' belongs to a structure's name and stays.
        out += !inName && c == 'd' ? 'f' : c;
    }
    return out;
}

std::string namedSinglePrecisionEncoding(std::string_view name, std::string_view members, std::string_view encoding)
{
    std::string fields = singlePrecisionEncoding(encoding);
    size_t open = fields.find('=');
    // Nested structures, and encodings without '=', come back without member names.
    if (open == std::string::npos || fields.find('{', 1) != std::string::npos)
        return fields;
    // "&CGPoint::x, &CGPoint::y" names x and y.
    std::string out = "{" + std::string(name) + "=";
    size_t field = open + 1;
    // The last character is the closing brace, so it is not taken as a field.
    while (!members.empty() && field < fields.size() - 1) {
        size_t comma = members.find(',');
        std::string_view member = members.substr(0, comma);
        // Without a colon rfind gives npos, and npos + 1 is 0, so the whole text stays.
        member.remove_prefix(member.rfind(':') + 1);
        while (!member.empty() && member.back() == ' ')
            member.remove_suffix(1);
        out += "\"" + std::string(member) + "\"" + fields[field++];
        members = comma == std::string_view::npos ? std::string_view() : members.substr(comma + 1);
    }
    return out + "}";
}

}
