/*
 * Runs two settings managers through one set of expectations: one that works on a dictionary it is
 * given and one that stores into the standard user defaults. The fixture swaps in defaults backed
 * by a file in a temporary folder and restores them and the default manager afterwards, because
 * both are shared by the whole process. The tests cover how the default manager is created and
 * replaced, how long a replaced one lives, where the two stores differ, and how booleans are read
 * from other kinds of value.
 */
#include "BVDefaultSettingsManager.h"
#include "BVPluginSettingsManager.h"
#include "BVSettingsManager.h"
#include "NSUserDefaults.h"
#include "NSValue.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// Points the standard user defaults at a fresh file and puts back whatever
// default manager and defaults were there before.
class BVSettingsManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both are held by strong references, so the old objects survive while the tests install
        // their own.
        m_previousManager = BVSettingsManager::defaultManager();
        m_previousDefaults = NSUserDefaults::standardUserDefaults();
        NSUserDefaults::setStandardUserDefaults(make<NSUserDefaults>(m_folder.file("defaults.plist")));
    }
    void TearDown() override
    {
        BVSettingsManager::setDefaultManager(m_previousManager.get());
        NSUserDefaults::setStandardUserDefaults(m_previousDefaults);
    }

    Ref<NSDictionary> settings()
    {
        return NSDictionary::dictionaryWithObjectsAndKeys({
            { NSString::create("a"), NSString::create("1") },
            { NSString::create("on"), NSNumber::numberWithBool(true) },
        });
    }

    TemporaryFolder m_folder;
    Ref<NSObject> m_previousManager;
    Ref<NSUserDefaults> m_previousDefaults;
};

}

TEST_F(BVSettingsManagerTest, DefaultManagerIsMadeOnceAndReplacedOnlyByAnotherManager)
{
    // Clearing the default makes the next request create one, so the result does not hang on what
    // was installed before.
    BVSettingsManager::setDefaultManager(nullptr);
    auto first = BVSettingsManager::defaultManager();
    EXPECT_TRUE(first->isKindOf<BVDefaultSettingsManager>());
    EXPECT_EQ(BVSettingsManager::defaultManager().get(), first.get());

    BVSettingsManager::setDefaultManager(first.get());
    EXPECT_EQ(BVSettingsManager::defaultManager().get(), first.get());

    auto plugin = make<BVPluginSettingsManager>();
    BVSettingsManager::setDefaultManager(plugin.get());
    EXPECT_EQ(BVSettingsManager::defaultManager().get(), plugin.get());
    EXPECT_EQ(BVSettingsManager::defaultSettings().get(), static_cast<BVSettingsManager*>(plugin.get()));
}

// The crash hand-off may read the settings while a foreground start installs
// another manager: what it took stays alive until it lets go.
TEST_F(BVSettingsManagerTest, TheManagerHandedOutOutlivesItsReplacement)
{
    WeakPtr<NSObject> replaced;
    auto taken = [&] {
        auto first = make<BVPluginSettingsManager>();
        first->setSettingsDictionary(settings().get());
        replaced = first.get();
        BVSettingsManager::setDefaultManager(first.get());
        // The local reference ends with the lambda, so after the replacement below only the
        // returned reference keeps the first manager alive.
        return BVSettingsManager::defaultSettings();
    }();
    // The temporary reference ends with this statement, so the default slot must hold the new
    // manager itself.
    BVSettingsManager::setDefaultManager(make<BVPluginSettingsManager>().get());
    ASSERT_FALSE(replaced.isNull());
    EXPECT_EQ(taken->objectForKey("a")->description(), "1");
    EXPECT_FALSE(BVSettingsManager::defaultSettings()->objectForKey("a"));
}

