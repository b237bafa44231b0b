/*
 * Turns a CrashReport into crash-log text, built from top to bottom in one string. The code type
 * is settled when the formatter is constructed and then fixes the width of addresses and
 * registers. Each backtrace line looks up the image that contains the address and asks the
 * resolver for a symbol, falling back to an offset from the image base. The formatter holds
 * references to the report and the resolver, so both must outlive it.
 */
#include "CrashReportTextFormatter.h"

#include "NSLog.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

namespace {

// Returns the formatted text as a string and hides the C printf for unqualified calls in this
// namespace. The attribute lets the compiler check the arguments against the format; it sits on a
// separate declaration because GCC refuses it in this position on a definition.
std::string printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf uses up its va_list, so the measuring call gets a copy and args stays fresh for
    // the call that writes.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra one is for the terminating zero, which lands on the string's own terminator: 42
    // under "%d" measures 2 and passes a size of 3. A zero or negative length leaves the string
    // empty.
    if (length > 0)
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

struct CodeType {
    std::string name;
    bool is64 { true };
};

// The 64-bit flag is masked off before comparing, so 12 and 0x0100000c both count as ARM.
bool knownCPUType(uint64_t type)
{
    uint64_t base = type & ~CrashCPUArchABI64;
    return base == CrashCPUTypeARM || base == CrashCPUTypeX86 || base == CrashCPUTypePowerPC;
}

// A type outside the list is shown in decimal and treated as 64-bit, so 99 becomes "Unknown (99)".
CodeType codeTypeOf(uint64_t type)
{
    switch (type) {
    case CrashCPUTypeARM:
        return { "ARM", false };
    case CrashCPUTypeARM | CrashCPUArchABI64:
        return { "ARM-64", true };
    case CrashCPUTypeX86:
        return { "X86", false };
    case CrashCPUTypeX86 | CrashCPUArchABI64:
        return { "X86-64", true };
    case CrashCPUTypePowerPC:
        return { "PPC", false };
    default:
        return { printf("Unknown (%llu)", static_cast<unsigned long long>(type)), true };
    }
}

// The first image with a recognised type decides, in the report's order and not by address. The
// system's type is the fallback, and a report with neither is treated as 64-bit.
CodeType codeTypeOf(const CrashReport& report)
{
    for (const auto& image : report.images) {
        if (image.hasCPUType && knownCPUType(image.cpuType))
            return codeTypeOf(image.cpuType);
    }
    if (report.hasSystemCPUType)
        return codeTypeOf(report.systemCPUType);
    return { "Unknown", true };
}

// The subtype matters for the two ARM types only: an ARM-64 image is "arm64" with subtype 0 and
// "armv8" with 13.
std::string architectureName(const CrashReport::Image& image)
{
    if (!image.hasCPUType)
        return "???";
    switch (image.cpuType) {
    case CrashCPUTypeARM:
        return image.cpuSubtype == 6 ? "armv6" : image.cpuSubtype == 9 ? "armv7" : image.cpuSubtype == 11 ? "armv7s" : "arm-unknown";
    case CrashCPUTypeARM | CrashCPUArchABI64:
        return image.cpuSubtype == 0 ? "arm64" : image.cpuSubtype == 13 ? "armv8" : "arm64-unknown";
    case CrashCPUTypeX86:
        return "i386";
    case CrashCPUTypeX86 | CrashCPUArchABI64:
        return "x86_64";
    case CrashCPUTypePowerPC:
        return "powerpc";
    default:
        return "???";
    }
}

// A path without a slash is returned whole; one that ends in a slash gives an empty name.
std::string fileName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Two lowercase digits for each byte, zero-padded: 0x0a and 0xff give "0aff".
std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (uint8_t b : bytes)
        out += printf("%02x", b);
    return out;
}

// Relies on the enum's numbering, with the Apple systems at 0 to 2 and Linux at 3. An Apple system
// numbered above that would need its own test here.
bool isAppleSystem(uint32_t os)
{
    return os <= static_cast<uint32_t>(CrashOperatingSystem::iPhoneSimulator);
}

class Formatter {
public:
    Formatter(const CrashReport& report, const CrashReportTextFormatter::SymbolResolver& resolver)
        : m_report(report)
        , m_resolver(resolver)
        , m_code(codeTypeOf(report))
    {
    }

