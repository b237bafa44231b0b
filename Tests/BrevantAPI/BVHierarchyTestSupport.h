#pragma once

#include "UIKitTestSupport.h"

#include "UIView.h"

// Views for the agent's hierarchy and gesture tests, over the UIKit tests'
// fixture: a visible 320 x 568 key window, a virtual clock and a watchdog.
namespace bv_test {

inline Ref<UIView> addView(UIView* parent, CGRect frame)
{
    auto view = make<UIView>(frame);
    parent->addSubview(view.get());
    return view;
}

}

#include "NSProcessInfo.h"

namespace bv_test {

// Sets the system version the agent sees for one scope.
class ScopedSystemVersion {
public:
    explicit ScopedSystemVersion(NSOperatingSystemVersion version)
        : m_previous(NSProcessInfo::processInfo()->operatingSystemVersion())
    {
        NSProcessInfo::processInfo()->setOperatingSystemVersion(version);
    }
    ~ScopedSystemVersion() { NSProcessInfo::processInfo()->setOperatingSystemVersion(m_previous); }
    ScopedSystemVersion(const ScopedSystemVersion&) = delete;
    ScopedSystemVersion& operator=(const ScopedSystemVersion&) = delete;

private:
    NSOperatingSystemVersion m_previous;
};

}
