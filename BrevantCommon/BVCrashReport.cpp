/*
 * Fills a crash report from the caller's values plus a new UUID and the current device's model and
 * system, and moves it through a keyed coder. Encoding and decoding use the same key strings, so a
 * key changed on one side must change on the other, or its value is no longer found. Text is held
 * as std::string and wrapped in NSString only for the coder.
 */
#include "BVCrashReport.h"

#include "BVUtility.h"
#include "ClassBuilder.h"
#include "UIDevice+Utility.h"
#include "UIDevice.h"

OBJC_IMPLEMENT_CLASS(BVCrashReport)

namespace {

// A value the coder answers null for becomes an empty string, so after decoding a missing text and
// an empty one look the same.
std::string decodeCrashText(NSCoder* coder, std::string_view key)
{
    auto text = coder->decodeObjectOfClass<NSString>(key);
    return text ? text->UTF8String() : std::string();
}

}

Ref<BVCrashReport> BVCrashReport::initWithAppVersion(std::string appVersion, Ref<NSDate> timestamp, Ref<NSData> crashData, std::string crashString)
{
    auto report = make<BVCrashReport>();
    report->m_uuid = BVUtility::generateUUID()->UTF8String();
    report->m_timestamp = std::move(timestamp);
    report->m_appVersion = std::move(appVersion);
    UIDevice* device = UIDevice::currentDevice();
    // The model lookup may answer null; the report then carries an empty model rather than
    // failing.
    auto model = platformStringFromPlatform(device, platform(device).get());
    report->m_deviceModel = model ? model->UTF8String() : std::string();
    report->m_osVersion = device->systemName() + " " + device->systemVersion();
    report->m_stringValue = std::move(crashString);
    report->m_dataValue = std::move(crashData);
    return report;
}

void BVCrashReport::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeInteger(1, "version");
    coder->encodeObject(NSString::create(m_uuid).get(), "UUID");
    coder->encodeObject(m_timestamp.get(), "Timestamp");
    coder->encodeObject(NSString::create(m_appVersion).get(), "AppVersion");
    coder->encodeObject(NSString::create(m_deviceModel).get(), "DeviceModel");
    coder->encodeObject(NSString::create(m_osVersion).get(), "OSVersion");
    coder->encodeObject(NSString::create(m_stringValue).get(), "StringValue");
    coder->encodeObject(m_dataValue.get(), "DataValue");
}

bool BVCrashReport::initWithCoder(NSCoder* coder)
{
    m_uuid = decodeCrashText(coder, "UUID");
    m_timestamp = coder->decodeObjectOfClass<NSDate>("Timestamp");
    m_appVersion = decodeCrashText(coder, "AppVersion");
    m_deviceModel = decodeCrashText(coder, "DeviceModel");
    m_osVersion = decodeCrashText(coder, "OSVersion");
    m_stringValue = decodeCrashText(coder, "StringValue");
    m_dataValue = coder->decodeObjectOfClass<NSData>("DataValue");
    // The fields are already overwritten by now, so after false the report may be partly filled.
    return !coder->hasFailed();
}

void BVCrashReport::describe(objc::ClassBuilder<BVCrashReport>& builder)
{
    builder.adopts<NSCoding>();
    builder.getter<&BVCrashReport::uuid>("uuid");
    builder.getter<&BVCrashReport::appVersion>("appVersion");
    builder.getter<&BVCrashReport::deviceModel>("deviceModel");
    builder.getter<&BVCrashReport::osVersion>("osVersion");
    builder.getter<&BVCrashReport::stringValue>("stringValue");
}