    // Builds one backtrace row. Address 0x1050 with a symbol f that starts at 0x1040 ends in "f +
    // 16"; without a symbol, in an image based at 0x1000, it ends in "0x1000 + 80"; without an
    // image as well, in "0x0 + 0".
    std::string frameLine(long index, uint64_t address)
    {
        const CrashReport::Image* image = imageFor(address);
        std::string name = image ? fileName(image->path) : "???";
        std::string symbolName;
        uint64_t start = 0;
        std::string where;
        if (m_resolver && m_resolver(address, symbolName, start) && !symbolName.empty()) {
            if (isAppleSystem(m_report.operatingSystem)) {
                // Mach-O C symbols carry a leading underscore, and one is dropped: "_main" becomes
                // "main". A lone "_" is kept, since erasing it would leave no name.
                if (symbolName.size() > 1 && symbolName[0] == '_')
                    symbolName.erase(0, 1);
            } else if (!m_warned) {
                NSLog("Symbol prefix rules are unknown for this OS!");
                m_warned = true;
            }
            where = printf("%s + %lld", symbolName.c_str(), static_cast<long long>(address - start));
        } else {
            uint64_t base = image ? image->base : 0;
            where = printf("0x%llx + %lld", static_cast<unsigned long long>(base), image ? static_cast<long long>(address - base) : 0LL);
        }
        // The star takes the zero-padded width from the argument list: 0x1050 prints as
        // 0x0000000000001050 in a 64-bit report and as 0x00001050 in a 32-bit one. A file name
        // over 35 characters pushes the later columns right and is not cut.
        return printf("%-4ld%-35s 0x%0*llx %s\n", index, name.c_str(), m_code.is64 ? 16 : 8, static_cast<unsigned long long>(address), where.c_str());
    }

