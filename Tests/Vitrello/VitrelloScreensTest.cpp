// The app's screens in this process: every layout and its pad twin builds
// its screen, and the screens' own rules, checked without the agent.
#include "UIKitTestSupport.h"
#include "TemporaryFolder.h"
#include "VitrelloBundleScope.h"

#include "BVCollectionCell.h"
#include "DatePickerViewController.h"
#include "ImageViewController.h"
#include "NSTimeZone.h"
#include "PageControlViewController.h"
#include "RootViewController.h"
#include "SearchBarViewController.h"
#include "UIDevice.h"
#include "UIImage.h"
#include "UILayoutLoader.h"
#include "UIView.h"
#include "VitrelloScreens.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace {

// The bundle scope is a member, so it lasts for the whole of one test, and what each test sees
// does not depend on the tests before it as long as TearDown also undoes the device setting.
class VitrelloScreensTest : public RunLoopTestBase {
protected:
    void TearDown() override
    {
        // The idiom belongs to the shared device object. Left on pad, it would make later tests
        // ask for the "-iPad" layouts, such as the collection cell test, which writes only the
        // phone's file.
        UIDevice::currentDevice()->setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
        RunLoopTestBase::TearDown();
    }

private:
    VitrelloBundleScope m_bundle;
};

TEST_F(VitrelloScreensTest, EveryScreenLoadsFromItsLayoutOnPhoneAndPad)
{
    for (UIUserInterfaceIdiom idiom : { UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad }) {
        UIDevice::currentDevice()->setUserInterfaceIdiom(idiom);
        for (auto& [entry, className] : RootViewController::menu()) {
            const VitrelloScreen* screen = vitrelloScreenNamed(className);
            ASSERT_TRUE(screen) << className;
            std::string nib = screen->loadsNib ? RootViewController::nibNameForClass(className) : std::string();
            // A screen that loads no layout has an empty name here, so both sides are false on
            // either idiom. For the others the suffix has to be there on the pad and absent on the
            // phone.
            EXPECT_EQ(nib.ends_with("-iPad"), screen->loadsNib && idiom == UIUserInterfaceIdiomPad) << nib;
            Ref<UIViewController> controller = screen->make(nib);
            ASSERT_TRUE(controller) << className;
            UIView* view = nullptr;
            // A view controller builds its view on first access, so making the controller alone
            // would not show that its layout loads.
            EXPECT_NO_THROW(view = controller->view()) << nib;
            EXPECT_TRUE(view) << nib;
        }
    }
}

