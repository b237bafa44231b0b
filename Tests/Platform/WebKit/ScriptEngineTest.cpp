#include "WebEngineView.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <cstdlib>

// The engine releases a context through shared-pointer helpers it exports
// and that our code instantiates too; in the sanitizer build the release must
// not run the engine's objects through our checked copy (which aborted). In a
// process of its own: a script context made here first keeps the web views
// of the same process from loading.
TEST(ScriptEngineDeathTest, ContextsAreMadeAndReleasedAgain)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int round = 0; round < 3; ++round) {
                JSCContext* context = jsc_context_new();
                JSCValue* value = jsc_context_evaluate(context, "[1, 2, 3].map(function (x) { return x * 2; }).join(',')", -1);
                char* text = jsc_value_to_string(value);
                bool right = text && std::string(text) == "2,4,6";
                g_free(text);
                g_object_unref(value);
                g_object_unref(context);
                if (!right)
                    std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
