// The summary drawing's pixel comparison with the tests' own rasteriser, so that it runs in
// every build, with or without a display.
#include "summary_drawing.h"
#include "support/test_raster.h"

namespace kurvilo::test {
namespace {

std::vector<Colour> raster_pixels(const RecordingSurface& recorded, const Colour* colour, int width, int height) {
    TestRaster raster(width, height);
    raster.draw_all(recorded.lines, colour);
    return raster.pixels();
}

TEST(SummaryDrawing, EveryCurveCoversThePixelsOfTheDrawingRowByRow) {
    summary_drawing::compare_paths(raster_pixels, 14);
}

}  // namespace
}  // namespace kurvilo::test
