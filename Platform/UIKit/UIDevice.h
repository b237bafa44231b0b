#pragma once

#include "UIKitTypes.h"

inline constexpr const char* UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

// The device the app runs on; every attribute can be set by tests and the host.
// The system version follows the process's operating-system version, and
// setting it sets that version too, so both always agree.
class UIDevice : public NSObject {
    OBJC_CLASS(UIDevice, NSObject)
public:
    UIDevice() = default;
    static UIDevice* currentDevice();

    std::string systemVersion() const;
    void setSystemVersion(const std::string& version);
    std::string name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    std::string model() const { return m_model; }
    void setModel(std::string model) { m_model = std::move(model); }
    std::string localizedModel() const { return m_model; }
    std::string systemName() const { return m_systemName; }
    void setSystemName(std::string name) { m_systemName = std::move(name); }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { m_idiom = idiom; }

    UIDeviceOrientation orientation() const { return m_orientation; }
    // Posts UIDeviceOrientationDidChangeNotification while notifications are
    // being generated and the orientation really changes.
    void setOrientation(UIDeviceOrientation orientation);
    bool isGeneratingDeviceOrientationNotifications() const { return m_generatingCount > 0; }
    void beginGeneratingDeviceOrientationNotifications() { ++m_generatingCount; }
    void endGeneratingDeviceOrientationNotifications();

    static void describe(objc::ClassBuilder<UIDevice>& builder);

private:
    std::string m_name { "Vitrello Phone" };
    std::string m_model { "iPhone" };
    std::string m_systemName { "iPhone OS" };
    UIUserInterfaceIdiom m_idiom { UIUserInterfaceIdiomPhone };
    UIDeviceOrientation m_orientation { UIDeviceOrientationPortrait };
    int m_generatingCount { 0 };
};
