#pragma once

#include "NSData.h"
#include "NSDate.h"
#include "NSError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Mach-O processor numbers, which the crash-log text is written in terms of.
inline constexpr uint64_t CrashCPUArchABI64 = 0x01000000;
inline constexpr uint64_t CrashCPUTypeX86 = 7;
inline constexpr uint64_t CrashCPUTypeARM = 12;
inline constexpr uint64_t CrashCPUTypePowerPC = 18;

enum class CrashOperatingSystem : uint32_t {
    MacOSX = 0,
    iPhoneOS = 1,
    iPhoneSimulator = 2,
    Linux = 3,
};

// A stored crash report as read back: what the crash-log text is made from.
struct CrashReport {
    struct Register {
        std::string name;
        uint64_t value { 0 };
    };
    struct Thread {
        long number { 0 };
        bool crashed { false };
        std::vector<uint64_t> frames;
        std::vector<Register> registers;
    };
    struct Image {
        uint64_t base { 0 };
        uint64_t size { 0 };
        std::string path;
        std::vector<uint8_t> uuid;
        bool hasCPUType { false };
        uint64_t cpuType { 0 };
        uint64_t cpuSubtype { 0 };
    };

    std::string incidentIdentifier;
    uint32_t operatingSystem { 0 };
    std::string osVersion;
    std::string osBuild;
    double timestamp { 0 }; // seconds since 1970
    std::string machine;
    bool hasSystemCPUType { false };
    uint64_t systemCPUType { 0 };
    uint64_t systemCPUSubtype { 0 };

    std::string processName;
    uint64_t processID { 0 };
    std::string processPath;
    std::string parentProcessName;
    uint64_t parentProcessID { 0 };

    std::string applicationIdentifier;
    std::string applicationVersion;
    std::string applicationMarketingVersion;

    std::string signalName;
    std::string signalCode;
    uint64_t signalAddress { 0 };

    bool hasException { false };
    std::string exceptionName;
    std::string exceptionReason;
    std::vector<uint64_t> exceptionFrames;

    std::vector<Thread> threads;
    std::vector<Image> images;

    Ref<NSDate> systemTimestamp() const { return NSDate::dateWithTimeIntervalSince1970(timestamp); }

    // Nil with `error` for bytes that are not a stored report.
    static std::optional<CrashReport> parse(const NSData* data, Ref<NSError>* error = nullptr);
    // The stored form, as the handler writes it.
    Ref<NSData> serialized() const;
};
