// The export's span options: strict local dates, durations, and the span they choose in a
// recording, with the messages for spans that cannot be shown.
#include "shell/export_span.h"

#include "shell/export_request.h"

#include "support/portable.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

using test::local_instant;

// Checks the path from command-line words to the stretch of time that is drawn. Dates and
// durations are parsed first, parse_export_request gathers them into SpanOptions, choose_span
// turns those into a from and a to for a given recording, and show_span sets the view to them.
// Each stage refuses bad input in its own way: the two parsers return an empty optional,
// choose_span an error text without a span, and the request parser an ExportUsageError. Most tests
// are tables, so a new case is usually one more row.
TEST(SpanInstant, LocalDatesAndTimes) {
    const struct {
        const char* text;
        // nullopt marks a text that must be refused. The clock-change rows compare with fixed Unix
        // seconds and therefore need the process to run in Europe/Berlin time; most other rows
        // take their value from local_instant. Digits beyond the microsecond are cut off, not
        // rounded: ,123456789 gives 123456 microseconds.
        std::optional<Instant> expected;
    } cases[] = {
        {"12.01.2026 08:30:15", local_instant(2026, 1, 12, 8, 30, 15)},
        {"1.2.2026 8:05", local_instant(2026, 2, 1, 8, 5, 0)},
        {"29.02.2024", local_instant(2024, 2, 29)},
        {"29.02.2026", std::nullopt},
        {"31.04.2026 00:00:00", std::nullopt},
        {"12.13.2026 00:00:00", std::nullopt},
        {"12.01.2026 24:00:00", std::nullopt},
        {"12.01.2026 08:60:00", std::nullopt},
        {"12.01.2026T08:00:00", std::nullopt},
        {"2026-01-12 08:00:00", std::nullopt},
        {"12.01.2026 08:00:00 Uhr", std::nullopt},
        {"12.01.1969 08:00:00", local_instant(1969, 1, 12, 8, 0, 0)},
        {"31.12.1899 08:00:00", std::nullopt},
        {"12.01.2026 08:30:15.25", local_instant(2026, 1, 12, 8, 30, 15) + Instant::from_microseconds(250000)},
        {"12.01.2026 08:30:15,123456789", local_instant(2026, 1, 12, 8, 30, 15) + Instant::from_microseconds(123456)},
        {"12.01.2026 08:30:15.", std::nullopt},
        {"12.01.2026 08:30:15.5x", std::nullopt},
        {"", std::nullopt},
        // Europe/Berlin: the clock skips 02:00 to 03:00 on 29.03.2026 and shows 02:00 to 03:00
        // twice on 25.10.2026. A skipped time is the first instant after the gap; a doubled one
        // its first showing.
        {"29.03.2026 02:30", Instant{1774746000}},
        {"29.03.2026 02:00:00", Instant{1774746000}},
        {"29.03.2026 01:59:59", Instant{1774745999}},
        {"29.03.2026 03:00:00", Instant{1774746000}},
        {"25.10.2026 02:30", Instant{1792888200}},
    };
    // The text is streamed because the rows have no name; without it a failure would not tell
    // which one broke.
    for (const auto& c : cases) EXPECT_EQ(parse_span_instant(c.text), c.expected) << c.text;
}

// A duration is a count, whole or with a decimal point or comma, followed directly by a lower-case
// unit: 1.5h is 1.5 * 3600 = 5400 seconds. Zero is refused in either form, 0h or 0.0s, and a
// fraction needs digits on both sides of its mark.
TEST(SpanDuration, CountAndUnit) {
    const struct {
        const char* text;
        // Whole seconds, so results below a second are checked after the table. The
        // 99999999999999d row comes to about 8.64e18 seconds, which still fits in 64 bits, so an
        // overflow check in seconds alone would let it through; in microseconds it no longer fits.
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"24h", 86400}, {"7d", 7 * 86400}, {"90m", 5400}, {"30s", 30}, {"0h", std::nullopt},
        {"h", std::nullopt}, {"24", std::nullopt}, {"24H", std::nullopt}, {"-2d", std::nullopt},
        {"1.5h", 5400}, {"99999999999999d", std::nullopt}, {"0,5m", 30}, {"1.s", std::nullopt},
        {"1.5.5s", std::nullopt}, {".5s", std::nullopt}, {"0.0s", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_duration(c.text), c.expected) << c.text;
    EXPECT_EQ(parse_duration("0.25s"), Instant::from_microseconds(250000));
    // Half a microsecond is cut off, leaving exactly one second.
    EXPECT_EQ(parse_duration("1,0000005s"), Instant::from_microseconds(1000000));
}