    // The exception and register sections appear only when the report has an exception or a
    // crashed thread. The Binary Images heading is printed even for an empty list.
    std::string render()
    {
        const CrashReport& r = m_report;
        std::string out;
        out += printf("Incident Identifier: %s\n", r.incidentIdentifier.c_str());
        out += "CrashReporter Key:   TODO\n";
        out += printf("Hardware Model:      %s\n\n", r.machine.c_str());
        out += printf("Process:         %s [%llu]\n", r.processName.c_str(), static_cast<unsigned long long>(r.processID));
        out += printf("Path:            %s\n", r.processPath.c_str());
        out += printf("Identifier:      %s\n", r.applicationIdentifier.c_str());
        if (r.applicationMarketingVersion.empty())
            out += printf("Version:         %s\n", r.applicationVersion.c_str());
        else
            out += printf("Version:         %s (%s)\n", r.applicationMarketingVersion.c_str(), r.applicationVersion.c_str());
        out += printf("Code Type:       %s\n", m_code.name.c_str());
        out += printf("Parent Process:  %s [%llu]\n\n", r.parentProcessName.c_str(), static_cast<unsigned long long>(r.parentProcessID));

        std::string osName;
        switch (r.operatingSystem) {
        case static_cast<uint32_t>(CrashOperatingSystem::iPhoneOS):
            osName = "iPhone OS";
            break;
        case static_cast<uint32_t>(CrashOperatingSystem::MacOSX):
        case static_cast<uint32_t>(CrashOperatingSystem::iPhoneSimulator):
            osName = "Mac OS X";
            break;
        default:
            osName = printf("Unknown (%d)", static_cast<int>(r.operatingSystem));
        }
        out += printf("Date/Time:       %s\n", r.systemTimestamp()->description().c_str());
        out += printf("OS Version:      %s %s (%s)\n", osName.c_str(), r.osVersion.c_str(), r.osBuild.c_str());
        out += "Report Version:  104\n\n";

        out += printf("Exception Type:  %s\n", r.signalName.c_str());
        out += printf("Exception Codes: %s at 0x%llx\n", r.signalCode.c_str(), static_cast<unsigned long long>(r.signalAddress));
        // The first thread marked as crashed is named here and has its registers printed further
        // down.
        const CrashReport::Thread* crashed = nullptr;
        for (const auto& thread : r.threads) {
            if (thread.crashed) {
                crashed = &thread;
                out += printf("Crashed Thread:  %ld\n", thread.number);
                break;
            }
        }
        out += "\n";

        if (r.hasException) {
            out += "Application Specific Information:\n";
            out += printf("*** Terminating app due to uncaught exception '%s', reason: '%s'\n\n", r.exceptionName.c_str(), r.exceptionReason.c_str());
            if (!r.exceptionFrames.empty()) {
                out += "Last Exception Backtrace:\n";
                for (size_t i = 0; i < r.exceptionFrames.size(); ++i)
                    out += frameLine(static_cast<long>(i), r.exceptionFrames[i]);
                out += "\n";
            }
        }

        for (const auto& thread : r.threads) {
            out += thread.crashed ? printf("Thread %ld Crashed:\n", thread.number) : printf("Thread %ld:\n", thread.number);
            for (size_t i = 0; i < thread.frames.size(); ++i)
                out += frameLine(static_cast<long>(i), thread.frames[i]);
            out += "\n";
        }

        if (crashed) {
            out += printf("Thread %ld crashed with %s Thread State:\n", crashed->number, m_code.name.c_str());
            bool arm32 = m_code.name == "ARM";
            // Registers in the current row. Four fill a row, and a partly filled last row gets its
            // newline after the loop: 21 registers make five full rows and one with a single
            // entry.
            size_t column = 0;
            for (const auto& reg : crashed->registers) {
                std::string name = arm32 && reg.name == "r12" ? "ip" : reg.name;
                out += m_code.is64 ? printf("%6s: 0x%016llx ", name.c_str(), static_cast<unsigned long long>(reg.value))
                                   : printf("%6s: 0x%08llx ", name.c_str(), static_cast<unsigned long long>(reg.value));
                if (++column == 4) {
                    out += "\n";
                    column = 0;
                }
            }
            if (column)
                out += "\n";
            out += "\n";
        }

        out += "Binary Images:\n";
        std::vector<const CrashReport::Image*> sorted;
        for (const auto& image : r.images)
            sorted.push_back(&image);
        // Pointers are sorted, so the report keeps its order, and the stable sort leaves images
        // with equal bases as the report lists them.
        std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->base < b->base; });
        for (const auto* image : sorted) {
            // The end is inclusive: base 0x1000 with size 0x200 ends at 0x11ff. Size 0 counts as
            // 1, which keeps the end from falling below the base.
            uint64_t end = image->base + std::max<uint64_t>(image->size, 1) - 1;
            const char* own = image->path == r.processPath ? "+" : " ";
            // The # flag puts 0x inside the field width, so 18 columns hold 0x and 16 digits, and
            // 10 hold 0x and 8. The padding is spaces here, not zeros.
            if (m_code.is64)
                out += printf("%#18llx - %#18llx %s%s %s  <%s> %s\n", static_cast<unsigned long long>(image->base), static_cast<unsigned long long>(end), own,
                    fileName(image->path).c_str(), architectureName(*image).c_str(), hex(image->uuid).c_str(), image->path.c_str());
            else
                out += printf("%#10llx - %#10llx %s%s %s  <%s> %s\n", static_cast<unsigned long long>(image->base), static_cast<unsigned long long>(end), own,
                    fileName(image->path).c_str(), architectureName(*image).c_str(), hex(image->uuid).c_str(), image->path.c_str());
        }
        return out;
    }

private:
    // Comparing address - base with the size avoids the overflow that base + size could have near
    // the top of the address space. An image of size 0 still matches its base address. If images
    // overlap, the first in the report wins.
    const CrashReport::Image* imageFor(uint64_t address) const
    {
        for (const auto& image : m_report.images) {
            if (address >= image.base && address - image.base < std::max<uint64_t>(image.size, 1))
                return &image;
        }
        return nullptr;
    }

    const CrashReport& m_report;
    const CrashReportTextFormatter::SymbolResolver& m_resolver;
    CodeType m_code;
    bool m_warned { false };
};

}

// dladdr can succeed for an address inside a loaded object that no symbol covers; dli_sname is
// then null, which counts as not found.
bool CrashReportTextFormatter::resolveSymbolInProcess(uint64_t address, std::string& name, uint64_t& start)
{
    Dl_info info {};
    if (!::dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_sname)
        return false;
    name = info.dli_sname;
    start = reinterpret_cast<uint64_t>(info.dli_saddr);
    return true;
}

std::string CrashReportTextFormatter::stringValueForCrashReport(const CrashReport& report, const SymbolResolver& resolver)
{
    // Needs a name of its own because Formatter keeps a reference to it until render returns.
    SymbolResolver inProcess = resolveSymbolInProcess;
    Formatter formatter(report, resolver ? resolver : inProcess);
    return formatter.render();
}
