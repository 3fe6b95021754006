// What both random plays share (against the model offscreen, and on a real
// desktop): events drawn from a seed, the seed of a long run, and the
// shortening of a failing run to a few events that still fail.
#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace randomplay {

template <typename Event>
std::vector<Event> eventsOf(quint32 seed, long count, Event (*draw)(QRandomGenerator&)) {
    QRandomGenerator random(seed);
    std::vector<Event> events;
    events.reserve(size_t(count));
    for (long i = 0; i < count; ++i)
        events.push_back(draw(random));
    return events;
}

// The seed given in the environment variable, or a new one.
inline quint32 seedFrom(const char* variable) {
    bool given = false;
    const auto seed = quint32(qEnvironmentVariableIntValue(variable, &given));
    return given ? seed : QRandomGenerator::global()->generate();
}

// A long run: `total` events from `seed` in rounds of at most `round` events,
// each round from the next seed.
inline void inRounds(long total, quint32 seed, long round,
                     const std::function<void(quint32 seed, long count)>& run) {
    for (long done = 0, n = 0; done < total; done += round, ++n)
        run(seed + quint32(n), std::min(round, total - done));
}

// A soak asked for in the environment: as many events as `eventsVariable`
// says, from the seed in `seedVariable` or a new one, printed with `name`;
// false when no events were asked for.
inline bool soak(const char* name, const char* eventsVariable, const char* seedVariable, long round,
                 const std::function<void(quint32 seed, long count)>& run) {
    const long total = qEnvironmentVariableIntValue(eventsVariable);
    if (total <= 0)
        return false;
    const quint32 seed = seedFrom(seedVariable);
    std::printf("%s: %ld events from seed %u\n", name, total, seed);
    inRounds(total, seed, round, run);
    return true;
}

// How many events of a run fail: those played up to the failure, or none if
// the run passes.
template <typename Event>
using Failing = std::function<std::optional<size_t>(const std::vector<Event>&)>;

// Drops events while the run still fails, and what follows its failure, each
// try a run: at most `tries` of them.
template <typename Event>
std::vector<Event> shorten(std::vector<Event> events, const Failing<Event>& failing,
                           int tries = INT_MAX) {
    for (size_t chunk = events.size() / 2; chunk >= 1 && tries > 0; chunk /= 2) {
        for (size_t start = 0; start + chunk <= events.size() && tries > 0; --tries) {
            std::vector<Event> fewer = events;
            fewer.erase(fewer.begin() + long(start), fewer.begin() + long(start + chunk));
            if (const auto failed = failing(fewer)) {
                fewer.resize(*failed);
                events = fewer;
            } else {
                start += chunk;
            }
        }
    }
    return events;
}

// The events one to a line, for a failure's message.
template <typename Event> std::string listing(const std::vector<Event>& events) {
    std::ostringstream lines;
    for (const Event& e : events)
        lines << "  " << e.text() << "\n";
    return lines.str();
}

} // namespace randomplay
