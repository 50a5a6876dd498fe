/*
 * Runs the benchmarks that Comparison objects register during static initialization, then prints
 * how each pair compares. A Comparison registers one benchmark for each side and records its
 * limit. MedianReporter stores median times under the same two names, by which PrintRatios pairs
 * them after the run. A ratio over its limit is only printed as such; a benchmark that reports an
 * error makes the exit code 1.
 */
#include "support/comparison.h"

#include <cstdio>
#include <map>
#include <vector>

namespace qxbench {
namespace {

constexpr int kRepetitions = 15;

struct Limit {
  std::string name;
  double ratio;
};

std::vector<Limit>& Limits() {
  // Built on the first call, so constructors of comparisons in other source files can use it
  // whatever order those files are initialized in.
  static std::vector<Limit> limits;
  return limits;
}

std::string OurSide(const std::string& name) { return name + "/ours"; }
std::string PeerSide(const std::string& name) { return name + "/peer"; }

void Register(const std::string& name, Comparison::Body body) {
  benchmark::RegisterBenchmark(name.c_str(), std::move(body))
      ->UseRealTime()
      ->Repetitions(kRepetitions);
}

// Shows and keeps the medians only.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failed_ = true;
      } else if (run.aggregate_name == "median") {
        // The time comes in the run's own unit and the multiplier is units per second: 1500 ns /
        // 1e9 = 1.5e-6 s. Both sides thus share one unit.
        seconds_[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      } else {
        continue;
      }
      ConsoleReporter::ReportRuns({run});
    }
  }

  // A filter on the command line may have left some comparisons out.
  void PrintRatios() const {
    for (const Limit& limit : Limits()) {
      const auto ours = seconds_.find(OurSide(limit.name));
      const auto peer = seconds_.find(PeerSide(limit.name));
      if (ours == seconds_.end() || peer == seconds_.end()) continue;
      const double ratio = ours->second / peer->second;
      std::printf("%s ratio=%.2f limit=%g %s\n", limit.name.c_str(), ratio, limit.ratio,
                  ratio <= limit.ratio ? "ok" : "over");
    }
  }

  bool failed() const { return failed_; }

 private:
  std::map<std::string, double> seconds_;
  bool failed_ = false;
};

}  // namespace

Comparison::Comparison(std::string name, double limit, Body ours, Body peer) {
  Register(OurSide(name), std::move(ours));
  Register(PeerSide(name), std::move(peer));
  // The name is moved from last, since both registrations above still read it.
  Limits().push_back({std::move(name), limit});
}

}  // namespace qxbench

int main(int argc, char** argv) {
  // These come first, so that the command line can override them.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char duration[] = "--benchmark_min_time=0.05";
  std::vector<char*> arguments = {argv[0], interleave, duration};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());

  qxbench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  return reporter.failed() ? 1 : 0;
}
