#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace objc {

struct Selector {
    std::string name;
};

}

// Selectors are interned: equal names give the same pointer.
using SEL = const objc::Selector*;

SEL sel_registerName(std::string_view name);
const char* sel_getName(SEL sel);
// Null when no selector of that name was ever registered; never interns, so
// names from outside cannot grow the table.
SEL sel_lookupName(std::string_view name);

namespace objc {

template<size_t N>
struct FixedString {
    constexpr FixedString(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

template<FixedString Name>
SEL selectorFor()
{
    static const SEL sel = sel_registerName(Name.chars);
    return sel;
}

}

// "sendEvent:"_sel interns once per spelling at its first use.
template<objc::FixedString Name>
SEL operator""_sel()
{
    return objc::selectorFor<Name>();
}
