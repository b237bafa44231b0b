#pragma once

#include "CrashReport.h"

#include <functional>
#include <string>

// Renders a crash report in the iOS crash-log layout ("Report Version:  104").
class CrashReportTextFormatter {
public:
    // The symbol holding `address`: its name and start. Answers false when
    // none is known.
    using SymbolResolver = std::function<bool(uint64_t address, std::string& name, uint64_t& start)>;

    // Symbols come from the running process (dladdr) unless a resolver is given.
    static std::string stringValueForCrashReport(const CrashReport& report, const SymbolResolver& resolver = nullptr);
    static bool resolveSymbolInProcess(uint64_t address, std::string& name, uint64_t& start);
};