TEST_F(VitrelloScreensTest, SearchFindsTheItemsBeginningWithTheTextCaseAndAccentsAside)
{
    const std::vector<std::string> items { "Andromeda", "Cassiopeia", "Eridanus", "Éridan", "Ursa Minor", "Straße" };
    struct Case {
        const char* search;
        std::vector<std::string> found;
    };
    // The results keep the order of the items. "STRASS" ends halfway through the "ss" that "ß"
    // folds to and still matches, while "ursam" does not, because the space in "Ursa Minor"
    // counts.
    const Case cases[] = {
        { "an", { "Andromeda" } },
        { "ER", { "Eridanus", "Éridan" } },
        { "érid", { "Eridanus", "Éridan" } },
        { "x", {} },
        { "", items },
        { "ursa m", { "Ursa Minor" } },
        { "ursam", {} },
        { "STRASS", { "Straße" } },
        { "dromeda", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchBarViewController::itemsBeginningWith(items, c.search), c.found) << c.search;

    // Texts far longer than every item, typed one character after another:
    // marks that fold away, and a text that no item begins with.
    std::string marked = "E";
    // Each mark is a combining acute accent. Five thousand of them fold away, which leaves "erid",
    // so the search text cannot be turned down just for being longer than the items.
    for (int i = 0; i < 5000; ++i)
        marked += "\u0301";
    EXPECT_EQ(SearchBarViewController::itemsBeginningWith(items, marked + "rid"), (std::vector<std::string> { "Eridanus", "Éridan" }));
    std::string typed;
    for (int i = 0; i < 20000; ++i) {
        typed += "\u05D0";
        // The search runs at 1000, 2000 and so on up to 20000 letters, 20 times in all, which
        // covers long texts without a search for every letter typed.
        if (i % 1000 == 999) {
            EXPECT_TRUE(SearchBarViewController::itemsBeginningWith(items, typed).empty());
        }
    }
}

TEST_F(VitrelloScreensTest, PageComesFromTheOffsetOnlyWithAPositiveWidth)
{
    struct Case {
        double x, width;
        std::optional<NSInteger> page;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The page changes at the half: 159 / 320 is just under 0.5 and gives 0, while 160 / 320 is
    // 0.5 and gives 1. The last two quotients overflow to infinity and must still give a page, 5
    // upwards and -1 downwards.
    const Case cases[] = {
        { 0, 320, 0 }, { 159, 320, 0 }, { 160, 320, 1 }, { 640, 320, 2 }, { 1280, 320, 4 },
        { -200, 320, -1 }, { 100, 0, std::nullopt }, { 100, -320, std::nullopt }, { nan, 320, std::nullopt }, { 100, nan, std::nullopt },
        { 1e300, 1e-300, 5 }, { -1e300, 1e-300, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageControlViewController::pageForOffset(c.x, c.width), c.page) << c.x << " over " << c.width;
}

TEST_F(VitrelloScreensTest, PinchStepIsOnePlusTheChangeOfScaleAndNeverSingular)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double last, scale, step;
    };
    // From 1.5 to 3 the step is 1 + 1.5 = 2.5. From 3 to 2 that sum would be 0, so the ratio 2 / 3
    // is expected instead; from 1 to 0 the ratio is 0 too, and the step is 1.
    const Case cases[] = {
        { 1, 1.05, 1.05 }, { 1.5, 3, 2.5 }, { 2, 1.5, 0.5 }, { 1, 0.2, 0.2 }, { 0, 1, 2 }, { 1.05, 1.1, 1.05 },
        // A fall by a whole unit or more: the ratio, or nothing when there is none.
        { 3, 2, 2.0 / 3 }, { 2, 0.5, 0.25 }, { 1, 0, 1 }, { 1, -1, 1 }, { 0.5, -0.5, 1 },
        { nan, 1, 1 }, { 1, nan, 1 }, { 1, inf, 1 }, { inf, 1, 1 },
    };
    for (const Case& c : cases) {
        double step = ImageViewController::scaleStep(c.last, c.scale);
        // Sums such as 1 + (1.1 - 1.05) are not exact in binary, hence the tolerance.
        EXPECT_NEAR(step, c.step, 1e-12) << c.last << " to " << c.scale;
        EXPECT_GT(step, 0);
    }
}

TEST_F(VitrelloScreensTest, DateTextIsGregorianTwentyFourHourInTheLocalZone)
{
    // The default zone is shared by the process, so it is put back at the end. The loop uses
    // EXPECT, which carries on after a mismatch, so that last line is still reached.
    Ref<NSTimeZone> saved = NSTimeZone::defaultTimeZone();
    // 2024-03-05 08:37:09 UTC.
    auto date = NSDate::dateWithTimeIntervalSince1970(1709627829);
    struct Case {
        int offsetSeconds;
        const char* text;
    };
    // 19800 s is five and a half hours, which turns 08:37 into 14:07. -36000 s is ten hours back,
    // past midnight, so the day changes as well.
    for (const Case& c : { Case { 0, "2024-03-05 (08:37:09)" }, Case { 19800, "2024-03-05 (14:07:09)" }, Case { -36000, "2024-03-04 (22:37:09)" } }) {
        NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(c.offsetSeconds).get());
        EXPECT_EQ(DatePickerViewController::textForDate(date.get()), c.text) << c.offsetSeconds;
    }
    NSTimeZone::setDefaultTimeZone(saved.get());
}

TEST_F(VitrelloScreensTest, CollectionCellWithoutItsLayoutIsAPlainCell)
{
    TemporaryFolder folder;
    struct Case {
        const char* name;
        const char* layout;
        bool content;
    };
    // The second layout breaks off inside the JSON; the third is valid JSON but names a class that
    // is not a view.
    const Case cases[] = {
        { "missing", nullptr, false },
        { "not JSON", "{\"view\": ", false },
        { "not a view", R"({"view": {"class": "NSString"}})", false },
        { "a view", R"({"view": {"class": "UIView", "frame": [0, 0, 70, 70]}})", true },
    };
    for (const Case& c : cases) {
        std::string path = folder.file("CollectionViewCell.json");
        // The cases share one folder, so the file of the case before is removed first; a null
        // layout then means no file at all.
        std::remove(path.c_str());
        if (c.layout)
            std::ofstream(path) << c.layout;
        UILayoutLoader::setSearchPaths({ folder.path() });
        auto cell = make<BVCollectionCell>(CGRectMake(0, 0, 70, 70));
        EXPECT_EQ(cell->hasLayoutContent(), c.content) << c.name;
        EXPECT_EQ(cell->contentView()->subviewList().size(), c.content ? 1u : 0u) << c.name;
    }
}

}
