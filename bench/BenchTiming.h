#pragma once

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

// Timing helpers shared by the benchmark programs.

// How long one run of step takes, in seconds.
inline double seconds(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Figures {
    double min;
    double median;
};

// The minimum and the median of the times of several runs (at least one).
inline Figures figures(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return {times.front(), median};
}

// The number after the option name among the arguments, or def.
inline int argument(const QStringList& args, const QString& name, int def)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : def;
}
