/*
 * Declares an immutable-looking colour value backed by one shared Core Graphics colour. Factories
 * create instances, and equality, hashing, drawing and archiving all go through that single
 * member; only decoding replaces it.
 */
#pragma once

#include "CGColor.h"
#include "NSCoder.h"
#include "NSObject.h"

class UIColor : public NSObject, public NSCoding {
    OBJC_CLASS(UIColor, NSObject)
public:
    // The default of opaque black gives a colour created without arguments something to hold
    // before it is decoded. A null passed explicitly is not replaced, and the methods use m_color
    // without checking, so callers must pass a real colour.
    explicit UIColor(Ref<::CGColor> color = ::CGColor::createGray(0, 1))
        : m_color(std::move(color))
    {
    }
    static Ref<UIColor> colorWithWhite(CGFloat white, CGFloat alpha);
    static Ref<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    // Gives null for null. The leading :: is needed because this class has a method also named
    // CGColor, which hides the type.
    static Ref<UIColor> colorWithCGColor(::CGColor* color);
    // Hue, saturation and brightness from 0 to 1; made in the RGB space.
    static Ref<UIColor> colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha);

    static Ref<UIColor> blackColor();
    static Ref<UIColor> darkGrayColor();
    static Ref<UIColor> lightGrayColor();
    static Ref<UIColor> whiteColor();
    static Ref<UIColor> grayColor();
    static Ref<UIColor> redColor();
    static Ref<UIColor> greenColor();
    static Ref<UIColor> blueColor();
    static Ref<UIColor> cyanColor();
    static Ref<UIColor> yellowColor();
    static Ref<UIColor> magentaColor();
    static Ref<UIColor> orangeColor();
    static Ref<UIColor> purpleColor();
    static Ref<UIColor> brownColor();
    static Ref<UIColor> clearColor();
    static Ref<UIColor> lightTextColor();
    static Ref<UIColor> darkTextColor();
    static Ref<UIColor> groupTableViewBackgroundColor();

    ::CGColor* CGColor() const { return m_color.get(); }
    Ref<UIColor> colorWithAlphaComponent(CGFloat alpha) const;
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    // Unlike the other two getters, this one can return false: it answers only for gray colours.
    bool getWhite(CGFloat* white, CGFloat* alpha) const;
    bool getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const;
    // Makes this colour the fill and stroke colour of the current context.
    void set() const;
    void setFill() const;
    void setStroke() const;

    bool isEqual(const NSObject* other) const override;
    // Uses the same Core Graphics colour as isEqual does, so the two must be changed together for
    // equal colours to keep equal hashes.
    size_t hash() const override { return m_color->hash(); }
    std::string description() const override;

    // Archived as its components: "UIWhite" or "UIRed"/"UIGreen"/"UIBlue",
    // then "UIAlpha", with "UIColorComponentCount".
    void encodeWithCoder(NSCoder* coder) const override;
    // A false result means the coder has failed, and the object should not be used.
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<UIColor>& builder);

private:
    Ref<::CGColor> m_color;
};
