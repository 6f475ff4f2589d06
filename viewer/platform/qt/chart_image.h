// The chart as an image file: a white PNG image, a PDF page or an SVG drawing of a client
// area's size. The headless export and the window's "Ansicht &exportieren …" both draw through
// it, each with the drawing it puts on a window.
#pragma once

#include "platform/image_format.h"
#include "platform/safe_writer.h"
#include "platform/surface.h"

#include <QColor>

#include <functional>
#include <string>

namespace kurvilo {

// Draws the chart on a surface of the client area's size.
using ChartDrawing = std::function<void(Surface&)>;

// Fills the client area with background, then draws, and writes the file through the safe
// writer.
WriteResult write_chart_image(const std::string& path, ImageFormat format, int width, int height,
                              const QColor& background, const ChartDrawing& draw);

}  // namespace kurvilo
