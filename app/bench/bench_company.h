#pragma once
// What the desktop program's benchmarks build their companies from: numbered codes and the
// same activities, so that their figures compare across benchmarks.

#include <cstdio>
#include <string>
#include <vector>

#include "store/reference.h"

namespace horavel::bench {

// "C00042" for prefix "C" and number 42.
inline std::string Code(const char* prefix, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%05d", prefix, n);
    return text;
}

// Activities A00000 up to `count`, every fifth an expense activity, all billable.
inline std::vector<store::ActivityRow> BenchActivities(int count) {
    std::vector<store::ActivityRow> activities;
    for (int a = 0; a < count; ++a) {
        activities.push_back({Code("A", a),
                              "Activity " + std::to_string(a),
                              a % 5 == 0 ? "Y" : "N",
                              "N",
                              "1",
                              {1200000}});
    }
    return activities;
}

}  // namespace horavel::bench
