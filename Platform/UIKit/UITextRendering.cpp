#include "UITextRendering.h"

#include "CGContext.h"
#include "UIFont.h"
#include "UIGraphics.h"

#include <fribidi.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

bool bounded(CGFloat side)
{
    return side > 0 && std::isfinite(side) && side < 1e7;
}

// Texts up to this many bytes go to Pango whole. Longer ones are laid out a
// piece at a time: Pango wraps a run that it may only break inside a word
// or a joined script (a token, a base64 block, Arabic or Hebrew without
// spaces) in time quadratic in its length, as it shapes the rest of the run
// again for each line; and one line only needs the part of it that shows.
constexpr size_t wholeTextBytes = 1024;
// The first piece of a long text; a piece that lays out too few lines to
// keep any doubles.
constexpr size_t firstPieceBytes = 256;
// A piece of a wrapped text that finds no line to start the next piece at
// without a joiner grows to this before it takes one.
constexpr size_t joinedPieceBytes = 4096;
constexpr size_t noPosition = std::string_view::npos;

struct GCharDeleter {
    void operator()(gchar* p) const { g_free(p); }
};

struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};

using Layout = std::unique_ptr<PangoLayout, GObjectDeleter>;
using Context = std::unique_ptr<PangoContext, GObjectDeleter>;

CGFloat points(int units)
{
    return static_cast<CGFloat>(units) / PANGO_SCALE;
}

// Same options when measuring and drawing, so both give the same layout.
void applyFontOptions(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

// The contexts a text is laid out in: the usual one, in which each
// paragraph finds its own direction, and, made when first asked for, one
// per direction that a piece of a paragraph is given.
class TextContexts {
public:
    explicit TextContexts(std::function<Context()> make)
        : m_make(std::move(make))
        , m_automatic(m_make())
    {
    }

    PangoContext* automatic() const { return m_automatic.get(); }
    PangoContext* directed(PangoDirection direction)
    {
        Context& context = direction == PANGO_DIRECTION_RTL ? m_rightToLeft : m_leftToRight;
        if (!context) {
            context = m_make();
            pango_context_set_base_dir(context.get(), direction);
        }
        return context.get();
    }

private:
    std::function<Context()> m_make;
    Context m_automatic;
    Context m_leftToRight;
    Context m_rightToLeft;
};

TextContexts measuringContexts()
{
    return TextContexts([] {
        Context context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        applyFontOptions(context.get());
        return context;
    });
}

TextContexts drawingContexts(cairo_t* cr)
{
    return TextContexts([cr] {
        Context context(pango_cairo_create_context(cr));
        applyFontOptions(context.get());
        return context;
    });
}

// Bad bytes replaced; like Pango, the text ends at a NUL. A one-line style
// shows the breaks between lines and paragraphs as spaces, so its text
// keeps to one line whatever it holds.
std::string preparedText(std::string_view text, const UITextStyle& style)
{
    std::unique_ptr<gchar, GCharDeleter> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    std::string prepared = valid.get();
    if (style.numberOfLines != 1 || prepared.find_first_of("\r\n\xE2") == std::string::npos)
        return prepared;
    std::string line;
    line.reserve(prepared.size());
    for (size_t at = 0; at < prepared.size(); ++at) {
        char byte = prepared[at];
        if (byte == '\r' && prepared.compare(at, 2, "\r\n") == 0) {
            line += ' ';
            ++at;
        } else if (byte == '\r' || byte == '\n') {
            line += ' ';
        } else if (prepared.compare(at, 3, "\u2028") == 0 || prepared.compare(at, 3, "\u2029") == 0) {
            line += ' ';
            at += 2;
        } else {
            line += byte;
        }
    }
    return line;
}

// Characters of a valid UTF-8 text, by byte index.
gunichar codePointAt(std::string_view text, size_t at)
{
    return g_utf8_get_char(text.data() + at);
}

size_t nextCodePoint(std::string_view text, size_t at)
{
    return static_cast<size_t>(g_utf8_next_char(text.data() + at) - text.data());
}

size_t previousCodePoint(std::string_view text, size_t at)
{
    return static_cast<size_t>(g_utf8_prev_char(text.data() + at) - text.data());
}

FriBidiCharType bidiTypeAt(std::string_view text, size_t at)
{
    return fribidi_get_bidi_type(codePointAt(text, at));
}

// A letter with a direction of its own (left or right to left).
bool isStrongLetter(FriBidiCharType type)
{
    return FRIBIDI_IS_STRONG(type) && FRIBIDI_IS_LETTER(type);
}

PangoDirection directionOf(FriBidiCharType type)
{
    return FRIBIDI_IS_RTL(type) ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
}

// Whether the text holds a character that orders or embeds right to left:
// only then may a piece of it order its runs differently from the whole.
bool hasRightToLeft(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        FriBidiCharType type = bidiTypeAt(text, at);
        if (FRIBIDI_IS_RTL(type) || FRIBIDI_IS_ARABIC(type))
            return true;
        at = nextCodePoint(text, at);
    }
    return false;
}

// How many bytes the two texts share from their starts. A text being typed
// is compared with the last one at every change: memcmp takes whole blocks
// where a loop would take each byte.
size_t commonPrefix(std::string_view a, std::string_view b)
{
    size_t most = std::min(a.size(), b.size());
    size_t at = 0;
    for (size_t block : { size_t(4096), size_t(64) }) {
        while (most - at >= block && std::memcmp(a.data() + at, b.data() + at, block) == 0)
            at += block;
    }
    while (at < most && a[at] == b[at])
        ++at;
    return at;
}

