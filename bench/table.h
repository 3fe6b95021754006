// Rows of the one table that `make bench` prints.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct Spread {
    double median, min, max;
};

// Sorts its own copy, so the caller's order stays as it was.
inline Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // The element accesses below need at least one value, so an empty input gives zeros.
    if (values.empty())
        return {0, 0, 0};
    const size_t n = values.size();
    // An even count averages the two middle values: 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

inline std::string show(const Spread& s, int decimals = 1) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f to %.*f)", decimals, s.median, decimals, s.min,
                  decimals, s.max);
    return text;
}

inline std::string show(double value, int decimals = 1) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// | figure | floor | game | game / floor | target |
inline void row(const std::string& figure, const std::string& floor, const std::string& game,
                const std::string& ratio, const std::string& target) {
    std::printf("| %s | %s | %s | %s | %s |\n", figure.c_str(), floor.c_str(), game.c_str(),
                ratio.c_str(), target.c_str());
    // Pushes the row out at once, even when stdout is a pipe and would hold it back.
    std::fflush(stdout);
}

inline std::string ratio(double game, double floor) {
    // A floor of zero gives a dash instead of a division; 23 over 20 gives "1.15x".
    return floor > 0 ? show(game / floor, 2) + "x" : "-";
}
