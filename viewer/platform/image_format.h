// The image files the chart can be exported to, told apart by their file name's extension.
#pragma once

#include <optional>
#include <string_view>

namespace kurvilo {

enum class ImageFormat { png, pdf, svg };

// The Windows build writes no SVG: the distribution serves no sources of Qt SVG to build it
// for Windows from. The texts name the extensions the build takes.
#ifdef _WIN32
inline constexpr bool svg_export_available = false;
inline constexpr const char* image_extensions_text = ".png oder .pdf";
inline constexpr const char* image_kinds_text = "PNG- oder PDF-Datei";
#else
inline constexpr bool svg_export_available = true;
inline constexpr const char* image_extensions_text = ".png, .pdf oder .svg";
inline constexpr const char* image_kinds_text = "PNG-, PDF- oder SVG-Datei";
#endif

// By the extension after the last '.', in any case; none for every other name (and for .svg
// where the build writes none).
std::optional<ImageFormat> image_format_of(std::string_view path);

}  // namespace kurvilo
