// End-to-end runs of the built rohwand on the raw files people have: ISO 8601 times, the date in
// a later field, swapped day and month, short lines, a missing last line feed, a misspelt key.
// Each case checks the log's bytes, standard output and the warnings on standard error.
#include "rohwand_run.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <ctime>
#include <string>

namespace {

using namespace rohwand_test;
using kurvilo::test::text_mode;

// One run, from its two input files to everything it leaves behind. The expected texts are
// compared whole, so a message reworded in the program has to be reworded here in each case that
// shows it.
struct RawFileCase {
    const char* name;
    std::string config;
    // Written byte for byte, without text_mode, so a missing last line feed reaches the program as
    // it stands here.
    std::string raw;
    std::string log;        // the target's bytes, line feeds as written on POSIX
    std::string console;    // standard output
    // Empty means that nothing may arrive there. A literal is split after a hexadecimal escape
    // when the next letter is one of a to f: in "\xBCck" the c would be read as part of the
    // number.
    std::string warnings;   // standard error
};

// Repeats one column line of the config, "Wert;X1;" as {"Wert", "X1"}. The order has to be the
// config's too, since the listing numbers the columns by position.
struct Column {
    std::string name;
    std::string formula;
};

// Standard output of a run with these columns, up to "Beginne mit konvertieren...".
std::string listing(const std::vector<Column>& columns, const std::string& pattern) {
    // The listing counts one column more than the config has formulas: Wert and Druck give "3
    // Spalten".
    const std::string count = std::to_string(columns.size() + 1);
    std::string text = count + " Spalten\n " + count + " gelesene Spalten\n";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A line takes 48 characters while name and formula stay within their 20. Longer ones
        // widen it, and past 127 characters snprintf would cut off the line feed.
        char line[128];
        std::snprintf(line, sizeof line, "%2zu: %-20s 1 %-20s\n", i + 1, columns[i].name.c_str(), columns[i].formula.c_str());
        text += line;
    }
    // The program prints the separator as the last character inside the brackets, so callers
    // append it to the pattern: a comma by default, a semicolon with Separator=59. The header line
    // count and the two bounds are fixed here, so a config that changes them needs a different
    // expected text.
    return text + "Zeitformat= [" + pattern + "], Kopfzeilen=0\nMaxwert=10000.000000, Minwert=-10000.000000\n" +
           "Beginne mit konvertieren...\n";
}

// Shorthand for one_column and two_columns; a count other than 1 gives the two-column listing.
std::string listing(int columns, const std::string& pattern) {
    if (columns == 1) return listing({{"Wert", "X1"}}, pattern);
    return listing({{"Wert", "X1"}, {"Druck", "X2"}}, pattern);
}

const std::string bounds = "Maxwert=10000\nMinwert=-10000\n";
const std::string one_column = "Name;Formel;\n" + bounds + "Wert;X1;\n";
// X1 and X2 count the fields without the date: in "-3.5,2010-01-01T00:00:00Z,1013" with
// Zeitfeld=2, X1 is -3.5 and X2 is 1013.
const std::string two_columns = "Name;Formel;\n" + bounds + "Wert;X1;\nDruck;X2;\n";
// A field, its running sum and its change since the line before.
const std::string derived_columns = "Name;Formel;\n" + bounds + "Wert;X1;\nSumme;Y2+X1;\nDiff;X1-Z1;\n";
// For the cells 1, empty, 3, 4 the sum runs 1, 2, 5, 9 and the change 1, 0, 2, 1, as the empty
// cell counts as another 1. With LeereZellen=1 the sum runs 1, empty, 4, 8, and the change is
// empty in the third row as well, because the value it subtracts is missing.
const std::vector<Column> derived = {{"Wert", "X1"}, {"Summe", "Y2+X1"}, {"Diff", "X1-Z1"}};
// The nine minutes between the second and third row exceed Minzeit=300, so the log gets one extra
// row 300 seconds before the later one, at 10:05:00. It repeats the row before it and does not add
// to the sum.
const std::string derived_raw = "21.12.2026 10:00:00;1\n21.12.2026 10:01:00;\n21.12.2026 10:10:00;3\n21.12.2026 10:11:00;4\n";

