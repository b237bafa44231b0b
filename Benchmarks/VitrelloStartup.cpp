// The host app as a process: from its start to the agent accepting a
// runner's connection on its port, and its resident memory once it idles
// with a runner connected. Run under a display (scripts/with-display) to
// count the web engine's share too.
#include "VitrelloProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Kibibytes of the process's resident set, from the kernel's status file.
long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

void BM_StartToListening(benchmark::State& state)
{
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        VitrelloProcess app(VITRELLO_QA, { "--headless" });
        BVTestRunnerClient runner;
        bool connected = false;
        while (!connected && !app.exited() && std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
            connected = runner.connect(app.port());
            if (!connected)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto listening = std::chrono::steady_clock::now();
        if (!connected) {
            state.SkipWithError("the app did not listen");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(listening - started).count());
        runner.close();
        app.terminate();
    }
}
BENCHMARK(BM_StartToListening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IdleResidentMemory(benchmark::State& state)
{
    for (auto _ : state) {
        VitrelloProcess app(VITRELLO_QA, { "--headless" });
        BVTestRunnerClient runner;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!runner.connect(app.port()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!runner.handshake()) {
            state.SkipWithError("no handshake");
            break;
        }
        // Idle: connected, nothing asked.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        long kib = residentKiB(app.pid());
        state.counters["rss_MiB"] = static_cast<double>(kib) / 1024;
        runner.close();
        app.terminate();
    }
}
BENCHMARK(BM_IdleResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}
