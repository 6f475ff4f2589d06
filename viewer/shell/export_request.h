// The command line of the headless export: "--export IMAGE" and/or "--export-data FILE", the
// client size, the span options and the log. Parsed here, without Qt, so that every message a
// wrong command line gives is tested on its own.
#pragma once

#include "shell/export_span.h"

#include <string>
#include <variant>
#include <vector>

namespace kurvilo {

inline constexpr int export_side_max = 16384;

struct ExportRequest {
    std::string image_path;  // empty: no image
    std::string data_path;   // empty: no rows
    std::string log_path;
    int width = 800;
    int height = 600;
    SpanOptions span;
};

// What a wrong command line gets: its message (without the program's name) and whether the
// usage text follows it.
struct ExportUsageError {
    std::string message;
    bool show_usage = false;
};

std::string export_usage_text();

// The words after the program's name.
std::variant<ExportRequest, ExportUsageError> parse_export_request(const std::vector<std::string>& words);

// The words ask for the headless export (an image or the rows).
bool asks_for_export(const std::vector<std::string>& words);

}  // namespace kurvilo
