// Image formats by file name extension.
#include "platform/image_format.h"

#include "platform/paths.h"

#include <cctype>
#include <string>

namespace kurvilo {

std::optional<ImageFormat> image_format_of(std::string_view path) {
    // Searching the file name alone keeps a dot in a folder's name from counting as the start of
    // an extension.
    const std::string_view name = file_name_of(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension;
    // tolower is undefined for negative values, hence the cast through unsigned char; "plot.PNG"
    // gives "png".
    for (const char c : name.substr(dot + 1))
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return ImageFormat::png;
    if (extension == "pdf") return ImageFormat::pdf;
    if (svg_export_available && extension == "svg") return ImageFormat::svg;
    return std::nullopt;
}

}  // namespace kurvilo
