/*
 * Checks where an image view places its image and which image it paints. The test images are solid
 * colours made by `solid`, so a single sampled point tells image from background. `pixel` draws a
 * view over white and reads that point back; each helper ends the image context it begins, so the
 * two can be called in any order. The second test feeds JSON to the layout loader and compares the
 * error text.
 */
#include "NSValue.h"
#include "UIGraphics.h"
#include "UIImageView.h"
#include "UILayoutLoader.h"

#include <gtest/gtest.h>

namespace {

Ref<UIImage> solid(CGSize size, Ref<UIColor> color)
{
    UIGraphicsBeginImageContextWithOptions(size, true, 1);
    color->setFill();
    UIRectFill({ CGPointZero, size });
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// The context has the size of the view's bounds at scale 1, so a point in the view and a pixel in
// the image share the same numbers, with fractions cut off. The point must lie inside the bounds.
uint32_t pixel(UIView* view, CGPoint point)
{
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, true, 1);
    UIColor::whiteColor()->setFill();
    UIRectFill(view->bounds());
    view->layer()->renderInContext(UIGraphicsGetCurrentContext());
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image->CGImage()->pixelAt(static_cast<size_t>(point.x), static_cast<size_t>(point.y));
}

}

TEST(UIImageView, PlacesItsImageByContentModeAndShowsTheHighlightedOne)
{
    Ref<UIImageView> view = UIImageView::imageViewWithImage(solid(CGSizeMake(40, 20), UIColor::redColor()).get());
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 40, 20));
    EXPECT_FALSE(view->isUserInteractionEnabled()) << "touches pass through";
    view->setFrame(CGRectMake(0, 0, 100, 100));
    struct Case {
        UIViewContentMode mode;
        CGRect rect;
    };
    // The image is 40 by 20 in a view of 100 by 100. Fit scales by the smaller ratio, 100 / 40 =
    // 2.5, giving 100 by 50 with (100 - 50) / 2 = 25 above. Fill scales by the larger, 5, giving
    // 200 by 100 from x = (100 - 200) / 2 = -50. The other modes keep 40 by 20.
    for (Case c : std::initializer_list<Case> {
             { UIViewContentModeScaleToFill, CGRectMake(0, 0, 100, 100) },
             { UIViewContentModeScaleAspectFit, CGRectMake(0, 25, 100, 50) },
             { UIViewContentModeScaleAspectFill, CGRectMake(-50, 0, 200, 100) },
             { UIViewContentModeCenter, CGRectMake(30, 40, 40, 20) },
             { UIViewContentModeTopLeft, CGRectMake(0, 0, 40, 20) },
             { UIViewContentModeBottomRight, CGRectMake(60, 80, 40, 20) },
             { UIViewContentModeBottom, CGRectMake(30, 80, 40, 20) },
         }) {
        view->setContentMode(c.mode);
        EXPECT_EQ(view->imageRect(), c.rect) << c.mode;
    }
    view->setContentMode(UIViewContentModeScaleAspectFit);
    EXPECT_EQ(pixel(view.get(), { 50, 50 }), 0xffff0000u);
    EXPECT_EQ(pixel(view.get(), { 50, 10 }), 0xffffffffu) << "above the fitted image";

    view->setHighlightedImage(solid(CGSizeMake(40, 20), UIColor::blueColor()).get());
    EXPECT_EQ(pixel(view.get(), { 50, 50 }), 0xffff0000u) << "not highlighted yet";
    view->setValue(NSNumber::numberWith(true).get(), "highlighted");
    EXPECT_EQ(pixel(view.get(), { 50, 50 }), 0xff0000ffu);
    view->setImage(nullptr);
    view->setHighlightedImage(nullptr);
    EXPECT_TRUE(CGRectIsNull(view->imageRect()));
}

TEST(UIImageView, LayoutsNameTheirImages)
{
    Ref<NSError> error;
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UIImageView", "properties": {"image": "no-such-picture.png"}}})", nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), "view.properties.image: no image named \"no-such-picture.png\"");
    // `error` still holds the first failure here, so the next comparison also proves that a new
    // failure replaces it.
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UIImageView", "properties": {"image": 3}}})", nullptr, &error));
    EXPECT_EQ(error->localizedDescription(), "view.properties.image must be an image name");
}
