// The value lookup: the first row at or after the instant, the nearest visible channel or
// pair, the exact output texts, and the search text when nothing is found.
#include "logdata/value_lookup.h"

#include "open_log_bench.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

using test::local_instant;
using test::LogBench;

// Drives one lookup after another against a log given as text. The separator goes into the
// settings before the log is opened, so the opening already sees it; the default suits the
// semicolon logs, and a comma log has to name its own.
struct LookupBench : LogBench {
    explicit LookupBench(const std::string& log, char separator = ';') {
        app.settings.separator = separator;
        open(log);
    }
    // The lookup takes its request from the view, so all three inputs are written there on each
    // call. Because pair_mode is written too, a call that leaves it out goes back to single
    // channels even after a pair lookup on the same bench.
    std::string at(Instant instant, double value, int pair_mode = 0) {
        app.view.lookup_instant = instant;
        app.view.lookup_value = value;
        app.view.pair_mode = pair_mode;
        return lookup_value_at(app);
    }
};

// Rows one minute apart, each ending in a line feed. The third has an invalid T1 cell, and the
// last holds 22.0 twice to force a tie.
const char* const two_channels =
    "Datum;Zeit;T1#FF#1#degC;T2#FF00#1#K\n"
    "20.10.2012;19:07:00;21.0;20.0\n"
    "20.10.2012;19:08:00;21.5;20.9\n"
    "20.10.2012;19:09:00;1.#IND00;20.8\n"
    "20.10.2012;19:10:00;22.0;22.0\n";

TEST(LookupValueAt, TheWorkedExample) {
    LookupBench bench(two_channels);
    EXPECT_EQ(bench.at(local_instant(2012, 10, 20, 19, 7, 30), 21.3), "T1 20.10.2012 19:08:00 = 21.500000 degC");
    EXPECT_EQ(bench.app.log.channels[0].sample, 21.5);
    EXPECT_EQ(bench.app.log.channels[1].sample, 20.9);
}

TEST(LookupValueAt, Cases) {
    const Instant t0 = local_instant(2012, 10, 20, 19, 7);
    // Offsets are seconds from the first row, so t0 + 180 is the last row and t0 + 181 is already
    // past it. At t0 + 60 the value 20.0 is 1.5 from T1 and 0.9 from T2. The pair sum is 21.0 +
    // 20.0 = 41.0; at t0 + 120 the only pair has an invalid cell, which leaves just the search
    // text.
    const struct {
        const char* name;
        Instant instant;
        double value;
        int pair_mode;
        const char* expected;
    } cases[] = {
        {"exactly on a row", t0 + 60, 20.0, 0, "T2 20.10.2012 19:08:00 = 20.900000 K"},
        {"before the first row", 0, 100.0, 0, "T1 20.10.2012 19:07:00 = 21.000000 degC"},
        {"invalid nearest cell is skipped", t0 + 120, 1.0, 0, "T2 20.10.2012 19:09:00 = 20.800000 K"},
        {"equal distance: the lower channel", t0 + 180, 22.0, 0, "T1 20.10.2012 19:10:00 = 22.000000 degC"},
        {"after the last row", t0 + 181, 5.0, 0,
         "Suche nach: 20.10.2012, 19:10:01 --> Wert = 5.000000 ..."},
        {"pair sums", t0, 41.0, 1, "T1 + T2 20.10.2012 19:07:00 = 41.000000 degC (21.000000 und 20.000000)"},
        {"pair with an invalid first cell", t0 + 120, 20.8, 1,
         "Suche nach: 20.10.2012, 19:09:00 --> Wert = 20.800000 ..."},
    };
    for (const auto& c : cases) {
        // A new bench for each case keeps samples and view values of one lookup out of the next.
        LookupBench bench(two_channels);
        EXPECT_EQ(bench.at(c.instant, c.value, c.pair_mode), c.expected) << c.name;
    }
}

// The value looked up is exactly T1's cell, so T2, 0.6 away, can win only because T1 is hidden.
TEST(LookupValueAt, HiddenChannelsAreNoCandidates) {
    LookupBench bench(two_channels);
    bench.app.log.channels[0].visible = 0;
    const Instant t = local_instant(2012, 10, 20, 19, 8);
    EXPECT_EQ(bench.at(t, 21.5), "T2 20.10.2012 19:08:00 = 20.900000 K");
    bench.app.log.channels[1].visible = 0;
    EXPECT_EQ(bench.at(t, 21.5), "Suche nach: 20.10.2012, 19:08:00 --> Wert = 21.500000 ...");
}