// Dates that overflow carry over instead of failing. Read as day/month/year, 12/30/2009 is day 12
// of month 30, counted from January 2009, which is 12.06.2011; 01/13/2010 becomes 01.01.2011. In
// the same way 19880329 taken as a day number lands in the year 56430, and the row is dropped for
// being past 9999. Fractions are cut, never rounded: .9999 becomes .999, and without f in the
// pattern .000 and .500 fall on the same second, which already counts as time standing still.
TEST(RawFiles, ConvertAndWarn) {
    // Skipped rows take no part in what follows: with Minzeit=60 the row of 1899 causes no extra
    // row before the one of 2026, while the full day up to the 22nd gives one at 13:04:09. An
    // unfinished last line is quoted up to 60 characters, with the two bytes of ä counted as one.
    // Where a run gives two warnings, the one about the pattern comes first.
    const RawFileCase cases[] = {
        {"ISO 8601 with Z",
         one_column + "Spalten=2\nZeitformat=J-M-T'T'h:m:s'Z'\n",
         "2010-01-01T00:00:00Z,-3.5\n2010-01-01T01:00:00Z,-3.25\n2010-01-01T02:30:15Z,-2\n",
         "Datum;Zeit;Wert\n01.01.2010;00:00:00;-3.500000\n01.01.2010;01:00:00;-3.250000\n01.01.2010;02:30:15;-2.000000\n",
         listing(1, "J-M-T'T'h:m:s'Z',"), ""},
        {"ISO 8601 without Z, semicolons and decimal commas",
         one_column + "Separator=59\nSpalten=2\nZeitformat=J-M-T'T'h:m:s\n",
         "2010-06-01T12:00:00;21,5\n2010-06-01T12:10:00;21,75\n",
         "Datum;Zeit;Wert\n01.06.2010;12:00:00;21.500000\n01.06.2010;12:10:00;21.750000\n",
         listing(1, "J-M-T'T'h:m:s;"), ""},
        {"fractional seconds are cut: two rows in one second",
         one_column + "Spalten=2\nZeitformat=J-M-T'T'h:m:s\n",
         "2010-06-01T12:00:00.000Z,1\n2010-06-01T12:00:00.500Z,2\n2010-06-01T12:00:01.000Z,3\n",
         "Datum;Zeit;Wert\n01.06.2010;12:00:00;1.000000\n01.06.2010;12:00:00;2.000000\n01.06.2010;12:00:01;3.000000\n",
         listing(1, "J-M-T'T'h:m:s,"),
         "Warnung: bei 1 Zeile geht die Zeit zur\xC3\xBC" "ck oder bleibt stehen (zuerst Zeile 2: 01.06.2010 12:00:00 nach "
         "01.06.2010 12:00:00)!\n"},
        {"fractions of a second with f: every row carries three digits, cut",
         one_column + "Spalten=2\nZeitformat=J-M-T'T'h:m:s.f'Z'\n",
         "2010-06-01T12:00:00.000Z,1\n2010-06-01T12:00:00.5Z,2\n2010-06-01T12:00:01.123456Z,3\n"
         "2010-06-01T12:00:01.9999Z,4\n",
         "Datum;Zeit;Wert\n01.06.2010;12:00:00.000;1.000000\n01.06.2010;12:00:00.500;2.000000\n"
         "01.06.2010;12:00:01.123;3.000000\n01.06.2010;12:00:01.999;4.000000\n",
         listing(1, "J-M-T'T'h:m:s.f'Z',"), ""},
        {"fractions with f: a row earlier within the same second names both fractions",
         one_column + "Spalten=2\nZeitformat=J-M-T'T'h:m:s.f'Z'\n",
         "2010-06-01T12:00:00.250Z,1\n2010-06-01T12:00:00.1Z,2\n",
         "Datum;Zeit;Wert\n01.06.2010;12:00:00.250;1.000000\n01.06.2010;12:00:00.100;2.000000\n",
         listing(1, "J-M-T'T'h:m:s.f'Z',"),
         "Warnung: bei 1 Zeile geht die Zeit zur\xC3\xBC" "ck oder bleibt stehen (zuerst Zeile 2: 01.06.2010 12:00:00.100 nach "
         "01.06.2010 12:00:00.250)!\n"},
        {"compact fractions: ssfff",
         one_column + "Spalten=2\nZeitformat=JJJJMMTThhmmssfff\n",
         "20100601120000250,1\n20100601120000750,2\n",
         "Datum;Zeit;Wert\n01.06.2010;12:00:00.250;1.000000\n01.06.2010;12:00:00.750;2.000000\n",
         listing(1, "JJJJMMTThhmmssfff,"), ""},
        {"date in field 2",
         two_columns + "Spalten=3\nZeitfeld=2\nZeitformat=J-M-T'T'h:m:s'Z'\n",
         "-3.5,2010-01-01T00:00:00Z,1013\n-3.25,2010-01-01T01:00:00Z,1012.5\n",
         "Datum;Zeit;Wert;Druck\n01.01.2010;00:00:00;-3.500000;1013.000000\n01.01.2010;01:00:00;-3.250000;1012.500000\n",
         listing(2, "J-M-T'T'h:m:s'Z',"), ""},
        {"date in the last field",
         two_columns + "Separator=59\nSpalten=3\nZeitfeld=3\n",
         "21,5;1013;21.12.2026 13:05:09\n21,75;1012;21.12.2026 13:06:09\n",
         "Datum;Zeit;Wert;Druck\n21.12.2026;13:05:09;21.500000;1013.000000\n21.12.2026;13:06:09;21.750000;1012.000000\n",
         listing(2, "T.M.J h:m:s;"), ""},
        {"day and month swapped: the time goes back",
         one_column + "Spalten=2\nZeitformat=T/M/J h:m:s\n",
         "12/30/2009 23:00:00,1\n12/31/2009 23:00:00,2\n01/01/2010 00:00:00,3\n01/13/2010 00:00:00,4\n",
         "Datum;Zeit;Wert\n12.06.2011;23:00:00;1.000000\n12.07.2011;23:00:00;2.000000\n01.01.2010;00:00:00;3.000000\n"
         "01.01.2011;00:00:00;4.000000\n",
         listing(1, "T/M/J h:m:s,"),
         "Warnung: bei 1 Zeile geht die Zeit zur\xC3\xBC" "ck oder bleibt stehen (zuerst Zeile 3: 01.01.2010 00:00:00 nach "
         "12.07.2011 23:00:00)!\n"},
        {"too few fields for the default Spalten=8",
         one_column + "Separator=59\n",
         "21.12.2026 13:05:09;1;2\n21.12.2026 13:05:10;1;2\n",
         "Datum;Zeit;Wert\n",
         listing(1, "T.M.J h:m:s;") + "Keine Daten umgesetzt!",
         "Warnung: 2 Zeilen mit zu wenigen Feldern \xC3\xBC" "bersprungen (Zeile 1: 3 Felder, Spalten=8)!\n"},
        {"no line feed after the last line",
         one_column + "Separator=59\nSpalten=2\n",
         "21.12.2026 13:05:09;1\n21.12.2026 13:05:10;2;Bemerkung: Kessel l\xC3\xA4uft seit dem Morgen ohne Unterbrechung durch",
         "Datum;Zeit;Wert\n21.12.2026;13:05:09;1.000000\n",
         listing(1, "T.M.J h:m:s;"),
         "Warnung: letzte Zeile ohne Zeilenumbruch nicht umgesetzt: \"21.12.2026 13:05:10;2;Bemerkung: Kessel l\xC3\xA4uft "
         "seit dem Morge...\"\n"},
        {"misspelt key: the comma stays the separator",
         one_column + "separator=59\nSpalten=2\n",
         "21.12.2026 13:05:09;1,5\n",
         "Datum;Zeit;Wert\n21.12.2026;13:05:09;5.000000\n",
         listing(1, "T.M.J h:m:s,"),
         "Warnung: unbekannter Schl\xC3\xBCssel \"separator\" in Zeile 5 der Configdatei!\n"},
        {"ISO 8601 with the pattern for a space: every row at 1 o'clock",
         one_column + "Spalten=2\nZeitformat=J-M-T h:m:s\n",
         "2010-01-01T00:00:00,5\n2010-01-01T01:00:00,6\n",
         "Datum;Zeit;Wert\n01.01.2010;01:00:00;5.000000\n01.01.2010;01:00:00;6.000000\n",
         listing(1, "J-M-T h:m:s,"),
         "Warnung: bei 2 Zeilen fand das Zeitformat einen Teil von Datum oder Uhrzeit nicht (zuerst Zeile 1)!\n"
         "Warnung: bei 1 Zeile geht die Zeit zur\xC3\xBC" "ck oder bleibt stehen (zuerst Zeile 2: 01.01.2010 01:00:00 nach "
         "01.01.2010 01:00:00)!\n"},
        {"compact dates",
         one_column + "Spalten=2\nZeitformat=JJJJMMTT\n",
         "19880329,316.1\n19880405,317.25\n19880412,\n19880419,316.5\n",
         "Datum;Zeit;Wert\n29.03.1988;00:00:00;316.100000\n05.04.1988;00:00:00;317.250000\n12.04.1988;00:00:00;317.250000\n"
         "19.04.1988;00:00:00;316.500000\n",
         listing(1, "JJJJMMTT,"),
         "Warnung: 1 leere Zelle, die eine Formel liest (zuerst Zeile 3, X1): sie beh\xC3\xA4lt den Wert der Zeile davor, "
         "anfangs 0; LeereZellen=1 l\xC3\xA4sst die Ausgabe dort leer!\n"},
        {"compact dates of a record from the 1950s",
         one_column + "Spalten=2\nZeitformat=JJJJMMTT\n",
         "19550101,3.25\n19550601,17.5\n19691231,-2\n",
         "Datum;Zeit;Wert\n01.01.1955;00:00:00;3.250000\n01.06.1955;00:00:00;17.500000\n"
         "31.12.1969;00:00:00;-2.000000\n",
         listing(1, "JJJJMMTT,"), ""},
        {"compact dates, empty cells left empty",
         one_column + "Spalten=2\nZeitformat=JJJJMMTT\nLeereZellen=1\n",
         "19880329,316.1\n19880405,317.25\n19880412,\n19880419,NA\n19880426,316.5\n",
         "Datum;Zeit;Wert\n29.03.1988;00:00:00;316.100000\n05.04.1988;00:00:00;317.250000\n12.04.1988;00:00:00;\n"
         "19.04.1988;00:00:00;\n26.04.1988;00:00:00;316.500000\n",
         listing(1, "JJJJMMTT,"),
         "Warnung: 2 leere Zellen, die eine Formel liest (zuerst Zeile 3, X1): die Ausgabe bleibt dort leer!\n"},
        {"compact date and time, semicolons and decimal commas",
         two_columns + "Separator=59\nSpalten=3\nZeitformat=JJJJMMTThhmmss\n",
         "20260321130509;1,5;1013\n20260321130510;1,75;1012\n",
         "Datum;Zeit;Wert;Druck\n21.03.2026;13:05:09;1.500000;1013.000000\n21.03.2026;13:05:10;1.750000;1012.000000\n",
         listing(2, "JJJJMMTThhmmss;"), ""},
        {"compact dates read with the default pattern: the day carries past 9999",
         one_column + "Spalten=2\n",
         "19880329,316.1\n19880405,317.25\n",
         "Datum;Zeit;Wert\n",
         listing(1, "T.M.J h:m:s,") + "Keine Daten umgesetzt!",
         "Warnung: bei 2 Zeilen fand das Zeitformat einen Teil von Datum oder Uhrzeit nicht (zuerst Zeile 1)!\n"
         "Warnung: 2 Zeilen mit einem Jahr au\xC3\x9F" "erhalb von 1900 bis 9999 \xC3\xBC" "bersprungen (zuerst Zeile 1: "
         "Jahr 56430)!\n"},
        {"years outside 1900 to 9999 are skipped",
         one_column + "Separator=59\nSpalten=2\nMinzeit=60\n",
         "21.12.1899 13:05:09;1\n21.12.2026 13:05:09;2\n21.12.12026 13:05:09;3\n22.12.26 13:05:09;4\n",
         "Datum;Zeit;Wert\n21.12.2026;13:05:09;2.000000\n22.12.2026;13:04:09;2.000000\n22.12.2026;13:05:09;4.000000\n",
         listing(1, "T.M.J h:m:s;"),
         "Warnung: 2 Zeilen mit einem Jahr au\xC3\x9F" "erhalb von 1900 bis 9999 \xC3\xBC" "bersprungen (zuerst Zeile 1: "
         "Jahr 1899)!\n"},
        {"an empty cell in a running sum and a change",
         derived_columns + "Separator=59\nSpalten=2\nMinzeit=300\n",
         derived_raw,
         "Datum;Zeit;Wert;Summe;Diff\n21.12.2026;10:00:00;1.000000;1.000000;1.000000\n"
         "21.12.2026;10:01:00;1.000000;2.000000;0.000000\n21.12.2026;10:05:00;1.000000;2.000000;0.000000\n"
         "21.12.2026;10:10:00;3.000000;5.000000;2.000000\n21.12.2026;10:11:00;4.000000;9.000000;1.000000\n",
         listing(derived, "T.M.J h:m:s;"),
         "Warnung: 1 leere Zelle, die eine Formel liest (zuerst Zeile 2, X1): sie beh\xC3\xA4lt den Wert der Zeile davor, "
         "anfangs 0; LeereZellen=1 l\xC3\xA4sst die Ausgabe dort leer!\n"},
        {"an empty cell left empty: the sum skips it, the change after it is empty, the gap row repeats it",
         derived_columns + "Separator=59\nSpalten=2\nMinzeit=300\nLeereZellen=1\n",
         derived_raw,
         "Datum;Zeit;Wert;Summe;Diff\n21.12.2026;10:00:00;1.000000;1.000000;1.000000\n21.12.2026;10:01:00;;;\n"
         "21.12.2026;10:05:00;;;\n21.12.2026;10:10:00;3.000000;4.000000;\n21.12.2026;10:11:00;4.000000;8.000000;1.000000\n",
         listing(derived, "T.M.J h:m:s;"),
         "Warnung: 1 leere Zelle, die eine Formel liest (zuerst Zeile 2, X1): die Ausgabe bleibt dort leer!\n"},
    };
    for (const RawFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so an out.csv from the case before cannot pass for this
        // one's result.
        const fs::path dir = scratch("");
        write_file(dir / "config.txt", c.config);
        write_file(dir / "raw.csv", c.raw);
        // Plain run() leaves the warnings empty, which would let the cases that expect none pass
        // unchecked.
        const RunResult r = run_with_warnings(dir, {"raw.csv", "config.txt", "out.csv"});
        // Warnings do not change the exit status, not even when no row was converted.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(read_file(dir / "out.csv"), text_mode(c.log));
        EXPECT_EQ(r.console, text_mode(c.console));
        EXPECT_EQ(r.warnings, text_mode(c.warnings));
        // The log takes over the modification time of the raw file. This call throws if out.csv is
        // missing, which ends the test before the remaining cases.
        EXPECT_EQ(fs::last_write_time(dir / "out.csv"), fs::last_write_time(dir / "raw.csv"));
    }
}