// An end that is not given is taken from the recording, and a --last span is counted back from the
// last row. That start is not clipped: 30 days before 08.01.2026 is 09.12.2025, long before the
// first row on 05.01.2026, and it is still accepted.
TEST(ChooseSpan, FromToAndLastInTheRecording) {
    LogState log;
    log.first_instant = local_instant(2026, 1, 5);
    log.last_instant = local_instant(2026, 1, 8);
    const Instant noon = local_instant(2026, 1, 6, 12);
    const struct {
        const char* name;
        // Filled in the order from, to, last seconds.
        SpanOptions options;
        Instant from, to;
    } cases[] = {
        {"from and to", {noon, noon + 3600, std::nullopt}, noon, noon + 3600},
        {"from to the last row", {noon, std::nullopt, std::nullopt}, noon, log.last_instant},
        {"the first row to", {std::nullopt, noon, std::nullopt}, log.first_instant, noon},
        {"the last day", {std::nullopt, std::nullopt, 86400}, log.last_instant - 86400, log.last_instant},
        {"more than the recording", {std::nullopt, std::nullopt, 30 * 86400}, log.last_instant - 30 * 86400,
         log.last_instant},
    };
    for (const auto& c : cases) {
        const SpanChoice choice = choose_span(c.options, log);
        // Has to stop the test here, since the next lines dereference the span.
        ASSERT_TRUE(choice.span) << c.name << ": " << choice.error;
        EXPECT_EQ(choice.span->from, c.from) << c.name;
        EXPECT_EQ(choice.span->to, c.to) << c.name;
    }
}

// Equal ends and reversed ends get the same "ist leer" message, so a span must run forward by more
// than nothing. --last is refused even beside a single --from, and a span after the last row is
// answered with the limits of the recording.
TEST(ChooseSpan, SpansThatCannotBeShownAreRefusedWithTheirReason) {
    LogState log;
    log.first_instant = local_instant(2026, 1, 5);
    log.last_instant = local_instant(2026, 1, 8);
    const Instant noon = local_instant(2026, 1, 6, 12);
    const struct {
        SpanOptions options;
        const char* error;
    } cases[] = {
        {{noon, noon, std::nullopt}, "der Zeitraum von 06.01.2026 12:00:00 bis 06.01.2026 12:00:00 ist leer"},
        {{noon + 60, noon, std::nullopt}, "der Zeitraum von 06.01.2026 12:01:00 bis 06.01.2026 12:00:00 ist leer"},
        {{noon, std::nullopt, 3600}, "--last kann nicht mit --from oder --to zusammen angegeben werden"},
        {{local_instant(2026, 2, 1), local_instant(2026, 2, 2), std::nullopt},
         "der Zeitraum von 01.02.2026 00:00:00 bis 02.02.2026 00:00:00 liegt außerhalb der Aufzeichnung "
         "(05.01.2026 00:00:00 bis 08.01.2026 00:00:00)"},
    };
    for (const auto& c : cases) {
        const SpanChoice choice = choose_span(c.options, log);
        EXPECT_FALSE(choice.span) << c.error;
        EXPECT_EQ(choice.error, c.error);
    }
}

TEST(ShowSpan, TheSpanFillsThePlotFromItsFirstToItsLastColumn) {
    ViewState view;
    show_span(view, {1000000, 1000000 + 86400}, 690);
    EXPECT_EQ(view.window_start, 1000000);
    // 690 columns have 689 steps between the first and the last, about 125.4 seconds each.
    // Dividing by 690 would put the last instant at column 690, one past the plot.
    EXPECT_DOUBLE_EQ(view.seconds_per_pixel, 86400.0 / 689);  // the last instant in the last column
}