// Pairs are formed as A with B and C with the spare, which has an empty name and counts as 0. For
// 9 the sums are 3 and 10, so C's pair is nearer by 1 against 6. The unit comes from the pair's
// first channel.
TEST(LookupValueAt, PairModeWithAnOddChannelCountPairsTheLastWithTheSpare) {
    LookupBench bench("Datum;Zeit;A;B;C#FF#1#bar\n20.10.2012;19:07:00;1;2;10\n");
    const Instant t = local_instant(2012, 10, 20, 19, 7);
    EXPECT_EQ(bench.at(t, 9, 1), "C +  20.10.2012 19:07:00 = 10.000000 bar (10.000000 und 0.000000)");
    EXPECT_EQ(bench.at(t, 3, 1), "A + B 20.10.2012 19:07:00 = 3.000000 Erl (1.000000 und 2.000000)");
}

// The pair's curve has a gap where the partner has no value (invalid or empty); the readout
// names no pair there either, but the next pair whose cells both hold values.
TEST(LookupValueAt, APairWhosePartnerHasNoValueIsNoCandidate) {
    // Were the missing partner taken as 0, A + B would be 4, an exact hit on the value looked up.
    // Naming C + D with 101 instead shows that the pair was dropped.
    for (const char* partner : {"1.#IND00", "", "x"}) {
        LookupBench bench(std::string("Datum;Zeit;A;B;C;D\n20.10.2012;19:07:00;4;") + partner + ";100;1\n");
        const Instant t = local_instant(2012, 10, 20, 19, 7);
        EXPECT_EQ(bench.at(t, 4, 1), "C + D 20.10.2012 19:07:00 = 101.000000 Erl (100.000000 und 1.000000)")
            << partner;
        // Hiding the first channel of the remaining pair rules out that pair as well.
        bench.app.log.channels[2].visible = 0;
        EXPECT_EQ(bench.at(t, 4, 1), "Suche nach: 20.10.2012, 19:07:00 --> Wert = 4.000000 ...") << partner;
    }
}

// The C library reads "nan" as a number, and a distance to it compares false with everything, so
// such a cell must be ruled out rather than compared. B wins although it is 49 away.
TEST(LookupValueAt, ANotANumberCellIsNoCandidate) {
    LookupBench bench("Datum;Zeit;A;B\n20.10.2012;19:07:00;nan;50\n");
    EXPECT_EQ(bench.at(local_instant(2012, 10, 20, 19, 7), 1), "B 20.10.2012 19:07:00 = 50.000000 Erl");
}

TEST(LookupValueAt, CommaSeparatedRowsAndDecimalCommas) {
    LookupBench comma("Datum,Zeit,A\n20.10.2012,19:08:00,21.5\n", ',');
    EXPECT_EQ(comma.at(local_instant(2012, 10, 20, 19, 8), 0), "A 20.10.2012 19:08:00 = 21.500000 Erl");
    LookupBench semicolon("Datum;Zeit;A\n20.10.2012;19:08:00;21,5\n");
    EXPECT_EQ(semicolon.at(local_instant(2012, 10, 20, 19, 8), 0), "A 20.10.2012 19:08:00 = 21.500000 Erl");
}

// The unfinished row matches both instant and value, and the row before it is too early, so only
// the search text remains.
TEST(LookupValueAt, ALastRowWithoutLineFeedIsNotFound) {
    LookupBench bench("Datum;Zeit;A\n20.10.2012;19:07:00;1\n20.10.2012;19:08:00;2");
    EXPECT_EQ(bench.at(local_instant(2012, 10, 20, 19, 8), 2),
              "Suche nach: 20.10.2012, 19:08:00 --> Wert = 2.000000 ...");
}

// Without an open log the result is empty, not the search text.
TEST(LookupValueAt, NothingWithoutALog) {
    test::LogBench bench;
    EXPECT_EQ(lookup_value_at(bench.app), "");
}

}  // namespace
}  // namespace kurvilo
