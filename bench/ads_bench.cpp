// Ads never cost play: an hour of frames (60 a second) offline, then online with every
// load failing, with the ad adapter and the ads manager asked for a placement every second.
// Reported against the 16.7 ms frame budget (goal: under 1%), with the allocations of the
// last ten minutes against the ten before (goal: the same, nothing piling up). The simulated
// SDK's own record of loads grows with each one; that is the test double's, not the game's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"
#include "ads/AdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"

namespace {

using namespace bf;

constexpr int kFramesPerHour = 60 * 60 * 60;
constexpr double kBudgetUs = 1e6 / 60;

double runHour(bool withAds, std::uint64_t& firstAllocs, std::uint64_t& lastAllocs) {
    World world;
    Application::setNetworkReachable(false);
    simulatedAdSdk()->setFill(false);
    simulatedAdSdk()->setNetworkReachable(false);
    AdsManager* ads = nullptr;
    if (withAds) {
        auto& net = world.createObject("MobAdsNetwork").addComponent<MobAdsNetwork>();
        net.PackageName = "com.example.bikefactory";
        net.InterstitialIds = {"i0", "i1"};
        ads = &world.createObject("AdsManager").addComponent<AdsManager>();
    }
    const int tenMinutes = kFramesPerHour / 6;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerHour; ++f) {
        if (f == kFramesPerHour / 2) { // the network returns, the fill does not
            Application::setNetworkReachable(true);
            simulatedAdSdk()->setNetworkReachable(true);
        }
        if (ads && f % 60 == 0) ads->showAd(f % 120 ? adLocation::Pause : adLocation::Resume);
        if (f == kFramesPerHour - 2 * tenMinutes) firstAllocs = allocationCount();
        if (f == kFramesPerHour - tenMinutes) firstAllocs = allocationCount() - firstAllocs;
        if (f == kFramesPerHour - tenMinutes) lastAllocs = allocationCount();
        world.frame();
    }
    lastAllocs = allocationCount() - lastAllocs;
    Application::setNetworkReachable(true);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
               .count() /
           kFramesPerHour;
}

void Goal_AdsOfflineHour(benchmark::State& state) {
    double withUs = 0, withoutUs = 0;
    std::uint64_t first = 0, last = 0, baseFirst = 0, baseLast = 0;
    for (auto _ : state) {
        withoutUs = runHour(false, baseFirst, baseLast);
        withUs = runHour(true, first, last);
    }
    const double adsUs = withUs - withoutUs;
    state.counters["ads_us_per_frame"] = adsUs;
    state.counters["budget_percent"] = 100 * adsUs / kBudgetUs;
    state.counters["allocs_40_50min"] = static_cast<double>(first - baseFirst);
    state.counters["allocs_50_60min"] = static_cast<double>(last - baseLast);
}
BENCHMARK(Goal_AdsOfflineHour)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