// Embeddings, overrides and isolates: the order of what follows one
// depends on how far before it the text was cut.
// The first embedding, override or isolate in [from, to), or noPosition.
// They are U+202A to U+202E and U+2066 to U+2069: found by their first
// byte at the speed of memchr, since a long text is searched at every
// layout.
size_t findExplicitBidi(std::string_view text, size_t from, size_t to)
{
    const char* data = text.data();
    for (size_t at = from; at < to;) {
        const void* found = std::memchr(data + at, 0xE2, to - at);
        if (!found)
            break;
        at = static_cast<size_t>(static_cast<const char*>(found) - data);
        if (at + 2 < text.size()) {
            auto second = static_cast<unsigned char>(data[at + 1]);
            auto third = static_cast<unsigned char>(data[at + 2]);
            if ((second == 0x80 && third >= 0xAA && third <= 0xAE) || (second == 0x81 && third >= 0xA6 && third <= 0xA9))
                return at;
        }
        ++at;
    }
    return noPosition;
}

bool hasExplicitBidi(std::string_view text)
{
    return findExplicitBidi(text, 0, text.size()) != noPosition;
}

// The direction of the text's first strong character, as Pango finds a
// paragraph's; neutral without one.
PangoDirection firstStrongDirection(std::string_view text)
{
    for (size_t at = 0; at < text.size(); at = nextCodePoint(text, at)) {
        FriBidiCharType type = bidiTypeAt(text, at);
        if (FRIBIDI_IS_STRONG(type))
            return directionOf(type);
    }
    return PANGO_DIRECTION_NEUTRAL;
}

// That, else the one a context gives a text without any.
PangoDirection directionOfText(std::string_view text)
{
    PangoDirection direction = firstStrongDirection(text);
    return direction == PANGO_DIRECTION_NEUTRAL ? PANGO_DIRECTION_LTR : direction;
}

bool isPrepend(gunichar c)
{
    return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891 || c == 0x08E2 || c == 0x0D4E || c == 0x110BD
        || c == 0x110CD || c == 0x111C2 || c == 0x111C3 || c == 0x1193F || c == 0x11941 || c == 0x11A3A || (c >= 0x11A84 && c <= 0x11A89) || c == 0x11D46;
}

// Whether a grapheme cluster surely starts at `at`: the character there
// neither extends nor joins the one before (a mark, a joiner, an emoji
// modifier, a regional indicator, a Hangul jamo), which is not one that
// prepends itself to it. Some boundaries answer false; no other position
// answers true.
bool startsCluster(std::string_view text, size_t at)
{
    if (at == 0 || at >= text.size())
        return true;
    gunichar c = codePointAt(text, at);
    gunichar before = codePointAt(text, previousCodePoint(text, at));
    if (before == 0x200D || isPrepend(before) || (before == '\r' && c == '\n'))
        return false;
    switch (g_unichar_type(c)) {
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_FORMAT:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_UNASSIGNED:
        return false;
    default:
        break;
    }
    bool hangul = (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF);
    bool regionalIndicator = c >= 0x1F1E6 && c <= 0x1F1FF;
    bool emojiModifier = c >= 0x1F3FB && c <= 0x1F3FF;
    bool tag = c >= 0xE0000 && c <= 0xE0FFF;
    return !hangul && !regionalIndicator && !emojiModifier && !tag && c != 0x0E33 && c != 0x0EB3;
}

// The paragraphs of a text as Pango finds them, each with the direction
// Pango gives it when it lays the whole text out: that of its first strong
// character; without one, its predecessor's, and the first one's is that of
// the text's first strong character. Found front to back, as asked for.
class Paragraphs {
public:
    struct Paragraph {
        size_t start { 0 };
        // Its delimiter, and the next paragraph's start.
        size_t end { 0 };
        size_t next { 0 };
        size_t firstStrong { noPosition };
        size_t firstExplicit { noPosition };
        PangoDirection direction { PANGO_DIRECTION_LTR };
    };

    explicit Paragraphs(std::string_view text)
        : m_text(text)
    {
    }

    // The paragraph that `at` lies in, its delimiter included.
    Paragraph containing(size_t at)
    {
        while (m_list.empty() || (m_list.back().next <= at && m_list.back().end < m_text.size()))
            addNext();
        auto found = std::upper_bound(m_list.begin(), m_list.end(), at, [](size_t position, const Paragraph& p) { return position < p.start; });
        return *(found - 1);
    }

    // Where the last strong character before `at` in its paragraph is, if
    // any. Asked mostly front to back, it reads each character about once.
    size_t lastStrongBefore(size_t at)
    {
        Paragraph p = containing(at);
        if (m_scanStart != p.start) {
            m_scanStart = p.start;
            m_scanned = p.start;
            m_lastStrong = noPosition;
        }
        if (at < m_scanned) {
            if (m_lastStrong != noPosition && m_lastStrong < at)
                return m_lastStrong;
            for (size_t back = at; back > p.start;) {
                back = previousCodePoint(m_text, back);
                if (FRIBIDI_IS_STRONG(bidiTypeAt(m_text, back)))
                    return back;
            }
            return noPosition;
        }
        for (; m_scanned < at; m_scanned = nextCodePoint(m_text, m_scanned)) {
            if (FRIBIDI_IS_STRONG(bidiTypeAt(m_text, m_scanned)))
                m_lastStrong = m_scanned;
        }
        return m_lastStrong;
    }

