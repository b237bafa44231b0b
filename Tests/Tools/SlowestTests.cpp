// Prints the slowest test cases of a tree beside their limits, from the
// reports the suites leave (GoogleTest's JSON, one file per ctest test) and
// ctest's own listing (read on standard input, for each suite's time-out):
//   ctest --test-dir build --show-only=json-v1 | SlowestTests build/test-reports [count]
// A case's limit is its watchdog's when it has one, else its suite's
// time-out. Information only: it always exits 0 unless its input is unreadable.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// Both times are in seconds. A limit of 0 means that none is known.
struct Row {
    std::string name;
    double seconds { 0 };
    double limit { 0 };
    const char* limitKind { "" };
};

// GoogleTest writes times as "1.234s".
double secondsOf(const json& value)
{
    if (!value.is_string())
        return 0;
    // The conversion stops at the unit, so "1.234s" gives 1.234.
    return std::strtod(value.get_ref<const std::string&>().c_str(), nullptr);
}

// Maps each ctest test name to its time-out in seconds. Parsing runs with exceptions off, so
// malformed input gives a value that is not an object and the map comes back empty; the report is
// then printed without suite limits. Tests with no TIMEOUT property have no entry.
std::map<std::string, double> suiteTimeouts(std::istream& in)
{
    std::map<std::string, double> timeouts;
    json listing = json::parse(in, nullptr, false);
    if (!listing.is_object() || !listing.contains("tests") || !listing["tests"].is_array())
        return timeouts;
    for (const json& test : listing["tests"]) {
        if (!test.is_object() || !test.contains("properties") || !test["properties"].is_array())
            continue;
        for (const json& property : test["properties"]) {
            if (property.is_object() && property.value("name", "") == "TIMEOUT" && property.contains("value") && property["value"].is_number())
                timeouts[test.value("name", "")] = property["value"].get<double>();
        }
    }
    return timeouts;
}

void print(const char* title, const std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    std::printf("%s\n", title);
    for (const Row& row : rows) {
        // For example, 3 s of a 60 s limit is 5%. An unknown limit shows as 0% instead of dividing
        // by zero.
        double share = row.limit > 0 ? 100 * row.seconds / row.limit : 0;
        std::printf("  %8.2f s of %6.0f s %-9s %3.0f%%  %s\n", row.seconds, row.limit, row.limitKind, share, row.name.c_str());
    }
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ctest --show-only=json-v1 | SlowestTests REPORTS [count]\n");
        return 2;
    }
    const std::filesystem::path reports = argv[1];
    const size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 15;
    std::map<std::string, double> timeouts = suiteTimeouts(std::cin);

    std::vector<Row> cases;
    std::vector<Row> suites;
    std::error_code failure;
    // With an error code passed in, a folder that can't be opened gives an empty range instead of
    // an exception; `failure` is looked at after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(reports, failure)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream file(entry.path());
        json report = json::parse(file, nullptr, false);
        if (!report.is_object())
            continue;
        // The file name without its extension is the key into the time-outs, so a report has to be
        // named after its ctest test: "Foo.json" takes the limit of "Foo".
        const std::string suiteName = entry.path().stem().string();
        auto timeout = timeouts.find(suiteName);
        const double suiteLimit = timeout == timeouts.end() ? 0 : timeout->second;
        suites.push_back({ suiteName, secondsOf(report.value("time", json())), suiteLimit, "ctest" });
        for (const json& suite : report.value("testsuites", json::array())) {
            for (const json& test : suite.value("testsuite", json::array())) {
                if (!test.is_object())
                    continue;
                Row row { suite.value("name", "") + "." + test.value("name", ""), secondsOf(test.value("time", json())), suiteLimit, "ctest" };
                // The watchdog records its limit as a test property, which the report holds as a
                // string of milliseconds: "60000" becomes 60 s and replaces the suite's time-out
                // for this case.
                if (test.contains("hangLimitMs") && test["hangLimitMs"].is_string()) {
                    row.limit = std::strtod(test["hangLimitMs"].get_ref<const std::string&>().c_str(), nullptr) / 1000;
                    row.limitKind = "watchdog";
                }
                cases.push_back(std::move(row));
            }
        }
    }
    if (failure) {
        std::fprintf(stderr, "SlowestTests: cannot read %s: %s\n", reports.c_str(), failure.message().c_str());
        return 1;
    }

    auto slowestFirst = [](const Row& a, const Row& b) { return a.seconds > b.seconds; };
    std::sort(cases.begin(), cases.end(), slowestFirst);
    std::sort(suites.begin(), suites.end(), slowestFirst);
    // The cases nearest their limits, wherever they stand by time.
    std::vector<Row> nearest(cases.begin() + std::min(cases.size(), count), cases.end());
    // Compares the shares seconds / limit by cross-multiplying. 5 s of 10 s comes before 20 s of
    // 60 s, since 5 * 60 = 300 exceeds 20 * 10 = 200.
    std::sort(nearest.begin(), nearest.end(), [](const Row& a, const Row& b) { return a.seconds * b.limit > b.seconds * a.limit; });
    nearest.resize(std::min(nearest.size(), count / 2));
    // Cut only now, because `nearest` was filled from the cases past the first `count`; that split
    // also keeps a case from being listed in both tables. With the default of 15 the three tables
    // hold at most 15, 7 and 5 rows.
    cases.resize(std::min(cases.size(), count));
    suites.resize(std::min(suites.size(), count / 3));

    print("Slowest test cases (time, limit, share of the limit):", cases);
    print("Other test cases nearest their limits:", nearest);
    print("Slowest suites (each a process, against ctest's time-out):", suites);
    return 0;
}
