#pragma once

#include "CGColor.h"
#include "CGGeometry.h"
#include "NSString.h"
#include "UIFont.h"

#include <memory>
#include <string_view>

class CGContext;

enum NSTextAlignment : NSInteger {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
    NSTextAlignmentJustified = 3,
    NSTextAlignmentNatural = 4,
};

enum NSLineBreakMode : NSInteger {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping = 1,
    NSLineBreakByClipping = 2,
    NSLineBreakByTruncatingHead = 3,
    NSLineBreakByTruncatingTail = 4,
    NSLineBreakByTruncatingMiddle = 5,
};

// How a piece of text is laid out and drawn. A null font is the system font
// at its default size; a null colour is opaque black. The style holds its
// font and colour, so one made from a temporary (UIFont::systemFontOfSize(16))
// stays drawable for as long as the style lives.
struct UITextStyle {
    Ref<UIFont> font;
    Ref<CGColor> color {};
    NSTextAlignment alignment { NSTextAlignmentNatural };
    NSLineBreakMode lineBreakMode { NSLineBreakByWordWrapping };
    // 0: as many lines as the text needs (and the height allows). One line
    // clipped at the side never wraps; one line shows the breaks between
    // lines and paragraphs that its text holds as spaces.
    NSInteger numberOfLines { 0 };
    // One line wider than its rect shows its end rather than its start, as a
    // field scrolled to its caret does.
    bool showsLineEnd { false };
};

// Remembers where a long wrapped text went when it was last laid out with
// it, so that laying it out again, or a text that begins the same way (one
// being typed), lays out only from about where they differ, and drawing
// the part that shows lays out little above it. One per text that a view
// lays out again and again, in one style; used on one thread at a time.
class UITextLayoutCache {
public:
    UITextLayoutCache();
    ~UITextLayoutCache();
    UITextLayoutCache(const UITextLayoutCache&) = delete;
    UITextLayoutCache& operator=(const UITextLayoutCache&) = delete;

    struct State;
    std::unique_ptr<State> m_state;
};

// The size the text takes within `constraint` (a non-positive or infinite
// side is unbounded), rounded up to whole points. Text that is not valid
// UTF-8 has its bad bytes replaced.
CGSize UITextSize(std::string_view text, const UITextStyle& style, CGSize constraint, UITextLayoutCache* cache = nullptr);
// Lays the text out from the top of `rect`, wrapping and aligning within its
// width, cut at its bottom, and draws it into the context (null: the current
// one). Returns the size the text took. Drawing and measuring cost at most
// linear time in the text, whatever its script and shape, and give what
// laying the whole text out at once gives; a long text draws only what
// shows: of one line the part within the rect, of many lines those within
// the context's clip, and lays out no lines below them (the size is then
// theirs).
CGSize UITextDrawInRect(std::string_view text, CGRect rect, const UITextStyle& style, CGContext* context = nullptr, UITextLayoutCache* cache = nullptr);
// One line from `point` (its top left), unwrapped.
CGSize UITextDrawAtPoint(std::string_view text, CGPoint point, const UITextStyle& style, CGContext* context = nullptr);
