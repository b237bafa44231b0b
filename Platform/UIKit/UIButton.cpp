/*
 * Runs a button whose look depends on its control state. Values are kept per state in maps, and a
 * change to them or to the enabled, selected or highlighted flag ends in stateChanged, which
 * copies the current title, colours and shadow to the label, places it and asks for a redraw. The
 * label, a subview, shows the title; drawRect paints background, image, round glyph and press
 * shading. layoutTitle and imageRect share one side-by-side arrangement, so a change to one needs
 * a matching change to the other.
 */
#include "UIButton.h"

#include "ClassBuilder.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UIButton)

namespace {

Ref<UIColor> systemTint()
{
    return UIColor::colorWithRed(0, 0.478, 1, 1);
}

// The small round buttons have a fixed face and no title.
bool isRoundGlyphType(UIButtonType type)
{
    // Relies on the enum's order: the round types are the consecutive values 2 to 5.
    return type >= UIButtonTypeDetailDisclosure && type <= UIButtonTypeContactAdd;
}

}

UIButton::UIButton(CGRect frame)
    : UIControl(frame)
    , m_titleLabel(make<UILabel>())
{
    setOpaque(false);
    m_titleLabel->setFont(UIFont::systemFontOfSize(UIFont::buttonFontSize()).get());
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    addSubview(m_titleLabel.get());
    // Comes last because it ends in stateChanged, which measures the label with the font set
    // above.
    setButtonType(UIButtonTypeCustom);
}

Ref<UIButton> UIButton::buttonWithType(UIButtonType type)
{
    return buttonWithTypeOfClass(staticClass(), type);
}

Ref<UIButton> UIButton::buttonWithTypeOfClass(Class* cls, UIButtonType type)
{
    Ref<UIButton> button;
    // Another class is instantiated through the runtime so that the result is of that class; the
    // cast then leaves `button` null if the object is not a UIButton.
    if (cls && cls != staticClass()) {
        Ref<NSObject> instance = cls->createInstance();
        button = Ref<UIButton>(objc_cast<UIButton>(instance.get()));
    } else {
        button = make<UIButton>();
    }
    if (!button)
        return nullptr;
    // Runs once the instance exists, so it replaces title colours that a subclass set while being
    // created.
    button->setButtonType(type);
    if (isRoundGlyphType(type))
        button->setFrame(CGRectMake(0, 0, 22, 22));
    return button;
}

// Resets the title colours of all states to the type's defaults; titles, images and shadow colours
// stay. The map is written directly instead of through store, so that stateChanged runs once, when
// all the colours are in place.
void UIButton::setButtonType(UIButtonType type)
{
    m_buttonType = type;
    m_titleColors.clear();
    if (type == UIButtonTypeCustom) {
        m_tintColor = nullptr;
        m_titleColors[UIControlStateNormal] = UIColor::whiteColor();
    } else {
        m_tintColor = systemTint();
        m_titleColors[UIControlStateNormal] = m_tintColor;
        m_titleColors[UIControlStateHighlighted] = m_tintColor->colorWithAlphaComponent(0.2);
        m_titleColors[UIControlStateDisabled] = UIColor::colorWithWhite(0.5, 0.5);
    }
    stateChanged();
}

template<typename T>
T* UIButton::lookUp(const PerState<T>& values, UIControlState state)
{
    // Looks for exactly this state, then for normal. Highlighted together with selected is a key
    // of its own: without a value there, normal's is used even if highlighted alone has one. The
    // result is null when neither key is present.
    auto it = values.find(state);
    if (it == values.end())
        it = values.find(UIControlStateNormal);
    return it == values.end() ? nullptr : it->second.get();
}

template<typename T>
void UIButton::store(PerState<T>& values, T* value, UIControlState state)
{
    // Null removes the entry instead of being stored, so the state falls back to normal's value.
    if (value)
        values[state] = Ref<T>(value);
    else
        values.erase(state);
    stateChanged();
}

