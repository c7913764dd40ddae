#pragma once

namespace pelmora {

// A stripe of the design space tested against a press. (a, b) is strict on
// both sides; [a, b) includes a and excludes b.
struct open_band {
    double low;
    double high;
    constexpr bool holds(double v) const { return low < v && v < high; }
};

struct half_open_band {
    double low;
    double high;
    constexpr bool holds(double v) const { return low <= v && v < high; }
};

// Any x: the bands that give no bound for x.
inline constexpr open_band any_x{-1e300, 1e300};

// A rectangle of two strict bands, for buttons bounded on both axes.
struct open_box {
    open_band x;
    open_band y;
    constexpr bool holds(double px, double py) const { return x.holds(px) && y.holds(py); }
};

}  // namespace pelmora
