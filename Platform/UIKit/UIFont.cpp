/*
 * Maps the platform's font names to DejaVu faces and hands out font objects with a size, a Pango
 * description and line metrics. The factories look a face up in one static table and pass it to
 * the constructor, which settles the final size. A font keeps a pointer into that table. The Pango
 * description and the metrics are made on first use and then kept, the metrics being read through
 * the description.
 */
#include "UIFont.h"

#include "ClassBuilder.h"
#include "NSProcessInfo.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <mutex>

OBJC_IMPLEMENT_CLASS(UIFont)

namespace {

// These strings are handed to Pango without a copy, so they must live as long as the fonts;
// literals do.
constexpr const char* sans = "DejaVu Sans";
constexpr const char* serif = "DejaVu Serif";
constexpr const char* mono = "DejaVu Sans Mono";

// The platform's font names (PostScript names, and family names that also
// open a font), in family order.
const UIFont::Face faces[] = {
    { ".SFUIText-Regular", ".SF UI Text", sans, false, false },
    { ".SFUIText-Semibold", ".SF UI Text", sans, true, false },
    { ".SFUIText-Italic", ".SF UI Text", sans, false, true },
    { ".HelveticaNeueInterface-Regular", ".Helvetica Neue Interface", sans, false, false },
    { ".HelveticaNeueInterface-MediumP4", ".Helvetica Neue Interface", sans, true, false },
    { ".HelveticaNeueInterface-Italic", ".Helvetica Neue Interface", sans, false, true },
    { "Helvetica", "Helvetica", sans, false, false },
    { "Helvetica-Bold", "Helvetica", sans, true, false },
    { "Helvetica-Oblique", "Helvetica", sans, false, true },
    { "Helvetica-BoldOblique", "Helvetica", sans, true, true },
    { "Helvetica-Light", "Helvetica", sans, false, false },
    { "HelveticaNeue", "Helvetica Neue", sans, false, false },
    { "HelveticaNeue-Bold", "Helvetica Neue", sans, true, false },
    { "HelveticaNeue-Italic", "Helvetica Neue", sans, false, true },
    { "HelveticaNeue-BoldItalic", "Helvetica Neue", sans, true, true },
    { "HelveticaNeue-Medium", "Helvetica Neue", sans, true, false },
    { "HelveticaNeue-Light", "Helvetica Neue", sans, false, false },
    { "HelveticaNeue-Thin", "Helvetica Neue", sans, false, false },
    { "HelveticaNeue-UltraLight", "Helvetica Neue", sans, false, false },
    { "ArialMT", "Arial", sans, false, false },
    { "Arial-BoldMT", "Arial", sans, true, false },
    { "Arial-ItalicMT", "Arial", sans, false, true },
    { "Arial-BoldItalicMT", "Arial", sans, true, true },
    { "Verdana", "Verdana", sans, false, false },
    { "Verdana-Bold", "Verdana", sans, true, false },
    { "TrebuchetMS", "Trebuchet MS", sans, false, false },
    { "TrebuchetMS-Bold", "Trebuchet MS", sans, true, false },
    { "Avenir-Book", "Avenir", sans, false, false },
    { "Avenir-Heavy", "Avenir", sans, true, false },
    { "Futura-Medium", "Futura", sans, false, false },
    { "GillSans", "Gill Sans", sans, false, false },
    { "TimesNewRomanPSMT", "Times New Roman", serif, false, false },
    { "TimesNewRomanPS-BoldMT", "Times New Roman", serif, true, false },
    { "TimesNewRomanPS-ItalicMT", "Times New Roman", serif, false, true },
    { "TimesNewRomanPS-BoldItalicMT", "Times New Roman", serif, true, true },
    { "Georgia", "Georgia", serif, false, false },
    { "Georgia-Bold", "Georgia", serif, true, false },
    { "Palatino-Roman", "Palatino", serif, false, false },
    { "Baskerville", "Baskerville", serif, false, false },
    { "AmericanTypewriter", "American Typewriter", serif, false, false },
    { "Courier", "Courier", mono, false, false },
    { "Courier-Bold", "Courier", mono, true, false },
    { "Courier-Oblique", "Courier", mono, false, true },
    { "Courier-BoldOblique", "Courier", mono, true, true },
    { "CourierNewPSMT", "Courier New", mono, false, false },
    { "CourierNewPS-BoldMT", "Courier New", mono, true, false },
    { "Menlo-Regular", "Menlo", mono, false, false },
    { "Menlo-Bold", "Menlo", mono, true, false },
};

// The system font changed its name with OS 9.
const UIFont::Face& systemFace(bool bold, bool italic)
{
    // The table's first three rows are the newer system faces and the next three the older ones,
    // each in the order regular, bold, italic. Before version 9, bold gives 3 + 1 = 4, the row of
    // .HelveticaNeueInterface-MediumP4. Moving these rows would break the lookup. Bold wins if
    // both traits are asked for.
    bool before9 = !NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 9, 0, 0 });
    return faces[(before9 ? 3 : 0) + (bold ? 1 : italic ? 2 : 0)];
}

// Family names that open the family's regular face, as the platform allows.
const UIFont::Face* faceNamed(std::string_view name)
{
    // Exact font names are tried across the whole table first, so a name that is both a font and a
    // family, such as Helvetica, resolves as a font.
    for (const auto& face : faces) {
        if (name == face.fontName)
            return &face;
    }
    // The first row of a family answers for it, so Arial opens ArialMT; the regular face must
    // therefore come first in its group. Families starting with a dot are skipped, though their
    // fonts can still be opened by font name.
    for (const auto& face : faces) {
        if (name == face.familyName && face.familyName[0] != '.')
            return &face;
    }
    return nullptr;
}

