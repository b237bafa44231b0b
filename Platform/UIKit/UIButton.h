/*
 * Declares a button that shows the title, colours and images belonging to the control state it is
 * in. The type is given at creation and decides the default title colours, the tint and whether a
 * round glyph is drawn. After that, callers fill in values per state, and the overridden enabled,
 * selected and highlighted setters move the look from one state to another.
 */
#pragma once

#include "UIControl.h"
#include "UIImage.h"
#include "UILabel.h"

#include <map>

// Order matters: 2 to 5 are tested as a range of round glyph buttons. RoundedRect has the same
// value as System, so the two cannot be told apart, nor both be cases of one switch.
enum UIButtonType : NSInteger {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
    UIButtonTypeRoundedRect = UIButtonTypeSystem,
    UIButtonTypeDetailDisclosure = 2,
    UIButtonTypeInfoLight = 3,
    UIButtonTypeInfoDark = 4,
    UIButtonTypeContactAdd = 5,
};

// A control with a title (and image) per control state. The normal state's
// value stands in for a state that has none; the title label, a subview,
// always shows the current state's title and colour.
class UIButton : public UIControl {
    OBJC_CLASS(UIButton, UIControl)
public:
    explicit UIButton(CGRect frame = CGRectZero);

    // Also `+buttonWithType:` of the runtime, which makes an instance of the
    // receiving class (a subclass gets its own kind).
    static Ref<UIButton> buttonWithType(UIButtonType type);
    // Null or UIButton as `cls` makes a plain button. The result is null if the class does not
    // make buttons, so callers that pass a class must check it.
    static Ref<UIButton> buttonWithTypeOfClass(Class* cls, UIButtonType type);

    UIButtonType buttonType() const { return m_buttonType; }

    void setTitle(NSString* title, UIControlState state);
    void setTitle(const std::string& title, UIControlState state);
    NSString* titleForState(UIControlState state) const;
    void setTitleColor(UIColor* color, UIControlState state);
    UIColor* titleColorForState(UIControlState state) const;
    void setTitleShadowColor(UIColor* color, UIControlState state);
    UIColor* titleShadowColorForState(UIControlState state) const;
    void setImage(UIImage* image, UIControlState state);
    UIImage* imageForState(UIControlState state) const;
    void setBackgroundImage(UIImage* image, UIControlState state);
    UIImage* backgroundImageForState(UIControlState state) const;

    // Looked up by state() at each call. The pointers are borrowed from the per-state maps, so one
    // may dangle once that state's value is replaced or removed.
    NSString* currentTitle() const { return titleForState(state()); }
    UIColor* currentTitleColor() const { return titleColorForState(state()); }
    UIColor* currentTitleShadowColor() const { return titleShadowColorForState(state()); }
    UIImage* currentImage() const { return imageForState(state()); }
    UIImage* currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Text, text colour and shadow colour set directly on the label last only until the next state
    // change or per-state setter, which writes the stored values over them. The font is left
    // alone.
    UILabel* titleLabel() const { return m_titleLabel.get(); }

    // The system types' tint; null for a custom button unless set.
    UIColor* tintColor() const { return m_tintColor.get(); }
    void setTintColor(UIColor* color);
    UIEdgeInsets contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(UIEdgeInsets insets);
    bool reversesTitleShadowWhenHighlighted() const { return m_reversesTitleShadowWhenHighlighted; }
    void setReversesTitleShadowWhenHighlighted(bool value);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool value);
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool value);
    bool showsTouchWhenHighlighted() const { return m_showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool value);

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    std::string description() const override;

    static void describe(objc::ClassBuilder<UIButton>& builder);

private:
    // Keyed by the whole state value, combinations included. A missing key means that normal's
    // value applies, which is why store erases on null.
    template<typename T>
    using PerState = std::map<UIControlState, Ref<T>>;
    template<typename T>
    static T* lookUp(const PerState<T>& values, UIControlState state);
    template<typename T>
    void store(PerState<T>& values, T* value, UIControlState state);

    // Clears the title colours of all states, so it has to run before a caller sets any; the
    // constructor and the factory call it.
    void setButtonType(UIButtonType type);
    // A change to what the current state shows has to end here, or the label keeps its old text
    // and colours.
    void stateChanged();
    void layoutTitle();
    CGRect contentRect() const;
    CGRect imageRect() const;

    UIButtonType m_buttonType { UIButtonTypeCustom };
    Ref<UILabel> m_titleLabel;
    PerState<NSString> m_titles;
    PerState<UIColor> m_titleColors;
    PerState<UIColor> m_titleShadowColors;
    PerState<UIImage> m_images;
    PerState<UIImage> m_backgroundImages;
    Ref<UIColor> m_tintColor;
    UIEdgeInsets m_contentEdgeInsets {};
    UIEdgeInsets m_titleEdgeInsets {};
    UIEdgeInsets m_imageEdgeInsets {};
    bool m_reversesTitleShadowWhenHighlighted { false };
    // While this and the next flag are on, drawRect paints the image at half opacity when the
    // button is highlighted or disabled; both at once still dim it only once.
    bool m_adjustsImageWhenHighlighted { true };
    bool m_adjustsImageWhenDisabled { true };
    // Gives the other types the press shading that custom buttons get regardless of this flag.
    bool m_showsTouchWhenHighlighted { false };
};