    // How far into the text the paragraph's direction reaches: to its first
    // strong character; without one, to its end and to the text's first
    // strong character, from which a text of such paragraphs takes it.
    size_t directionDependsUpTo(const Paragraph& p)
    {
        if (p.firstStrong != noPosition)
            return p.firstStrong + 1;
        size_t first = textFirstStrong();
        return std::max(p.end + 1, first == noPosition ? m_text.size() : first + 1);
    }

private:
    size_t textFirstStrong()
    {
        if (!m_textFirstStrong) {
            m_textFirstStrong = noPosition;
            for (size_t at = 0; at < m_text.size(); at = nextCodePoint(m_text, at)) {
                if (FRIBIDI_IS_STRONG(bidiTypeAt(m_text, at))) {
                    m_textFirstStrong = at;
                    break;
                }
            }
        }
        return *m_textFirstStrong;
    }

    void addNext()
    {
        Paragraph p;
        p.start = m_list.empty() ? 0 : m_list.back().next;
        int delimiter = 0;
        int next = 0;
        pango_find_paragraph_boundary(m_text.data() + p.start, static_cast<int>(m_text.size() - p.start), &delimiter, &next);
        p.end = p.start + static_cast<size_t>(delimiter);
        p.next = p.start + static_cast<size_t>(next);
        p.firstExplicit = findExplicitBidi(m_text, p.start, p.end);
        for (size_t at = p.start; at < p.end; at = nextCodePoint(m_text, at)) {
            // Nothing below 'A' is strong.
            if (static_cast<unsigned char>(m_text[at]) < 0x41)
                continue;
            FriBidiCharType type = bidiTypeAt(m_text, at);
            if (FRIBIDI_IS_STRONG(type)) {
                p.firstStrong = at;
                p.direction = directionOf(type);
                break;
            }
        }
        if (p.firstStrong == noPosition) {
            size_t first = textFirstStrong();
            p.direction = !m_list.empty() ? m_list.back().direction
                : first == noPosition     ? PANGO_DIRECTION_LTR
                                          : directionOf(bidiTypeAt(m_text, first));
        }
        m_list.push_back(p);
    }

    std::string_view m_text;
    std::vector<Paragraph> m_list;
    std::optional<size_t> m_textFirstStrong;
    size_t m_scanStart { noPosition };
    size_t m_scanned { 0 };
    size_t m_lastStrong { noPosition };
};

// Whether the character at `at` takes a form joined to the one before it
// (Arabic, Syriac, N'Ko, Mongolian): Pango shapes a line with the text
// before it as context, and a piece that starts there has none.
bool joinsPrevious(std::string_view text, size_t at)
{
    if (!FRIBIDI_JOINS_RIGHT(fribidi_get_joining_type(codePointAt(text, at))))
        return false;
    for (size_t before = at; before > 0;) {
        before = previousCodePoint(text, before);
        FriBidiJoiningType type = fribidi_get_joining_type(codePointAt(text, before));
        if (!FRIBIDI_IS_JOIN_SKIPPED(type))
            return FRIBIDI_JOINS_LEFT(type);
    }
    return false;
}

// Whether the order of the text from `at` on does not depend on what comes
// before it, laid out as a paragraph of the direction its own paragraph
// has: it starts a paragraph, or, with no embedding begun before it in its
// paragraph, a strong letter starts it, or a number that the strong text
// before it leaves a number of its own kind, as the paragraph's start would.
bool startsIndependently(Paragraphs& paragraphs, std::string_view text, size_t at)
{
    Paragraphs::Paragraph p = paragraphs.containing(at);
    if (at == p.start)
        return true;
    if (p.firstExplicit < at)
        return false;
    FriBidiCharType type = bidiTypeAt(text, at);
    if (isStrongLetter(type) || type == FRIBIDI_TYPE_AN)
        return true;
    if (type != FRIBIDI_TYPE_EN)
        return false;
    size_t strong = paragraphs.lastStrongBefore(at);
    if (strong == noPosition)
        return true;
    FriBidiCharType before = bidiTypeAt(text, strong);
    return p.direction == PANGO_DIRECTION_RTL ? before == FRIBIDI_TYPE_RTL : before == FRIBIDI_TYPE_LTR;
}