void UIButton::setTitle(NSString* title, UIControlState state)
{
    // Titles are copied, as the label copies its text.
    Ref<NSString> copy = title ? NSString::create(title->UTF8String()) : nullptr;
    store(m_titles, copy.get(), state);
}

void UIButton::setTitle(const std::string& title, UIControlState state)
{
    store(m_titles, NSString::create(title).get(), state);
}

NSString* UIButton::titleForState(UIControlState state) const { return lookUp(m_titles, state); }
void UIButton::setTitleColor(UIColor* color, UIControlState state) { store(m_titleColors, color, state); }
UIColor* UIButton::titleColorForState(UIControlState state) const { return lookUp(m_titleColors, state); }
void UIButton::setTitleShadowColor(UIColor* color, UIControlState state) { store(m_titleShadowColors, color, state); }
UIColor* UIButton::titleShadowColorForState(UIControlState state) const { return lookUp(m_titleShadowColors, state); }
void UIButton::setImage(UIImage* image, UIControlState state) { store(m_images, image, state); }
UIImage* UIButton::imageForState(UIControlState state) const { return lookUp(m_images, state); }
void UIButton::setBackgroundImage(UIImage* image, UIControlState state) { store(m_backgroundImages, image, state); }
UIImage* UIButton::backgroundImageForState(UIControlState state) const { return lookUp(m_backgroundImages, state); }

// Title colours that setButtonType took from the earlier tint stay as they are; the round glyph
// picks up the new tint when drawn.
void UIButton::setTintColor(UIColor* color)
{
    m_tintColor = color;
    setNeedsDisplay();
}

void UIButton::setContentEdgeInsets(UIEdgeInsets insets)
{
    m_contentEdgeInsets = insets;
    layoutTitle();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets)
{
    m_titleEdgeInsets = insets;
    layoutTitle();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets)
{
    m_imageEdgeInsets = insets;
    // Only the image depends on these insets, and drawRect works out its place anew, so a redraw
    // is enough.
    setNeedsDisplay();
}

void UIButton::setReversesTitleShadowWhenHighlighted(bool value)
{
    m_reversesTitleShadowWhenHighlighted = value;
    stateChanged();
}

void UIButton::setAdjustsImageWhenHighlighted(bool value)
{
    m_adjustsImageWhenHighlighted = value;
}

void UIButton::setAdjustsImageWhenDisabled(bool value)
{
    m_adjustsImageWhenDisabled = value;
}

void UIButton::setShowsTouchWhenHighlighted(bool value)
{
    m_showsTouchWhenHighlighted = value;
}

void UIButton::setEnabled(bool enabled)
{
    // The base class goes first so that the lookups in stateChanged see the new flag; the two
    // setters below keep the same order.
    UIControl::setEnabled(enabled);
    stateChanged();
}

void UIButton::setSelected(bool selected)
{
    UIControl::setSelected(selected);
    stateChanged();
}

void UIButton::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    stateChanged();
}

void UIButton::stateChanged()
{
    // The label is created before the first state is set up.
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(currentTitle());
    m_titleLabel->setTextColor(currentTitleColor());
    m_titleLabel->setShadowColor(currentTitleShadowColor());
    // Only the magnitude is read back from the label and the sign is set anew, so repeated calls
    // do not flip the shadow. An offset of (0, -1) becomes (0, 1) while highlighted with reversal
    // on, and (0, -1) again on release.
    CGSize offset = m_titleLabel->shadowOffset();
    bool reversed = m_reversesTitleShadowWhenHighlighted && isHighlighted();
    m_titleLabel->setShadowOffset({ std::abs(offset.width) * (reversed ? 1 : -1), std::abs(offset.height) * (reversed ? 1 : -1) });
    layoutTitle();
    setNeedsDisplay();
}

CGRect UIButton::contentRect() const
{
    return UIEdgeInsetsInsetRect(bounds(), m_contentEdgeInsets);
}