TEST(ExportRequest, OptionsInAnyOrder) {
    const auto parsed = parse_export_request({"--last", "24h", "log.csv", "--export-data", "rows.csv", "--size",
                                              "1200x800", "--export", "bild.svg"});
    // std::get throws on the wrong alternative, so the kind is asserted first.
    ASSERT_TRUE(std::holds_alternative<ExportRequest>(parsed));
    const ExportRequest& request = std::get<ExportRequest>(parsed);
    EXPECT_EQ(request.image_path, "bild.svg");
    EXPECT_EQ(request.data_path, "rows.csv");
    EXPECT_EQ(request.log_path, "log.csv");
    EXPECT_EQ(request.width, 1200);
    EXPECT_EQ(request.height, 800);
    EXPECT_EQ(request.span.last_seconds, 86400);
    // An option that was not given stays empty, which lets choose_span tell --last alone from a
    // mix.
    EXPECT_FALSE(request.span.from);

    const auto rows_only =
        parse_export_request({"--export-data", "rows.csv", "--from", "13.01.2026 06:00:00", "--to", "14.01.2026", "l"});
    ASSERT_TRUE(std::holds_alternative<ExportRequest>(rows_only));
    // One output is enough: the empty image path means that only rows are wanted.
    EXPECT_TRUE(std::get<ExportRequest>(rows_only).image_path.empty());
    EXPECT_EQ(std::get<ExportRequest>(rows_only).span.from, local_instant(2026, 1, 13, 6));
    EXPECT_EQ(std::get<ExportRequest>(rows_only).span.to, local_instant(2026, 1, 14));
    // The export option is found behind the log's name too, not just as the first word.
    EXPECT_TRUE(asks_for_export({"log.csv", "--export-data", "x.csv"}));
    EXPECT_FALSE(asks_for_export({"log.csv", "/TOTAL"}));
}

TEST(ExportRequest, WrongCommandLinesAreNamed) {
    const struct {
        std::vector<std::string> words;
        const char* message;
        // True where the command line itself is incomplete or has a word too many, false where an
        // option has a value that cannot be read. An empty message with usage set covers a missing
        // log file and a missing export option. An empty --export name is an error even when
        // --export-data is complete.
        bool usage;
    } cases[] = {
        {{"--export", "a.png", "--from", "13.1.2026 25:00", "log.csv"},
         "--from \"13.1.2026 25:00\": kein Datum der Form TT.MM.JJJJ hh:mm:ss (z. B. 13.01.2026 06:00:00)", false},
        {{"--export", "a.png", "--to", "gestern", "log.csv"},
         "--to \"gestern\": kein Datum der Form TT.MM.JJJJ hh:mm:ss (z. B. 13.01.2026 06:00:00)", false},
        {{"--export", "a.png", "--last", "1w", "log.csv"}, "--last \"1w\": keine Dauer wie 30m, 24h oder 7d", false},
        {{"--export", "a.png", "--size", "0x600", "log.csv"},
         "ungültige Größe \"0x600\" (erwartet z. B. 800x600, höchstens 16384x16384)", false},
        {{"--export", "a.png", "log.csv", "--last"}, "--last ohne Wert", true},
        {{"--export-data", "", "log.csv"}, "--export-data ohne Dateinamen", true},
        {{"--export", "", "--export-data", "a.csv", "log.csv"}, "--export ohne Dateinamen", true},
        {{"--export", "a.png", "log.csv", "other.csv"}, "mehr als eine Logdatei: \"other.csv\"", true},
        {{"--export", "a.png"}, "", true},
        {{"--size", "800x600", "log.csv"}, "", true},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_export_request(c.words);
        ASSERT_TRUE(std::holds_alternative<ExportUsageError>(parsed)) << c.message;
        EXPECT_EQ(std::get<ExportUsageError>(parsed).message, c.message);
        EXPECT_EQ(std::get<ExportUsageError>(parsed).show_usage, c.usage) << c.message;
    }
}

}  // namespace
}  // namespace kurvilo
