// The image files the chart can be exported to, told apart by their file name's extension.
#pragma once

#include <optional>
#include <string_view>

namespace kurvilo {

enum class ImageFormat { png, pdf, svg };

// By the extension after the last '.', in any case; none for every other name.
std::optional<ImageFormat> image_format_of(std::string_view path);

}  // namespace kurvilo
