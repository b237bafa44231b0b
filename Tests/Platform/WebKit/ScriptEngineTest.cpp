#include "WebEngineView.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

// The engine releases a context through shared-pointer helpers it exports
// and that our code instantiates too; in the sanitizer build the release must
// not run the engine's objects through our checked copy (which aborted).
TEST(ScriptEngine, ContextsAreMadeAndReleasedAgain)
{
    for (int round = 0; round < 3; ++round) {
        JSCContext* context = jsc_context_new();
        JSCValue* value = jsc_context_evaluate(context, "[1, 2, 3].map(function (x) { return x * 2; }).join(',')", -1);
        char* text = jsc_value_to_string(value);
        EXPECT_STREQ(text, "2,4,6") << round;
        g_free(text);
        g_object_unref(value);
        g_object_unref(context);
    }
}