PangoEllipsizeMode ellipsizeMode(const UITextStyle& style)
{
    switch (style.lineBreakMode) {
    case NSLineBreakByTruncatingHead: return PANGO_ELLIPSIZE_START;
    case NSLineBreakByTruncatingTail: return PANGO_ELLIPSIZE_END;
    case NSLineBreakByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

Ref<UIFont> fontOf(const UITextStyle& style)
{
    return style.font ? style.font : UIFont::systemFontOfSize(UIFont::labelFontSize());
}

// A single line clipped at the side: it never wraps.
bool isOneLine(const UITextStyle& style, CGSize box)
{
    return !bounded(box.width) || (style.numberOfLines == 1 && style.lineBreakMode == NSLineBreakByClipping);
}

// Wraps within the box's width unless `wraps` is false. A piece of a
// paragraph given its direction (`direction` not neutral) is aligned as
// Pango aligns that paragraph when it finds its direction itself: right to
// left, left and right trade places.
Layout makeLayout(PangoContext* context, std::string_view text, const UITextStyle& style, CGSize box, bool wraps,
    PangoDirection direction = PANGO_DIRECTION_NEUTRAL)
{
    Layout layout(pango_layout_new(context));
    pango_layout_set_font_description(layout.get(), fontOf(style)->pangoDescription());
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if (style.alignment == NSTextAlignmentCenter)
        alignment = PANGO_ALIGN_CENTER;
    else if (style.alignment == NSTextAlignmentRight)
        alignment = PANGO_ALIGN_RIGHT;
    if (direction != PANGO_DIRECTION_NEUTRAL) {
        pango_layout_set_auto_dir(layout.get(), false);
        if (direction == PANGO_DIRECTION_RTL && alignment != PANGO_ALIGN_CENTER)
            alignment = alignment == PANGO_ALIGN_LEFT ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    }
    pango_layout_set_alignment(layout.get(), alignment);
    pango_layout_set_justify(layout.get(), style.alignment == NSTextAlignmentJustified);
    if (!wraps)
        return layout;

    pango_layout_set_width(layout.get(), static_cast<int>(box.width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), style.lineBreakMode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = ellipsizeMode(style);
    pango_layout_set_ellipsize(layout.get(), ellipsize);
    if (style.numberOfLines > 0)
        pango_layout_set_height(layout.get(), -static_cast<int>(std::min<NSInteger>(style.numberOfLines, 10000)));
    else if (bounded(box.height) && ellipsize != PANGO_ELLIPSIZE_NONE)
        pango_layout_set_height(layout.get(), static_cast<int>(box.height * PANGO_SCALE));
    return layout;
}

// The first or last `bytes` of the text, cut between characters.
std::string_view startOf(std::string_view text, size_t bytes)
{
    if (bytes >= text.size())
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xc0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

std::string_view endOf(std::string_view text, size_t bytes)
{
    if (bytes >= text.size())
        return text;
    size_t start = text.size() - bytes;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80)
        ++start;
    return text.substr(start);
}

// The vertical extent of one unwrapped line, in Pango units from its
// baseline (`top` negative).
struct LineBox {
    int top { 0 };
    int bottom { 0 };
};

// The box of the whole text laid out as one line, found without shaping it:
// Pango unites the boxes of the line's runs, and a run's box is its font's
// (a run of hex boxes alone, for characters no font has, is lower).
LineBox lineBoxOf(PangoContext* context, std::string_view text, const UITextStyle& style, PangoDirection direction)
{
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(fontOf(style)->pangoDescription()));
    GList* items = pango_itemize_with_base_dir(context, direction, text.data(), 0, static_cast<int>(text.size()), attributes, nullptr);
    pango_attr_list_unref(attributes);

    struct Known {
        PangoFont* font;
        bool covered;
        PangoRectangle logical;
    };
    std::vector<Known> known;
    LineBox box;
    bool first = true;
    PangoGlyphString* glyphs = pango_glyph_string_new();
    for (GList* link = items; link; link = link->next) {
        auto* item = static_cast<PangoItem*>(link->data);
        PangoFont* itemFont = item->analysis.font;
        if (!itemFont || item->length <= 0)
            continue;
        std::string_view run = text.substr(static_cast<size_t>(item->offset), static_cast<size_t>(item->length));
        size_t sample = 0;
        bool covered = false;
        for (size_t at = 0; at < run.size() && !covered; at = nextCodePoint(run, at)) {
            covered = pango_font_has_char(itemFont, codePointAt(run, at));
            if (covered)
                sample = at;
        }
        auto same = std::find_if(known.begin(), known.end(), [&](const Known& k) { return k.font == itemFont && k.covered == covered; });
        if (same == known.end()) {
            size_t length = nextCodePoint(run, sample) - sample;
            pango_shape(run.data() + sample, static_cast<int>(length), &item->analysis, glyphs);
            PangoRectangle logical;
            pango_glyph_string_extents(glyphs, itemFont, nullptr, &logical);
            same = known.insert(known.end(), { itemFont, covered, logical });
        }
        box.top = first ? same->logical.y : std::min(box.top, same->logical.y);
        box.bottom = first ? same->logical.y + same->logical.height : std::max(box.bottom, same->logical.y + same->logical.height);
        first = false;
    }
    pango_glyph_string_free(glyphs);
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    return box;
}

// One unwrapped line, or of a long line the piece that shows in `width`:
// its start, or its end when `fromEnd`. `logical` is the whole line's, and
// the layout's top goes `x` from the left of the width, as the alignment
// asks, and `y` below the line's top, so that its baseline is the line's.
struct OneLine {
    Layout layout;
    PangoRectangle logical {};
    CGFloat x { 0 };
    CGFloat y { 0 };
};

// Where a piece of a long line that shows its start may end, at `bytes` or
// after: between grapheme clusters, and in a text with right-to-left runs
// after a strong letter of the line's direction, so that the piece orders
// and places what shows as the whole line does.
size_t lineStartPieceEnd(std::string_view text, size_t bytes, bool bidi, PangoDirection direction)
{
    size_t end = startOf(text, bytes).size();
    for (; end < text.size(); end = nextCodePoint(text, end)) {
        if (!startsCluster(text, end))
            continue;
        if (!bidi)
            return end;
        FriBidiCharType before = bidiTypeAt(text, previousCodePoint(text, end));
        if (isStrongLetter(before) && directionOf(before) == direction)
            return end;
    }
    return text.size();
}

// Where a piece of a long line that shows its end may start, `bytes` from
// the end or before: between clusters, in a text with right-to-left runs at
// a strong letter of the line's direction, and, when it holds a tab, right
// after a tab, so that its tab stops fall where the line's do.
size_t lineEndPieceStart(std::string_view text, size_t bytes, bool bidi, PangoDirection direction)
{
    auto fits = [&](size_t at) {
        if (at == 0)
            return true;
        FriBidiCharType type = bidiTypeAt(text, at);
        return startsCluster(text, at) && (!bidi || (isStrongLetter(type) && directionOf(type) == direction));
    };
    size_t start = text.size() - endOf(text, bytes).size();
    while (!fits(start))
        start = previousCodePoint(text, start);
    if (text.find('\t', start) == noPosition)
        return start;
    size_t tab = start;
    do
        tab = tab == 0 ? noPosition : text.rfind('\t', tab - 1);
    while (tab != noPosition && !fits(tab + 1));
    return tab == noPosition ? 0 : tab + 1;
}

OneLine layOutOneLine(PangoContext* context, std::string_view text, const UITextStyle& style, CGFloat width, bool fromEnd)
{
    auto layOut = [&](std::string_view piece) {
        OneLine line { makeLayout(context, piece, style, CGSizeZero, false) };
        pango_layout_get_extents(line.layout.get(), nullptr, &line.logical);
        return line;
    };
    OneLine line;
    bool whole = !bounded(width) || text.size() <= wholeTextBytes;
    bool bidi = !whole && hasRightToLeft(text);
    // The order of an embedding depends on where it started: such a line goes whole.
    if (bidi && hasExplicitBidi(text))
        whole = true;
    if (whole) {
        line = layOut(text);
    } else {
        PangoDirection direction = bidi ? directionOfText(text) : PANGO_DIRECTION_LTR;
        bool showsEnd = fromEnd && direction == PANGO_DIRECTION_LTR;
        std::string_view piece;
        for (size_t bytes = firstPieceBytes;; bytes *= 2) {
            piece = showsEnd ? text.substr(lineEndPieceStart(text, bytes, bidi, direction)) : text.substr(0, lineStartPieceEnd(text, bytes, bidi, direction));
            line = layOut(piece);
            // A line's height past the width keeps the cut, and whatever it
            // changes in shaping, out of sight.
            if (piece.size() == text.size() || points(line.logical.width) >= width + points(line.logical.height))
                break;
        }
        if (piece.size() < text.size()) {
            // The rest of the line may hold a taller font.
            LineBox box = lineBoxOf(context, text, style, direction);
            line.y = points(-box.top - pango_layout_get_baseline(line.layout.get()));
            line.logical.y = 0;
            line.logical.height = box.bottom - box.top;
        }
    }
    if (!bounded(width))
        return line;

    // Placed as Pango aligns a line within a width, to the same unit.
    bool rtl = pango_layout_get_line_readonly(line.layout.get(), 0)->resolved_dir == PANGO_DIRECTION_RTL;
    int widthUnits = static_cast<int>(width * PANGO_SCALE);
    int spare = widthUnits - line.logical.width;
    int offset = 0;
    if (spare < 0) {
        offset = fromEnd || rtl ? spare : 0;
    } else if (style.alignment == NSTextAlignmentCenter) {
        offset = spare / 2;
        if (((widthUnits | line.logical.width) & (PANGO_SCALE - 1)) == 0)
            offset = PANGO_UNITS_ROUND(offset);
    } else if ((style.alignment == NSTextAlignmentRight) != rtl) {
        offset = spare;
    }
    line.x = points(offset - line.logical.x);
    return line;
}

// Of a long text that a one-line style truncates within `width`, what
// Pango truncates into the same line: the start that shows (the end, or
// both, as the style keeps), each part wider than the width by a line's
// height and cut where it orders and shapes as within the whole; or the
// whole text. The parts of a line truncated in its middle go together: the
// ellipsis takes the place of where they meet.
std::string truncatedLine(PangoContext* context, std::string_view text, const UITextStyle& style, CGFloat width)
{
    bool bidi = hasRightToLeft(text);
    if (bidi && hasExplicitBidi(text))
        return std::string(text);
    PangoDirection direction = bidi ? directionOfText(text) : PANGO_DIRECTION_LTR;
    auto wideEnough = [&](std::string_view piece) {
        Layout layout = makeLayout(context, piece, style, CGSizeZero, false);
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        return points(logical.width) >= width + points(logical.height);
    };
    PangoEllipsizeMode mode = ellipsizeMode(style);
    size_t start = text.size();
    size_t end = 0;
    if (mode != PANGO_ELLIPSIZE_START) {
        for (size_t bytes = firstPieceBytes; end < text.size(); bytes *= 2) {
            end = lineStartPieceEnd(text, bytes, bidi, direction);
            if (wideEnough(text.substr(0, end)))
                break;
        }
    }
    if (mode != PANGO_ELLIPSIZE_END) {
        for (size_t bytes = firstPieceBytes; start > 0; bytes *= 2) {
            start = lineEndPieceStart(text, bytes, bidi, direction);
            if (wideEnough(text.substr(start)))
                break;
        }
    }
    if (start <= end)
        return std::string(text);
    std::string line(text.substr(0, end));
    line += text.substr(start);
    return line;
}

// How the piece of a long wrapped text that starts at a line's start is
// laid out: in the usual context, its paragraphs finding their directions
// as in the whole text; or, when its first paragraph would not find the
// same direction from where the piece starts, that paragraph alone (up to
// `limit`, the rest going on at `next`) with its direction given.
struct PieceMode {
    PangoDirection direction { PANGO_DIRECTION_NEUTRAL };
    size_t limit { 0 };
    size_t next { 0 };
    // How far into the text the choice reaches for.
    size_t dependsUpTo { 0 };
};

PieceMode pieceMode(Paragraphs& paragraphs, std::string_view text, size_t start, size_t bytes)
{
    Paragraphs::Paragraph p = paragraphs.containing(start);
    PangoDirection found = PANGO_DIRECTION_NEUTRAL;
    if (start != p.start)
        found = directionOf(bidiTypeAt(text, start));
    else if (p.firstStrong != noPosition)
        found = p.direction;
    else
        found = firstStrongDirection(startOf(text.substr(start), bytes));
    size_t dependsUpTo = paragraphs.directionDependsUpTo(p);
    if (found == p.direction)
        return { PANGO_DIRECTION_NEUTRAL, text.size(), text.size(), dependsUpTo };
    // A last paragraph keeps its delimiter, and so the empty line after it.
    size_t limit = p.next == text.size() ? text.size() : p.end;
    return { p.direction, limit, p.next, std::max(dependsUpTo, limit) };
}

bool isPieceWise(std::string_view text, const UITextStyle& style)
{
    return text.size() > wholeTextBytes && ellipsizeMode(style) == PANGO_ELLIPSIZE_NONE;
}

CGSize pixelSize(PangoRectangle logical, CGSize box)
{
    pango_extents_to_pixels(&logical, nullptr);
    CGFloat width = std::ceil(static_cast<CGFloat>(logical.width));
    CGFloat height = std::ceil(static_cast<CGFloat>(logical.height));
    if (bounded(box.width))
        width = std::min(width, std::ceil(box.width));
    if (bounded(box.height))
        height = std::min(height, std::ceil(box.height));
    return { width, height };
}

// The logical rectangle, in Pango units, of the lines laid out so far.
struct LinesExtent {
    PangoRectangle all {};
    int64_t right { 0 };
    int64_t bottom { 0 };
    bool any { false };

    void add(const PangoRectangle& line, int64_t top)
    {
        if (!any || line.x < all.x)
            all.x = line.x;
        right = any ? std::max<int64_t>(right, line.x + line.width) : line.x + line.width;
        bottom = std::max<int64_t>(bottom, top + line.height);
        any = true;
    }

    PangoRectangle rectangle() const
    {
        constexpr int64_t most = std::numeric_limits<int>::max();
        PangoRectangle clamped = all;
        clamped.y = 0;
        clamped.width = static_cast<int>(std::min(right - all.x, most));
        clamped.height = static_cast<int>(std::min(bottom, most));
        return clamped;
    }
};

// The part of a box that shows, from its top.
struct Band {
    CGFloat top { -std::numeric_limits<CGFloat>::infinity() };
    CGFloat bottom { std::numeric_limits<CGFloat>::infinity() };
};

// Where the lines of the last long wrapped text laid out with a cache went,
// as points to start over from: the lines before `start` were laid out from
// the text up to `dependsUpTo`, end at `top` and take `extent`.
struct PieceResume {
    size_t start { 0 };
    int64_t top { 0 };
    size_t dependsUpTo { 0 };
    LinesExtent extent;
};

// What a cache remembers of the text laid out in one kind of context.
struct PieceCache {
    std::string text;
    PangoFontDescription* font { nullptr };
    NSTextAlignment alignment { NSTextAlignmentNatural };
    NSLineBreakMode lineBreakMode { NSLineBreakByWordWrapping };
    CGFloat width { 0 };
    bool bidi { false };
    // In the order of their starts; the first starts the text.
    std::vector<PieceResume> resumes;

    PieceCache() = default;
    PieceCache(const PieceCache&) = delete;
    PieceCache& operator=(const PieceCache&) = delete;
    ~PieceCache()
    {
        if (font)
            pango_font_description_free(font);
    }

    // Keeps what still holds for `text` laid out in `style` within `width`
    // and takes the text as the one laid out.
    void update(std::string_view newText, const PangoFontDescription* newFont, const UITextStyle& style, CGFloat newWidth, bool newBidi)
    {
        bool same = font && pango_font_description_equal(font, newFont) && alignment == style.alignment && lineBreakMode == style.lineBreakMode
            && width == newWidth && bidi == newBidi;
        size_t common = 0;
        if (same) {
            common = commonPrefix(text, newText);
            if (text.size() == newText.size() && common == text.size())
                common = noPosition;
        } else {
            if (font)
                pango_font_description_free(font);
            font = pango_font_description_copy(newFont);
            alignment = style.alignment;
            lineBreakMode = style.lineBreakMode;
            width = newWidth;
            bidi = newBidi;
        }
        // Points found by passes that cut the text differently need not
        // depend on it in the order of their starts.
        std::erase_if(resumes, [&](const PieceResume& r) { return r.dependsUpTo > common; });
        if (resumes.empty())
            resumes.push_back({});
        text.assign(newText);
    }

    // The latest point to start over from whose lines end at or above `top`.
    const PieceResume& resumeAbove(int64_t top) const
    {
        auto after = std::upper_bound(resumes.begin(), resumes.end(), top, [](int64_t limit, const PieceResume& r) { return limit < r.top; });
        return after == resumes.begin() ? resumes.front() : *(after - 1);
    }

    void add(const PieceResume& resume)
    {
        auto at = std::lower_bound(resumes.begin(), resumes.end(), resume.start, [](const PieceResume& r, size_t start) { return r.start < start; });
        if (at == resumes.end() || at->start != resume.start)
            resumes.insert(at, resume);
    }
};

}

// Measuring and drawing at another scale may place glyphs a unit apart, so
// each context's transformation keeps its own.
struct UITextLayoutCache::State {
    struct Slot {
        std::array<double, 4> transformation;
        PieceCache pieces;
    };
    std::vector<std::unique_ptr<Slot>> slots;

    PieceCache& forContext(PangoContext* context)
    {
        const PangoMatrix* matrix = pango_context_get_matrix(context);
        std::array<double, 4> transformation = matrix ? std::array<double, 4> { matrix->xx, matrix->xy, matrix->yx, matrix->yy } : std::array<double, 4> { 1, 0, 0, 1 };
        for (auto& slot : slots) {
            if (slot->transformation == transformation)
                return slot->pieces;
        }
        if (slots.size() == 3)
            slots.erase(slots.begin());
        slots.push_back(std::make_unique<Slot>());
        slots.back()->transformation = transformation;
        return slots.back()->pieces;
    }
};

UITextLayoutCache::UITextLayoutCache()
    : m_state(std::make_unique<State>())
{
}

UITextLayoutCache::~UITextLayoutCache() = default;

namespace {

// Calls `visit(iter, top)` for each line of a long wrapped text in
// order, `top` being the line's top in the whole text's Pango units, until
// it answers false. Each piece is laid out from a line's start; its last two
// lines, which the cut may have changed, start the next piece over. The
// next piece starts at a line whose order and shapes do not depend on the
// text before it; in a text with right-to-left runs that may be an earlier
// line. The lines kept before it cannot depend on the cut either: a run of
// text whose order depends on what follows it (neutrals, separators)
// starts no piece, so one that reaches the cut leaves no line to keep
// after its start.
template<typename Visit>
LinesExtent forEachWrappedLine(TextContexts& contexts, std::string_view text, const UITextStyle& style, CGSize box, UITextLayoutCache::State* cached,
    int64_t from, Visit visit)
{
    std::optional<Paragraphs> paragraphs;
    if (hasRightToLeft(text))
        paragraphs.emplace(text);
    PieceCache* cache = cached ? &cached->forContext(contexts.automatic()) : nullptr;
    PieceResume resume;
    if (cache) {
        cache->update(text, fontOf(style)->pangoDescription(), style, box.width, paragraphs.has_value());
        resume = cache->resumeAbove(from);
    }
    size_t start = resume.start;
    int64_t top = resume.top;
    size_t dependsUpTo = resume.dependsUpTo;
    LinesExtent extent = resume.extent;
    size_t bytes = firstPieceBytes;
    // Whether the piece's first character joins the one before it: a
    // joiner before it then gives it the form it has in the whole text.
    bool joined = joinsPrevious(text, start);
    std::string joinedPiece;
    std::vector<std::pair<size_t, int>> lines;
    while (start < text.size()) {
        PieceMode mode = paragraphs ? pieceMode(*paragraphs, text, start, bytes) : PieceMode { PANGO_DIRECTION_NEUTRAL, text.size(), text.size(), 0 };
        size_t end = start + startOf(text.substr(start, mode.limit - start), bytes).size();
        bool last = end == mode.limit;
        std::string_view piece = text.substr(start, end - start);
        size_t lead = 0;
        if (joined) {
            joinedPiece = "\u200D";
            lead = joinedPiece.size();
            joinedPiece += piece;
            piece = joinedPiece;
        }
        PangoContext* context = mode.direction == PANGO_DIRECTION_NEUTRAL ? contexts.automatic() : contexts.directed(mode.direction);
        Layout layout = makeLayout(context, piece, style, box, true, mode.direction);
        std::unique_ptr<PangoLayoutIter, void (*)(PangoLayoutIter*)> iter(pango_layout_get_iter(layout.get()), pango_layout_iter_free);
        lines.clear();
        do {
            int y0 = 0;
            pango_layout_iter_get_line_yrange(iter.get(), &y0, nullptr);
            size_t lineStart = static_cast<size_t>(pango_layout_iter_get_line_readonly(iter.get())->start_index);
            lines.emplace_back(start + std::max(lineStart, lead) - lead, y0);
        } while (pango_layout_iter_next_line(iter.get()));
        int count = static_cast<int>(lines.size());
        int keep = count;
        if (!last) {
            // The latest line that may start a piece; one whose first
            // character joins the one before only when the text gives no
            // other within a few pieces' length.
            auto startsPiece = [&](int index, bool joining) {
                size_t at = lines[static_cast<size_t>(index)].first;
                return (!paragraphs || startsIndependently(*paragraphs, text, at)) && (joining || !joinsPrevious(text, at));
            };
            keep = count - 2;
            while (keep >= 1 && !startsPiece(keep, false))
                --keep;
            if (keep < 1 && bytes >= joinedPieceBytes) {
                keep = count - 2;
                while (keep >= 1 && !startsPiece(keep, true))
                    --keep;
            }
            if (keep < 1) {
                bytes *= 2;
                continue;
            }
        }
        iter.reset(pango_layout_get_iter(layout.get()));
        bool going = true;
        for (int index = 0; index < keep && going; ++index, pango_layout_iter_next_line(iter.get())) {
            int64_t lineTop = top + lines[static_cast<size_t>(index)].second;
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
            extent.add(logical, lineTop);
            going = visit(iter.get(), lineTop);
        }
        if (!going)
            break;
        dependsUpTo = std::max({ dependsUpTo, end, mode.dependsUpTo });
        if (!last) {
            top += lines[static_cast<size_t>(keep)].second;
            start = lines[static_cast<size_t>(keep)].first;
        } else {
            PangoRectangle logical;
            pango_layout_get_extents(layout.get(), nullptr, &logical);
            top += logical.height;
            start = mode.next;
        }
        joined = joinsPrevious(text, start);
        if (cache && start < text.size())
            cache->add({ start, top, dependsUpTo, extent });
    }
    return extent;
}

// The size of a text in a box, drawing through `draw` a whole layout or a
// line of one (given the layout or the line, and where its origin goes in
// points from the box's origin: a layout's top left, a line's start on its
// baseline). A long wrapped text draws only the lines in `shown` and is
// laid out no further than them; with a cache, it starts over from the
// latest point above them that still holds for the text.
template<typename Draw>
CGSize layOut(TextContexts& contexts, std::string_view text, const UITextStyle& style, CGSize box, bool fromEnd, Band shown, UITextLayoutCache* cache,
    Draw draw)
{
    if (isOneLine(style, box)) {
        OneLine line = layOutOneLine(contexts.automatic(), text, style, box.width, fromEnd);
        draw(line.layout.get(), nullptr, line.x, line.y);
        return pixelSize(line.logical, box);
    }
    if (!isPieceWise(text, style)) {
        // A long line truncated: Pango ellipsizes the part that shows.
        std::string truncated;
        if (style.numberOfLines == 1 && bounded(box.width) && text.size() > wholeTextBytes) {
            truncated = truncatedLine(contexts.automatic(), text, style, box.width);
            text = truncated;
        }
        Layout layout = makeLayout(contexts.automatic(), text, style, box, true);
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        draw(layout.get(), nullptr, 0.0, 0.0);
        return pixelSize(logical, box);
    }
    // Lines above what shows need not be laid out again; when all shows,
    // none that a cache holds.
    int64_t from = std::isfinite(shown.top) ? static_cast<int64_t>(std::max<CGFloat>(0, shown.top) * PANGO_SCALE) : std::numeric_limits<int64_t>::max();
    LinesExtent extent = forEachWrappedLine(contexts, text, style, box, cache ? cache->m_state.get() : nullptr, from, [&](PangoLayoutIter* iter, int64_t top) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        CGFloat lineTop = static_cast<CGFloat>(top) / PANGO_SCALE;
        if (lineTop >= shown.bottom)
            return false;
        if (lineTop + points(logical.height) > shown.top) {
            int y0 = 0;
            pango_layout_iter_get_line_yrange(iter, &y0, nullptr);
            CGFloat baseline = lineTop + points(pango_layout_iter_get_baseline(iter) - y0);
            draw(nullptr, pango_layout_iter_get_line_readonly(iter), points(logical.x), baseline);
        }
        return true;
    });
    return pixelSize(extent.rectangle(), box);
}

}

