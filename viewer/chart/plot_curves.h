// The curves: the open log read from the row where the view begins, every visible channel (or
// pair of channels) drawn as straight segments between consecutive rows up to the plot's
// right edge. Ends the render_chart call.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"
#include "platform/host.h"
#include "platform/surface.h"

#include <memory>

namespace kurvilo {

// Rows read, or summaries taken, between two looks at the keyboard; a key-down found there
// ends the drawing. Waiting for a worker's rows, the drawing looks every few milliseconds.
inline constexpr int rows_per_keyboard_pump = 4096;
inline constexpr int blocks_per_keyboard_pump = 256;

// The curves of one drawing. Made before the axes are drawn: it finds the row the view begins
// at and starts the worker pool on the rows of the view, so that they are worked out
// meanwhile; draw then puts the curves on the surface and ends the render_chart call.
class CurvePlot {
public:
    CurvePlot(AppState& app, Host& host, const ChartLayout& layout);
    ~CurvePlot();
    CurvePlot(const CurvePlot&) = delete;
    CurvePlot& operator=(const CurvePlot&) = delete;

    void draw(Surface& surface);

private:
    struct Work;
    AppState& app_;
    Host& host_;
    const ChartLayout& layout_;
    std::unique_ptr<Work> work_;
};

}  // namespace kurvilo
