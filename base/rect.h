// A rectangle in device pixels: what the chart fills, clips to and lays its parts out in.
#pragma once

namespace kurvilo {

// A rectangle in device pixels; its right and bottom edges lie outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kurvilo