TEST_F(BVSettingsManagerTest, ManagersFollowTheirStoreRules)
{
    auto plugin = make<BVPluginSettingsManager>();
    auto defaults = make<BVDefaultSettingsManager>();
    struct Row {
        const char* what;
        BVSettingsManager* manager;
        bool storesBeforeDictionary;
        bool listsSettings;
    };
    for (const Row& row : { Row { "plugin", plugin.get(), false, true }, Row { "user defaults", defaults.get(), true, false } }) {
        SCOPED_TRACE(row.what);
        BVSettingsManager* m = row.manager;
        m->setObject(NSString::create("early").get(), "early");
        // Without a dictionary the plugin manager drops the write, while the user-defaults one
        // stores it at once.
        EXPECT_EQ(m->objectForKey("early") != nullptr, row.storesBeforeDictionary);
        if (!row.storesBeforeDictionary) {
            EXPECT_FALSE(m->settingsDictionary());
        }

        m->setSettingsDictionary(settings().get());
        EXPECT_EQ(m->objectForKey("a")->description(), "1");
        EXPECT_TRUE(m->boolForKey("on"));
        m->setBool(false, "on");
        EXPECT_FALSE(m->boolForKey("on"));
        EXPECT_FALSE(m->boolForKey("absent"));

        auto listed = m->settingsDictionary();
        ASSERT_TRUE(listed);
        // The plugin manager lists a and on, which makes 2, since early was dropped. The
        // user-defaults one gives an empty dictionary, not null.
        EXPECT_EQ(listed->count(), row.listsSettings ? 2u : 0u);
        m->removeObjectForKey("a");
        EXPECT_FALSE(m->objectForKey("a"));
        // A snapshot: the removal after listing does not reach it.
        if (row.listsSettings) {
            EXPECT_TRUE(listed->objectForKey("a"));
        }
    }
    // The user-defaults manager wrote through to the file at every change.
    auto reread = make<NSUserDefaults>(m_folder.file("defaults.plist"));
    // This value was set before the dictionary was handed over, so its presence shows that the
    // hand-over adds to the defaults and does not replace them.
    EXPECT_EQ(reread->objectForKey("early")->description(), "early");
    EXPECT_FALSE(reread->boolForKey("on"));
    EXPECT_FALSE(reread->objectForKey("a"));

    // A null dictionary takes the plugin manager back to having no store, but leaves values in the
    // user defaults alone.
    plugin->setSettingsDictionary(nullptr);
    EXPECT_FALSE(plugin->objectForKey("on"));
    EXPECT_FALSE(plugin->settingsDictionary());
    defaults->setSettingsDictionary(nullptr);
    EXPECT_TRUE(defaults->objectForKey("early"));
}

TEST_F(BVSettingsManagerTest, BooleansReadTextsAsThePlatformDoes)
{
    auto plugin = make<BVPluginSettingsManager>();
    // An empty dictionary is enough for the plugin manager to accept the writes below.
    plugin->setSettingsDictionary(NSDictionary::dictionary().get());
    auto defaults = make<BVDefaultSettingsManager>();
    struct Row {
        Ref<NSObject> value;
        bool expected;
    };
    // The space before 42 is passed over, a number is true when it is not 0, and an array gives
    // false even though it holds YES.
    const Row rows[] = {
        { NSString::create("YES"), true },
        { NSString::create("true"), true },
        { NSString::create("1"), true },
        { NSString::create(" 42"), true },
        { NSString::create("NO"), false },
        { NSString::create("false"), false },
        { NSString::create("0"), false },
        { NSString::create(""), false },
        { NSNumber::numberWith(2), true },
        { NSNumber::numberWith(0), false },
        { NSArray::arrayWithObjects({ NSString::create("YES") }), false },
    };
    for (BVSettingsManager* m : { static_cast<BVSettingsManager*>(plugin.get()), static_cast<BVSettingsManager*>(defaults.get()) }) {
        for (const Row& row : rows) {
            m->setObject(row.value.get(), "flag");
            EXPECT_EQ(m->boolForKey("flag"), row.expected) << row.value->description();
        }
    }
}
