#pragma once

#include "NSCoder.h"
#include "NSData.h"
#include "NSDate.h"

// One crash as the runner and the companion app receive it: identity,
// device, versions, the report as crash-log text and the crash reporter's
// raw stored bytes (passed on unread).
class BVCrashReport : public NSObject, public NSCoding {
    OBJC_CLASS(BVCrashReport, NSObject)
public:
    BVCrashReport() = default;
    // A new report made at a crash: a new UUID, this device's model and system.
    static Ref<BVCrashReport> initWithAppVersion(std::string appVersion, Ref<NSDate> timestamp, Ref<NSData> crashData, std::string crashString);

    const std::string& uuid() const { return m_uuid; }
    void setUuid(std::string uuid) { m_uuid = std::move(uuid); }
    NSDate* timestamp() const { return m_timestamp.get(); }
    void setTimestamp(Ref<NSDate> timestamp) { m_timestamp = std::move(timestamp); }
    const std::string& appVersion() const { return m_appVersion; }
    void setAppVersion(std::string version) { m_appVersion = std::move(version); }
    const std::string& deviceModel() const { return m_deviceModel; }
    void setDeviceModel(std::string model) { m_deviceModel = std::move(model); }
    const std::string& osVersion() const { return m_osVersion; }
    void setOsVersion(std::string version) { m_osVersion = std::move(version); }
    const std::string& stringValue() const { return m_stringValue; }
    void setStringValue(std::string text) { m_stringValue = std::move(text); }
    NSData* dataValue() const { return m_dataValue.get(); }
    void setDataValue(const NSData* data) { m_dataValue = data ? NSData::dataWithData(data) : nullptr; }

    // "version" 1, then the seven values; decoding ignores "version" and
    // refuses values of the wrong kind.
    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVCrashReport>& builder);

private:
    std::string m_uuid;
    Ref<NSDate> m_timestamp;
    std::string m_appVersion;
    std::string m_deviceModel;
    std::string m_osVersion;
    std::string m_stringValue;
    Ref<NSData> m_dataValue;
};
