// Tick ladder, hour divisor, first tick and the labels and lines of every tick.
#include "chart/time_axis.h"

#include "base/calendar.h"
#include "base/fraction_text.h"
#include "base/local_time.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <string>

namespace kurvilo {

namespace {

struct LadderStep {
    double m_above;  // strict: m exactly 0.05 keeps the 1-second step
    int value;
};

// The one ladder of the time axis, from a millisecond to centuries: a rung holds a step of
// microseconds or of whole years, and every rung whose condition holds replaces the step, so
// the last such rung wins. Below a second the steps go 1, 2, 5 times a power of ten, each
// from where its ticks lie 20 pixels apart at the window's scale (m is the scale relative to
// the window's text unit). The year rungs begin where lines of the shortest month would lie
// closer than 8 pixels: 28 days over 8 pixels, then 365 days and ten years.
struct TickRung {
    double m_above;
    std::int64_t microseconds;  // a step of microseconds, or
    int years;                  // of whole years, on the first of January
};

constexpr std::int64_t ms = 1000;
constexpr std::int64_t sec = microseconds_per_second;

constexpr std::array<TickRung, 23> tick_ladder{{
    {0.00005, 2 * ms, 0}, {0.0001, 5 * ms, 0}, {0.00025, 10 * ms, 0}, {0.0005, 20 * ms, 0},
    {0.001, 50 * ms, 0}, {0.0025, 100 * ms, 0}, {0.005, 200 * ms, 0}, {0.01, 500 * ms, 0},
    {0.025, 1 * sec, 0},
    {0.05, 2 * sec, 0}, {0.1, 5 * sec, 0}, {0.2, 10 * sec, 0}, {0.5, 30 * sec, 0}, {1, 60 * sec, 0}, {2, 120 * sec, 0},
    {3, 300 * sec, 0}, {6, 600 * sec, 0}, {12, 1200 * sec, 0}, {18, 1800 * sec, 0}, {36, 3600 * sec, 0},
    {28 * 86400 / 8, 0, 1}, {365 * 86400 / 8, 0, 10}, {3650.0 * 86400 / 8, 0, 100},
}};

// The rung that holds for m.
TickRung tick_rung(double m) {
    TickRung rung{0, 1 * ms, 0};
    for (const TickRung& r : tick_ladder)
        if (m > r.m_above) rung = r;
    return rung;
}

// 572, not 576: the original threshold, kept so that labels fall on the same hours.
constexpr std::array<LadderStep, 4> hour_divisors{{{72, 2}, {144, 4}, {288, 6}, {572, 12}}};

int walk_ladder(const auto& ladder, double m, int start) {
    int value = start;
    for (const LadderStep& row : ladder)
        if (m > row.m_above) value = row.value;
    return value;
}

// The midnight that begins the local calendar day of the instant (before every instant when
// that day lies outside the representable years).
Instant start_of_local_day(Instant instant) {
    const LocalTime local = local_time_of(instant);
    return instant_from_local(local.year, local.month, local.day, 0, 0, 0).value_or(before_every_instant);
}

std::string format_numbers(const char* format, int a, int b, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// "hh:mm:ss"; below a second a step "mm:ss" and the fraction's digits the step needs, which
// keeps the label within the band below the plot as long as today's labels (the date label
// and the pointer readout tell the day and the hour).
std::string time_label(const LocalTime& local, Instant t, int fraction_digits) {
    if (fraction_digits == 0) return format_numbers("%02d:%02d:%02d", local.hour, local.minute, local.second);
    return format_numbers("%02d:%02d", local.minute, local.second) + fraction_text(t, fraction_digits);
}

// Dates and months read upward at coarse scales, where horizontal labels would overlap.
Font date_font(const Settings& settings, int u, double seconds_per_pixel) {
    return chart_font(settings, u, u, weight_normal,
                      seconds_per_pixel > 1499 ? escapement_upward : 0);
}

// The first tick (a multiple of step) at or after the local midnight that begins the month
// after the one of local; none when that month lies beyond the representable years.
std::optional<Instant> first_tick_of_next_month(const LocalTime& local, int step) {
    const std::optional<Instant> month_start = instant_from_local(local.year, local.month + 1, 1, 0, 0, 0);
    if (!month_start) return std::nullopt;
    const std::int64_t s = whole_seconds(*month_start);
    return Instant(floor_div(s + step - 1, step) * step);
}

// The columns a date or month label covers: its characters side by side, or its cell height
// when it reads upward.
int label_extent(const std::string& text, const Font& font) {
    return font.escapement == escapement_upward ? font.height : static_cast<int>(text.size()) * font.width;
}

// The months between two month labels: 1, 2, 3, 6 or 12, the first whose shortest span (a
// 28-day February, two months from 59 days, ...) is wider than a label. Labels on the first
// month of each step read as a scale; leaving out only the labels that would overlap dropped
// every March, after the short February, and kept the other months.
int month_label_step(double seconds_per_pixel, int label_extent) {
    constexpr std::pair<int, int> months_and_days[] = {{1, 28}, {2, 59}, {3, 89}, {6, 181}};
    for (const auto& [months, days] : months_and_days)
        if (days * 86400.0 / seconds_per_pixel > label_extent) return months;
    return 12;
}

void draw_day_line(Surface& surface, const ChartLayout& layout, int x) {
    surface.set_pen(day_pen);
    surface.draw_line(x, layout.plot_bottom, x, layout.frame.top);
}

}  // namespace

Instant tick_step(double m) {
    std::int64_t step = 1 * ms;
    for (const TickRung& r : tick_ladder)
        if (m > r.m_above && r.microseconds > 0) step = r.microseconds;
    return Instant::from_microseconds(step);
}

int label_fraction_digits(Instant step) {
    int digits = 0;
    for (std::int64_t unit = sec; step.microseconds % unit != 0 && digits < 6; unit /= 10) ++digits;
    return digits;
}

int tick_years(double m) { return tick_rung(m).years; }

int hour_divisor(double m) { return walk_ladder(hour_divisors, m, 1); }

Instant first_tick_offset(Instant window_start, Instant step) {
    // A floored remainder keeps ticks on multiples of the step before 1970 too.
    const std::int64_t step_us = step.microseconds;
    std::int64_t remainder = window_start.microseconds % step_us;
    if (remainder < 0) remainder += step_us;
    return Instant::from_microseconds(step_us - remainder);
}

namespace {

// The years between two year labels: the smallest of 1, 2, 5 times a power of ten times the
// line step whose shortest span (leap days left out) is wider than a label. Labels on the
// multiples of one step read as a scale; leaving out only the labels that would overlap gave
// 1950, 1952, 1953, 1955 where a leap year's extra day made room.
int year_label_step(int years, double seconds_per_pixel, int label_extent) {
    constexpr int factors[] = {1, 2, 5};
    for (int scale = 1;; scale *= 10)
        for (int factor : factors) {
            const int step = years * factor * scale;
            if (step >= 100000 || static_cast<double>(step) * 365 * 86400 / seconds_per_pixel > label_extent)
                return step;
        }
}

// Year lines and year labels on the first of January of every multiple of years, where months
// would lie too close.
void draw_year_axis(Surface& surface, const ChartLayout& layout, const ViewState& view, const Settings& settings,
                    int years) {
    const int u = layout.text_unit;
    const double spp = view.seconds_per_pixel;
    const Font font = date_font(settings, u, spp);
    const int label_step = year_label_step(years, spp, label_extent("0000", font));
    surface.set_text_colour(black);
    surface.set_background_colour(white);
    int labels_end = layout.frame.left;
    const int start_year = local_time_of(view.window_start).year;
    for (int year = (start_year + years - 1) / years * years;; year += years) {
        const std::optional<Instant> t = instant_from_local(year, 1, 1, 0, 0, 0);
        if (!t) {
            if (year > start_year + 100000) break;
            continue;  // outside the representable years
        }
        if (*t < view.window_start) continue;
        const int x = to_pixel(layout.plot_left + seconds_of(*t - view.window_start) / spp);
        if (x >= layout.frame.right) break;
        draw_day_line(surface, layout, x);
        char text[16];
        std::snprintf(text, sizeof text, "%04d", year);
        const int label_x = x - u / 2;
        const int end = label_x + label_extent(text, font);
        if (year % label_step == 0 && label_x >= labels_end && end <= layout.frame.right) {
            surface.draw_text(label_x, layout.axis_bottom - 7 * u, text, font);
            labels_end = end;
        }
    }
}

}  // namespace

void draw_time_axis(Surface& surface, const ChartLayout& layout, const ViewState& view,
                    const Settings& settings) {
    const int u = layout.text_unit;
    const double spp = view.seconds_per_pixel;
    const double m = u * spp / 10;
    if (const int years = tick_years(m); years > 0) {
        draw_year_axis(surface, layout, view, settings, years);
        return;
    }
    const Instant step = tick_step(m);
    const int fraction_digits = label_fraction_digits(step);
    const int divisor = hour_divisor(m);
    const Instant o = first_tick_offset(view.window_start, step);

    // No date on the first tick when the next midnight follows within 120 pixels: its own
    // date label would overlap. (M - window_start + o, as the original measures it.)
    const Instant next_midnight = start_of_local_day(view.window_start + o + 86400);
    bool first_date = seconds_of(next_midnight - view.window_start + o) / spp >= 120;

    surface.set_text_colour(black);
    surface.set_background_colour(white);
    const auto x_of = [&](Instant t) { return to_pixel(layout.plot_left + seconds_of(t - view.window_start) / spp); };
    // A date or month label that would run into the one drawn before it, or out of the frame,
    // is left out: overlapping labels read as one unreadable string. Lines stay where they are.
    int labels_end = layout.frame.left;
    const auto draw_date_label = [&](int x, int y, const std::string& text) {
        const Font font = date_font(settings, u, spp);
        const int end = x + label_extent(text, font);
        if (x < labels_end || end > layout.frame.right) return;
        surface.draw_text(x, y, text, font);
        labels_end = end;
    };
    const int month_step = month_label_step(spp, label_extent("00.0000", date_font(settings, u, spp)));
    int previous_day = 32;
    for (Instant t = view.window_start + o;; t += step) {
        const int x = x_of(t);
        const LocalTime local = local_time_of(t);
        const bool new_day = local.day > previous_day;
        const bool dated = spp < 4000 && (new_day || first_date);
        const bool month_start = !dated && local.day == 1 && local.day != previous_day;
        const bool day_line = (dated && new_day) || month_start;

        if (spp < 1500 && local.hour % divisor == 0) {
            surface.draw_text(offset_by_units(x, -0.6, u),
                              offset_by_units(layout.axis_bottom, -7.5, u),
                              time_label(local, t, fraction_digits),
                              chart_font(settings, u, u, weight_normal, escapement_upward));
            // A day line at this tick covers the grid line whole; leaving the grid line out
            // keeps the day line on top on a surface that batches its lines by pen.
            if (!day_line) {
                surface.set_pen(grid_pen);
                surface.draw_line(x, layout.plot_bottom, x, layout.frame.top);
            }
        }

        const int label_x = x - u / 2;
        const int label_y = layout.axis_bottom - 7 * u;
        if (dated) {
            first_date = false;
            const std::string date =
                spp < 800 ? format_numbers("%02d.%02d.%04d", local.day, local.month, local.year)
                          : format_numbers("%02d.%02d.%02d", local.day, local.month,
                                           local.year % 100);
            draw_date_label(label_x, label_y, date);
            if (new_day) draw_day_line(surface, layout, x);
        } else if (month_start) {
            if ((local.month - 1) % month_step == 0)
                draw_date_label(label_x, label_y, format_numbers("%02d.%02d", local.month, local.year));
            draw_day_line(surface, layout, x);
        }
        previous_day = local.day;

        // The tick at or beyond the right edge is still drawn; nothing here is clipped.
        if (x >= layout.frame.right) break;

        // From 4000 seconds per pixel on only the first tick of a month draws anything, so the
        // walk leaps to it: a recording of centuries then costs months, not hours. The leap
        // keeps the walk's end and the previous day exactly as tick-by-tick stepping has them.
        if (spp >= 4000) {
            const std::optional<Instant> next =
                first_tick_of_next_month(local, static_cast<int>(whole_seconds(step)));
            if (!next) break;
            const Instant before = *next - step;
            if (before > t) {
                if (x_of(before) >= layout.frame.right) break;
                previous_day = local_time_of(before).day;
            }
            t = before;
        }
    }
}

}  // namespace kurvilo