// Zero, negative and NaN sizes become the system size of 14. Infinity would pass through, so the
// factories filter it out beforehand.
CGFloat usableSize(CGFloat size)
{
    return size > 0 ? size : UIFont::systemFontSize();
}

}

// The names are read through the face pointer, so that member must stay declared before them. A
// null face means the regular system face.
UIFont::UIFont(const Face* face, CGFloat pointSize)
    : m_face(face ? face : &systemFace(false, false))
    , m_fontName(m_face->fontName)
    , m_familyName(m_face->familyName)
    , m_pointSize(usableSize(pointSize))
{
}

UIFont::~UIFont()
{
    if (m_description)
        pango_font_description_free(m_description);
}

Ref<UIFont> UIFont::fontWithName(std::string_view fontName, CGFloat fontSize)
{
    const Face* face = faceNamed(fontName);
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // rejected along with negative sizes.
    if (!face || !(fontSize >= 0) || !std::isfinite(fontSize))
        return nullptr;
    return make<UIFont>(face, fontSize);
}

Ref<UIFont> UIFont::systemFontOfSize(CGFloat fontSize)
{
    // The system factories never return null for a bad size: a non-finite one is turned into 0,
    // which the constructor replaces with 14.
    return make<UIFont>(&systemFace(false, false), std::isfinite(fontSize) ? fontSize : 0);
}

Ref<UIFont> UIFont::boldSystemFontOfSize(CGFloat fontSize)
{
    return make<UIFont>(&systemFace(true, false), std::isfinite(fontSize) ? fontSize : 0);
}

Ref<UIFont> UIFont::italicSystemFontOfSize(CGFloat fontSize)
{
    return make<UIFont>(&systemFace(false, true), std::isfinite(fontSize) ? fontSize : 0);
}

std::vector<std::string> UIFont::familyNames()
{
    std::vector<std::string> names;
    for (const auto& face : faces) {
        // Only the previous name is compared, so rows of one family must stay adjacent in the
        // table or the family would be listed twice. Dot families are left out.
        if (face.familyName[0] != '.' && (names.empty() || names.back() != face.familyName))
            names.emplace_back(face.familyName);
    }
    return names;
}

// Unlike the family list, this also answers for dot families when asked by their exact name. An
// unknown family gives an empty list.
std::vector<std::string> UIFont::fontNamesForFamilyName(std::string_view familyName)
{
    std::vector<std::string> names;
    for (const auto& face : faces) {
        if (familyName == face.familyName)
            names.emplace_back(face.fontName);
    }
    return names;
}

// Keeps the same face without a new name lookup. A negative or non-finite size gives the system
// size here, where the lookup by name returns null.
Ref<UIFont> UIFont::fontWithSize(CGFloat fontSize) const
{
    return make<UIFont>(m_face, std::isfinite(fontSize) ? fontSize : 0);
}

const PangoFontDescription* UIFont::pangoDescription() const
{
    if (!m_description) {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family_static(description, m_face->renderFamily);
        pango_font_description_set_weight(description, m_face->bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description, m_face->italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
        // An absolute size is not scaled by the screen resolution. Pango counts in units of
        // 1/1024, so 12 points are stored as 12288.
        pango_font_description_set_absolute_size(description, m_pointSize * PANGO_SCALE);
        m_description = description;
    }
    return m_description;
}

void UIFont::loadMetrics() const
{
    // The ascender starts at -1, which marks the metrics as not yet read.
    if (m_ascender >= 0)
        return;
    // Font maps are not thread-safe; metrics are read once per font.
    static std::mutex lock;
    std::lock_guard guard(lock);
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, pangoDescription(), nullptr);
    // Pango reports the descent as a positive distance, but here the descender lies below the
    // baseline and is negative. Dividing by the Pango scale turns its units back into points.
    m_descender = -static_cast<CGFloat>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    m_ascender = static_cast<CGFloat>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    // The metrics and the context are owned by this call and must be released; the default font
    // map belongs to Pango and must not be.
    pango_font_metrics_unref(metrics);
    g_object_unref(context);
}

CGFloat UIFont::ascender() const
{
    loadMetrics();
    return m_ascender;
}

CGFloat UIFont::descender() const
{
    loadMetrics();
    return m_descender;
}

CGFloat UIFont::lineHeight() const
{
    loadMetrics();
    // The descender is negative, so subtracting it adds the two parts. An ascender of 11.25 and a
    // descender of -3 give 14.25, rounded up to 15.
    return std::ceil(m_ascender - m_descender);
}

// Two fonts are equal when font name and size match exactly, even if they are separate objects.
// The hash uses the same two values, so equal fonts hash alike; change both together.
bool UIFont::isEqual(const NSObject* other) const
{
    auto* font = objc_cast<UIFont>(const_cast<NSObject*>(other));
    return font && font->m_fontName == m_fontName && font->m_pointSize == m_pointSize;
}

size_t UIFont::hash() const
{
    return std::hash<std::string>()(m_fontName) ^ std::hash<CGFloat>()(m_pointSize);
}

std::string UIFont::description() const
{
    return objc::format("<UIFont> font-family: \"%s\"; font-weight: %s; font-style: %s; font-size: %.2fpt", m_familyName.c_str(),
        m_face->bold ? "bold" : "normal", m_face->italic ? "italic" : "normal", m_pointSize);
}

void UIFont::describe(objc::ClassBuilder<UIFont>& b)
{
    b.property<&UIFont::fontName>("fontName");
    b.property<&UIFont::familyName>("familyName");
    b.property<&UIFont::pointSize>("pointSize");
    b.property<&UIFont::lineHeight>("lineHeight");
}