CGSize UITextSize(std::string_view text, const UITextStyle& style, CGSize constraint, UITextLayoutCache* cache)
{
    TextContexts contexts = measuringContexts();
    std::string prepared = preparedText(text, style);
    return layOut(contexts, prepared, style, constraint, style.showsLineEnd, Band {}, cache, [](PangoLayout*, PangoLayoutLine*, CGFloat, CGFloat) { });
}

CGSize UITextDrawInRect(std::string_view text, CGRect rect, const UITextStyle& style, CGContext* context, UITextLayoutCache* cache)
{
    if (!context)
        context = UIGraphicsGetCurrentContext();
    rect = CGRectStandardize(rect);
    if (!context || !context->cairo() || text.empty())
        return CGSizeZero;
    cairo_t* cr = context->cairo();
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    CGContextSaveGState(context);
    if (bounded(rect.size.height) || bounded(rect.size.width)) {
        // An unbounded side reaches as far as the clip does (further would
        // pass what Cairo's fixed point holds, and clip everything away).
        CGFloat w = bounded(rect.size.width) ? rect.size.width : std::max(0.0, clipRight - rect.origin.x);
        CGFloat h = bounded(rect.size.height) ? rect.size.height : std::max(0.0, clipBottom - rect.origin.y);
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, w, h);
        cairo_clip(cr);
    }
    Ref<CGColor> color = style.color ? style.color : CGColor::createGray(0, 1);
    context->setSourceColor(color.get());

    TextContexts contexts = drawingContexts(cr);
    std::string prepared = preparedText(text, style);
    Band shown { clipTop - rect.origin.y, clipBottom - rect.origin.y };
    if (bounded(rect.size.height))
        shown.bottom = std::min(shown.bottom, rect.size.height);
    CGSize size = layOut(contexts, prepared, style, rect.size, style.showsLineEnd, shown, cache,
        [&](PangoLayout* layout, PangoLayoutLine* line, CGFloat x, CGFloat y) {
            cairo_new_path(cr);
            cairo_move_to(cr, rect.origin.x + x, rect.origin.y + y);
            if (layout)
                pango_cairo_show_layout(cr, layout);
            else
                pango_cairo_show_layout_line(cr, line);
        });
    CGContextRestoreGState(context);
    return size;
}

CGSize UITextDrawAtPoint(std::string_view text, CGPoint point, const UITextStyle& style, CGContext* context)
{
    UITextStyle line = style;
    line.numberOfLines = 1;
    line.lineBreakMode = NSLineBreakByClipping;
    line.alignment = NSTextAlignmentLeft;
    constexpr CGFloat unbounded = std::numeric_limits<CGFloat>::infinity();
    return UITextDrawInRect(text, { point, { unbounded, unbounded } }, line, context);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its configuration and caches for the life of the process;
// the leak checker would report them at exit from any program that drew text.
// The web engine's script engine keeps per-process tables the same way (the
// one suppression list of a process lives here, as UIKit is in all of them).
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libwebkit2gtk-4.1.so\n";
}
#endif