// The image keeps its natural size, and the result is the null rectangle without one. In a 100 by
// 40 button with no insets, a 20 by 20 image and a title 40 wide give x = 50 - (20 + 40) / 2 = 20
// and y = 20 - 10 = 10.
CGRect UIButton::imageRect() const
{
    UIImage* image = currentImage();
    if (!image)
        return CGRectNull;
    CGRect content = UIEdgeInsetsInsetRect(contentRect(), m_imageEdgeInsets);
    CGSize size = image->size();
    CGSize title = currentTitle() ? m_titleLabel->sizeThatFits(CGSizeZero) : CGSizeZero;
    // Image and title sit side by side, centred together.
    CGFloat x = CGRectGetMidX(content) - (size.width + title.width) / 2;
    return { { std::round(x), std::round(CGRectGetMidY(content) - size.height / 2) }, size };
}

void UIButton::layoutTitle()
{
    CGRect content = UIEdgeInsetsInsetRect(contentRect(), m_titleEdgeInsets);
    CGSize size = m_titleLabel->sizeThatFits(CGSizeZero);
    // Caps the title at the room it has, and at 0 when insets wider than the button make the
    // content width negative.
    size.width = std::min(size.width, std::max<CGFloat>(content.size.width, 0));
    CGFloat imageWidth = currentImage() ? currentImage()->size().width : 0;
    // The pair is centred and the title starts where the image ends: with the numbers of
    // imageRect, x = 50 - (40 + 20) / 2 + 20 = 40.
    CGFloat x = CGRectGetMidX(content) - (size.width + imageWidth) / 2 + imageWidth;
    m_titleLabel->setFrame({ { std::round(x), std::round(CGRectGetMidY(content) - size.height / 2) }, size });
}

void UIButton::layoutSubviews()
{
    // The title's place is derived from bounds, so it is worked out again whenever the button is
    // laid out.
    layoutTitle();
}

// The proposed size is ignored, and title and image insets do not count. A 40 by 16 title beside a
// 20 by 20 image, with content insets of 10 at the sides and 5 above and below, gives 80 by 30.
CGSize UIButton::sizeThatFits(CGSize) const
{
    if (isRoundGlyphType(m_buttonType))
        return { 22, 22 };
    CGSize title = currentTitle() ? m_titleLabel->sizeThatFits(CGSizeZero) : CGSizeZero;
    CGSize image = currentImage() ? currentImage()->size() : CGSizeZero;
    return { title.width + image.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right,
        std::max(title.height, image.height) + m_contentEdgeInsets.top + m_contentEdgeInsets.bottom };
}

void UIButton::drawRect(CGRect)
{
    if (UIImage* background = currentBackgroundImage())
        background->drawInRect(bounds());
    if (UIImage* image = currentImage()) {
        bool dim = (isHighlighted() && m_adjustsImageWhenHighlighted) || (!isEnabled() && m_adjustsImageWhenDisabled);
        image->drawInRect(imageRect(), dim ? 0.5 : 1);
    }
    if (isRoundGlyphType(m_buttonType)) {
        // Without a tint the system blue is used; the dark info button is grey whatever the tint.
        Ref<UIColor> color = m_tintColor ? m_tintColor : systemTint();
        if (m_buttonType == UIButtonTypeInfoDark)
            color = UIColor::darkGrayColor();
        if (isHighlighted())
            color = color->colorWithAlphaComponent(0.2);
        CGRect face = CGRectMake(CGRectGetMidX(bounds()) - 10, CGRectGetMidY(bounds()) - 10, 20, 20);
        // The inset leaves an oval 18 across, and the 1.5 line reaches 0.75 beyond it, so the ring
        // stays inside the 20 point face.
        auto ring = UIBezierPath::bezierPathWithOvalInRect(CGRectInset(face, 1, 1));
        ring->setLineWidth(1.5);
        color->setStroke();
        ring->stroke();
        const char* glyph = m_buttonType == UIButtonTypeContactAdd ? "+" : "i";
        Ref<UIFont> font = UIFont::boldSystemFontOfSize(13);
        UITextStyle style { .font = font.get(), .color = color->CGColor(), .alignment = NSTextAlignmentCenter };
        CGSize size = UITextSize(glyph, style, CGSizeZero);
        // The box spans the whole face so that centre alignment works across it, and has the
        // measured height so that it can be centred vertically.
        UITextDrawInRect(glyph, CGRectMake(face.origin.x, CGRectGetMidY(face) - size.height / 2, face.size.width, size.height), style);
    }
    // A pressed custom button darkens, so a screenshot shows the press.
    if (isHighlighted() && (m_buttonType == UIButtonTypeCustom || m_showsTouchWhenHighlighted)) {
        UIColor::colorWithWhite(0, 0.15)->setFill();
        UIBezierPath::bezierPathWithRect(bounds())->fill();
    }
}

