/*
 * Sends application events through a translation while a ScopedApplicationIntake lives, by
 * exchanging sendEvent: with an added method. The translation is set before the exchange and
 * cleared after the exchange back. Scopes must not nest, since a second exchange undoes the first.
 */
#include "BVRecordingTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSError.h"

#include <gtest/gtest.h>

namespace bv_recording_test {

OBJC_IMPLEMENT_CLASS(BVTestRecordingTranslator)

namespace {

BVTranslation* s_intakeTranslation = nullptr;

void testSendEvent(NSObject* self, SEL, NSObject* event)
{
    auto* uiEvent = static_cast<UIEvent*>(event);
    if (s_intakeTranslation)
        s_intakeTranslation->reportApplicationEvent(uiEvent, BVEventOrderBeforeDispatch);
    // After the exchange this selector leads to the original sendEvent:, so the call does not
    // recurse.
    msgSend(self, "bvTestSendEvent:"_sel, event);
    if (s_intakeTranslation)
        s_intakeTranslation->reportApplicationEvent(uiEvent, BVEventOrderAfterDispatch);
}

void exchangeIntake()
{
    Class* application = UIApplication::staticClass();
    // Added once per process, because the method stays on the class between scopes.
    static const bool added = class_addMethod(application, "bvTestSendEvent:"_sel, objc::imp(&testSendEvent), "v@:@");
    ASSERT_TRUE(added || application->instanceMethod("bvTestSendEvent:"_sel));
    Ref<NSError> error;
    ASSERT_TRUE(objc::exchangeInstanceMethods(application, "sendEvent:"_sel, "bvTestSendEvent:"_sel, &error));
}

}

ScopedApplicationIntake::ScopedApplicationIntake(BVTranslation* translation)
{
    s_intakeTranslation = translation;
    exchangeIntake();
}

ScopedApplicationIntake::~ScopedApplicationIntake()
{
    exchangeIntake();
    s_intakeTranslation = nullptr;
}

}
