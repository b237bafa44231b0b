#pragma once

#include "UIImage.h"
#include "UIView.h"

enum UIViewContentMode : NSInteger {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
    UIViewContentModeTop = 5,
    UIViewContentModeBottom = 6,
    UIViewContentModeLeft = 7,
    UIViewContentModeRight = 8,
    UIViewContentModeTopLeft = 9,
    UIViewContentModeTopRight = 10,
    UIViewContentModeBottomLeft = 11,
    UIViewContentModeBottomRight = 12,
};

// Shows one image (the highlighted one while highlighted and set) placed by
// its content mode. Touches pass through it unless interaction is turned on.
class UIImageView : public UIView {
    OBJC_CLASS(UIImageView, UIView)
public:
    explicit UIImageView(CGRect frame = CGRectZero);
    // Sized to the image, at the origin.
    static Ref<UIImageView> imageViewWithImage(UIImage* image);

    UIImage* image() const { return m_image.get(); }
    void setImage(UIImage* image);
    UIImage* highlightedImage() const { return m_highlightedImage.get(); }
    void setHighlightedImage(UIImage* image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    UIViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(UIViewContentMode mode);

    // Where the shown image goes inside the bounds.
    CGRect imageRect() const;
    UIImage* shownImage() const;

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UIImageView>& builder);

private:
    Ref<UIImage> m_image;
    Ref<UIImage> m_highlightedImage;
    UIViewContentMode m_contentMode { UIViewContentModeScaleToFill };
    bool m_highlighted { false };
};