std::string UIButton::description() const
{
    std::string base = UIControl::description();
    // Takes off the base text's last character so that the title can go before the closing
    // bracket, which is added again below. The base text must not be empty.
    base.pop_back();
    NSString* title = currentTitle();
    return base + "; title = '" + (title ? title->UTF8String() : std::string()) + "'>";
}

namespace {

using SetTitle = void (UIButton::*)(NSString*, UIControlState);

}

void UIButton::describe(objc::ClassBuilder<UIButton>& b)
{
    // Bound to the variant that takes the class, since buttonWithType itself passes UIButton and
    // would lose the receiving subclass.
    b.classMethod<&UIButton::buttonWithTypeOfClass>("buttonWithType:");
    b.property<&UIButton::buttonType>("buttonType");
    b.property<&UIButton::currentTitle>("currentTitle");
    b.property<&UIButton::currentTitleColor>("currentTitleColor");
    b.property<&UIButton::currentTitleShadowColor>("currentTitleShadowColor");
    b.property<&UIButton::currentImage>("currentImage");
    b.property<&UIButton::currentBackgroundImage>("currentBackgroundImage");
    b.property<&UIButton::titleLabel>("titleLabel");
    b.property<&UIButton::tintColor, &UIButton::setTintColor>("tintColor");
    b.property<&UIButton::contentEdgeInsets, &UIButton::setContentEdgeInsets>("contentEdgeInsets");
    b.property<&UIButton::titleEdgeInsets, &UIButton::setTitleEdgeInsets>("titleEdgeInsets");
    b.property<&UIButton::imageEdgeInsets, &UIButton::setImageEdgeInsets>("imageEdgeInsets");
    b.property<&UIButton::reversesTitleShadowWhenHighlighted, &UIButton::setReversesTitleShadowWhenHighlighted>("reversesTitleShadowWhenHighlighted");
    b.property<&UIButton::adjustsImageWhenHighlighted, &UIButton::setAdjustsImageWhenHighlighted>("adjustsImageWhenHighlighted");
    b.property<&UIButton::adjustsImageWhenDisabled, &UIButton::setAdjustsImageWhenDisabled>("adjustsImageWhenDisabled");
    b.property<&UIButton::showsTouchWhenHighlighted, &UIButton::setShowsTouchWhenHighlighted>("showsTouchWhenHighlighted");
    // setTitle is overloaded, so the cast picks the NSString form.
    b.method<static_cast<SetTitle>(&UIButton::setTitle)>("setTitle:forState:");
    b.method<&UIButton::titleForState>("titleForState:");
    b.method<&UIButton::setTitleColor>("setTitleColor:forState:");
    b.method<&UIButton::titleColorForState>("titleColorForState:");
    b.method<&UIButton::setTitleShadowColor>("setTitleShadowColor:forState:");
    b.method<&UIButton::titleShadowColorForState>("titleShadowColorForState:");
    b.method<&UIButton::setImage>("setImage:forState:");
    b.method<&UIButton::imageForState>("imageForState:");
    b.method<&UIButton::setBackgroundImage>("setBackgroundImage:forState:");
    b.method<&UIButton::backgroundImageForState>("backgroundImageForState:");
}
