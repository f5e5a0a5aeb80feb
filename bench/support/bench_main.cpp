#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench.h"

namespace kvbench {
namespace {
std::map<std::string, std::string>& Baselines() {
  static std::map<std::string, std::string> m;
  return m;
}

// Console output as usual, plus the runs kept for the ratio table: with repetitions, the
// median of each benchmark (also when only aggregates are reported), else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times_[name] = r.GetAdjustedRealTime();
        medians_.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !medians_.count(name)) {
        times_[name] = r.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios to baselines (real time%s):\n", medians_.empty() ? "" : ", medians of the repetitions");
    for (const auto& [name, time] : times_) {
      std::string family = name.substr(0, name.find('/'));
      auto b = Baselines().find(family);
      if (b == Baselines().end()) continue;
      // Same arguments as the candidate when the baseline has them, else its first run.
      std::string suffix = name.size() > family.size() ? name.substr(family.size()) : "";
      auto base = times_.find(b->second + suffix);
      if (base == times_.end())
        for (auto it = times_.begin(); it != times_.end(); ++it)
          if (it->first.rfind(b->second, 0) == 0) { base = it; break; }
      if (base == times_.end() || base->second <= 0) continue;
      std::printf("  %-50s / %-30s = %8.2f\n", name.c_str(), base->first.c_str(), time / base->second);
    }
  }

private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};
}  // namespace

bool RegisterBaseline(const std::string& candidate, const std::string& baseline) {
  Baselines()[candidate] = baseline;
  return true;
}
}  // namespace kvbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kvbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