// A fractional interval, with a comma or a point, dates the rows to the millisecond from the
// fixed start; a whole one writes whole seconds as always.
TEST(RawFiles, FractionalIntervalWritesThreeFractionDigits) {
    // The log shows local time, so the expected text is built from the instant in the zone of the
    // machine; a fixed date would hold in one zone only. The fraction is passed as text because
    // the instant has whole seconds.
    const auto date_of = [](std::int64_t seconds, const char* fraction) {
        std::tm tm{};
        kurvilo::test::local_tm(static_cast<std::time_t>(seconds), tm);
        char text[64];
        // tm counts months from 0 and years from 1900.
        std::snprintf(text, sizeof text, "%02d.%02d.%04d;%02d:%02d:%02d%s", tm.tm_mday, tm.tm_mon + 1,
                      tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, fraction);
        return std::string(text);
    };
    // Has to equal the instant at which the program starts counting when the rows carry no date.
    // The first row falls on it, and row n lies n - 1 intervals later.
    constexpr std::int64_t start = 268435456;
    // With "1,5" the rows lie 0, 1.5 and 3 seconds after the start. The third still shows .000,
    // since the interval decides on the fraction digits and not the single row; with 60 there are
    // none.
    const struct {
        const char* interval;
        std::string log;
    } cases[] = {
        {"0,01", "Datum;Zeit;Wert\n" + date_of(start, ".000") + ";1.000000\n" + date_of(start, ".010") +
                     ";2.000000\n" + date_of(start, ".020") + ";3.000000\n"},
        {"0.01", "Datum;Zeit;Wert\n" + date_of(start, ".000") + ";1.000000\n" + date_of(start, ".010") +
                     ";2.000000\n" + date_of(start, ".020") + ";3.000000\n"},
        {"1,5", "Datum;Zeit;Wert\n" + date_of(start, ".000") + ";1.000000\n" + date_of(start + 1, ".500") +
                    ";2.000000\n" + date_of(start + 3, ".000") + ";3.000000\n"},
        {"60", "Datum;Zeit;Wert\n" + date_of(start, "") + ";1.000000\n" + date_of(start + 60, "") + ";2.000000\n" +
                   date_of(start + 120, "") + ";3.000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        const fs::path dir = scratch("");
        // Spalten=0 goes with raw rows that hold nothing but the value, so X1 is the first field.
        write_file(dir / "config.txt", one_column + "Spalten=0\nIntervall=" + c.interval + "\n");
        write_file(dir / "raw.csv", "1\n2\n3\n");
        // Standard error is not captured here, so a warning would go unnoticed by this test.
        const RunResult r = run(dir, {"raw.csv", "config.txt", "out.csv"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(read_file(dir / "out.csv"), text_mode(c.log));
    }
}

// The example's gas use has no earlier meter reading on its first row: 0, not the reading
// spread over the years since 1970; later rows are the meter's difference per hour.
TEST(RawFiles, ExampleGasUseFromTheFirstRow) {
    const fs::path dir = scratch("");
    // The run works on copies, so its log does not end up in the examples folder.
    for (const char* name : {"kesselhaus.exp", "kesselhaus.txt"}) fs::copy(fs::path(ROHWAND_EXAMPLES) / name, dir);
    const RunResult r = run_with_warnings(dir, {"kesselhaus.exp", "kesselhaus.txt", "kesselhaus.csv"});
    EXPECT_EQ(r.status, 0);
    // The logger's "----" for a failed sensor at 13:20, after the progress line.
    EXPECT_EQ(r.warnings, text_mode("\nWarnung: 1 leere Zelle, die eine Formel liest (zuerst Zeile 763, X2): sie beh\xC3\xA4lt den "
                                    "Wert der Zeile davor, anfangs 0; LeereZellen=1 l\xC3\xA4sst die Ausgabe dort leer!\n"));
    const std::string log = read_file(dir / "kesselhaus.csv");
    // Put before and after each expected row, so that only a whole line matches and not a part of
    // a longer one.
    const std::string eol = text_mode("\n");
    EXPECT_NE(log.find(eol + "12.01.2026;00:00:00;-5.530000;51.000000;42.300000;8.700000;51.500000;48.000000;0.000000;"
                              "0.000000;0.000000" + eol),
              std::string::npos);
    // 0.036 m³ in the minute from 00:10 to 00:11: 2.16 m³/h, 22.68 kW.
    EXPECT_NE(log.find(eol + "12.01.2026;00:11:00;-5.610000;47.700000;38.600000;9.100000;48.300000;47.900000;100.000000;"
                              "2.160000;22.680000" + eol),
              std::string::npos);
}

#ifndef _WIN32
// A target that is a symbolic link: the user's own link is written through, as a plain target
// is written; one that belongs to someone else is refused before anything is written.
TEST(RawFiles, TargetLinks) {
    {
        SCOPED_TRACE("own link");
        // The fixture brings raw.txt. This config sets no Spalten, so its rows have to satisfy the
        // default of 8.
        const fs::path dir = scratch("errors");
        write_file(dir / "config.txt", one_column + "Separator=59\n");
        fs::create_directory(dir / "daten");
        // The link text is relative to the folder of the link. The file it names does not exist
        // yet, so the run has to create it through the link.
        fs::create_symlink("daten/aktuell.csv", dir / "out.csv");
        const RunResult r = run_with_warnings(dir, {"raw.txt", "config.txt", "out.csv"});
        EXPECT_EQ(r.status, 0);
        // Fails if the program replaces the link by a new file instead of writing through it.
        EXPECT_TRUE(fs::is_symlink(dir / "out.csv"));
        // No text_mode is needed, as this test is built for POSIX only.
        EXPECT_EQ(read_file(dir / "daten/aktuell.csv"), "Datum;Zeit;Wert\n21.12.2026;13:05:09;1.000000\n");
        EXPECT_EQ(fs::last_write_time(dir / "daten/aktuell.csv"), fs::last_write_time(dir / "raw.txt"));
    }
    // Skipping leaves the test at once, so the part that any user can run has to stand before it.
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    // Refusal has to come before the target is opened for writing: an existing file would be
    // emptied by then, and a missing one created.
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "another user's dangling link" : "another user's link");
        const fs::path dir = scratch("errors");
        write_file(dir / "config.txt", one_column + "Separator=59\n");
        if (!dangling) write_file(dir / "wichtig.txt", "meine Daten\n");
        fs::create_symlink("wichtig.txt", dir / "out.csv");
        // lchown changes the link itself, where chown would follow it and fail on the dangling
        // one. If it failed unnoticed, the link would still belong to root and be followed as the
        // user's own.
        ASSERT_EQ(lchown((dir / "out.csv").c_str(), 65534, 65534), 0);
        const RunResult r = run_with_warnings(dir, {"raw.txt", "config.txt", "out.csv"});
        EXPECT_EQ(r.status, 255);
        // The refusal is reported at the end of standard output, not among the warnings. Only the
        // end is compared, so text before it does not matter.
        EXPECT_TRUE(r.console.ends_with("Zieldatei out.csv ist ein Verweis eines anderen Benutzers!\n")) << r.console;
        if (dangling)
            EXPECT_FALSE(fs::exists(dir / "wichtig.txt"));
        else
            EXPECT_EQ(read_file(dir / "wichtig.txt"), "meine Daten\n");
    }
}
#endif

}  // namespace
