/*
 * Checks images through encoding, decoding, lookup by name and drawing. One small two-coloured
 * picture is drawn once per use, turned into PNG or JPEG bytes, and read back pixel by pixel, so
 * that size, scale, colour and alpha can be told apart. The fixture gives each test a temporary
 * folder for files and resets the image search directories afterwards. Input that cannot be
 * decoded must give a null image.
 */
#include "CGContext.h"
#include "NSData.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "OpaquePixels.h"
#include "UIImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// A 30 × 20 point picture at scale 2: left half red, right half half-transparent blue.
Ref<UIImage> makePicture()
{
    // Scale 2 makes 60 × 40 pixels, with the colours meeting at pixel column 30. The context is
    // not opaque, so the blue half keeps its alpha.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(30, 20), false, 2);
    CGContext* c = UIGraphicsGetCurrentContext();
    CGContextSetRGBFillColor(c, 1, 0, 0, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 15, 20));
    CGContextSetRGBFillColor(c, 0, 0, 1, 0.5);
    CGContextFillRect(c, CGRectMake(15, 0, 15, 20));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

struct ImageTest : testing::Test {
    // The process id keeps test runs at the same time out of each other's folder. Tests within one
    // process reuse the path, which works because each one removes it at the end.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("drawing-image-test-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        // The search directories are process-wide, and would otherwise still name the deleted
        // folder.
        UIImage::setResourceDirectories({});
    }
    void write(const std::string& name, const NSData* data)
    {
        // Binary mode keeps the bytes unchanged on every platform. The stream closes on return, so
        // the file can be read straight after the call.
        std::ofstream out(dir / name, std::ios::binary);
        out.write(static_cast<const char*>(data->bytes()), static_cast<std::streamsize>(data->length()));
    }
};

TEST_F(ImageTest, PNGBytesDecodeBackToTheSamePicture)
{
    auto png = UIImagePNGRepresentation(makePicture().get());
    ASSERT_TRUE(png);
    ASSERT_GT(png->length(), 8u);
    // The PNG signature has one non-text byte before these three letters.
    EXPECT_EQ(std::string(static_cast<const char*>(png->bytes()) + 1, 3), "PNG");

    auto decoded = UIImage::imageWithData(png.get());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(CGImageGetWidth(decoded->CGImage()), 60u);
    EXPECT_EQ(CGImageGetHeight(decoded->CGImage()), 40u);
    EXPECT_EQ(decoded->size(), CGSizeMake(60, 40)) << "scale 1 unless told";
    EXPECT_EQ(UIImage::imageWithData(png.get(), 2)->size(), CGSizeMake(30, 20));
    EXPECT_EQ(decoded->CGImage()->pixelAt(5, 5), kRedPixel);
    // Column 50 lies in the blue half. Alpha 0.5 of 255 is 127.5, so 127 to 129 is accepted; the
    // colour below must still be full blue, not blue scaled down by alpha.
    uint32_t translucent = decoded->CGImage()->pixelAt(50, 5);
    EXPECT_NEAR(static_cast<int>(translucent >> 24), 128, 1);
    EXPECT_EQ(translucent & 0xffffff, 0x0000ffu);
}

TEST_F(ImageTest, JPEGRoundTripKeepsSizeAndRoughColour)
{
    auto jpeg = UIImageJPEGRepresentation(makePicture().get(), 0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(static_cast<const unsigned char*>(jpeg->bytes())[0], 0xff);
    auto decoded = UIImage::imageWithData(jpeg.get());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), CGSizeMake(60, 40));
    uint32_t p = decoded->CGImage()->pixelAt(5, 5);
    // JPEG is lossy, so the red is only roughly kept; (5, 5) is well away from the blue border.
    EXPECT_GT(static_cast<int>(p >> 16 & 0xff), 230);
    EXPECT_LT(static_cast<int>(p & 0xff), 30);
}

TEST_F(ImageTest, BadInputGivesNoImage)
{
    EXPECT_FALSE(UIImage::imageWithData(nullptr));
    EXPECT_FALSE(UIImage::imageWithData(NSData::data().get()));
    EXPECT_FALSE(UIImage::imageWithData(NSData::dataUsingUTF8("not a picture at all").get()));
    auto png = UIImagePNGRepresentation(makePicture().get());
    // The header of the half file is intact, so the decoder must notice missing picture data and
    // not return a partly filled image.
    EXPECT_FALSE(UIImage::imageWithData(png->subdataWithRange(NSMakeRange(0, png->length() / 2)).get())) << "truncated PNG";
    auto jpeg = UIImageJPEGRepresentation(makePicture().get(), 0.5);
    EXPECT_FALSE(UIImage::imageWithData(jpeg->subdataWithRange(NSMakeRange(0, jpeg->length() - 100)).get())) << "truncated JPEG";
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((dir / "missing.png").string()));
    EXPECT_FALSE(UIImagePNGRepresentation(nullptr));
    // An image object without a picture has nothing to encode, and its size is zero.
    EXPECT_FALSE(UIImagePNGRepresentation(make<UIImage>().get()));
    EXPECT_EQ(make<UIImage>()->size(), CGSizeZero);
}

TEST_F(ImageTest, ImageNamedLooksInResourceDirectoriesAndPrefersDoubleScale)
{
    auto png = UIImagePNGRepresentation(makePicture().get());
    write("logo.jpg", UIImageJPEGRepresentation(makePicture().get(), 0.8).get());
    // Both files hold the same bytes, so only the result shows which was chosen: 60 × 40 at scale
    // 1, or 30 × 20 at scale 2.
    write("badge.png", png.get());
    write("badge@2x.png", png.get());
    // The first directory does not exist, so the search has to go on to the second.
    UIImage::setResourceDirectories({ (dir / "nothing-here").string(), dir.string() });

    auto logo = UIImage::imageNamed("logo.jpg");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->scale(), 1);
    EXPECT_EQ(logo->size(), CGSizeMake(60, 40));
    EXPECT_EQ(UIImage::imageNamed("logo.jpg"), logo) << "cached";

    // The name has no extension, and the lookup still finds the PNG.
    auto badge = UIImage::imageNamed("badge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->scale(), 2);
    EXPECT_EQ(badge->size(), CGSizeMake(30, 20));
    EXPECT_FALSE(UIImage::imageNamed("absent"));
    EXPECT_FALSE(UIImage::imageNamed(""));
}

TEST_F(ImageTest, DrawsIntoTheCurrentContextInPoints)
{
    auto picture = makePicture();
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 40), false, 1);
    // The size in points counts, not the pixels: 30 × 20 from (10, 10) covers x 10 to 40 and y 10
    // to 30, with the blue half from x 25.
    picture->drawAtPoint({ 10, 10 });
    picture->drawInRect(CGRectMake(0, 35, 4, 4), 0.5);
    auto out = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(out->CGImage()->pixelAt(12, 12), kRedPixel);
    EXPECT_EQ(out->CGImage()->pixelAt(9, 12), 0u);
    EXPECT_NE(out->CGImage()->pixelAt(35, 25), 0u) << "30 points wide from x 10";
    // Column 41 is outside the 40 pixel wide picture; reading there gives zero.
    EXPECT_EQ(out->CGImage()->pixelAt(41, 12), 0u);
    EXPECT_NEAR(static_cast<int>(out->CGImage()->pixelAt(1, 36) >> 24), 128, 2) << "drawn at half alpha";
}

}
