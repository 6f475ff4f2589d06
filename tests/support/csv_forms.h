// Files in the CSV forms other programs write (a spreadsheet, R's write.csv, loggers with ISO
// timestamps), each with the log of the viewer's own form that must read the same. The times
// are those of Europe/Berlin in January (UTC+1), as the tests set TZ.
#pragma once

#include <string>
#include <vector>

namespace kurvilo::test {

struct CsvForm {
    const char* name;
    std::string file;
    std::string native;  // the same rows in the log's own form
};

inline std::vector<CsvForm> csv_forms() {
    // The second row has no value for T2: a gap in every form.
    const std::string timed =
        "Datum;Zeit;T1;T2\n31.01.2024;13:05:09;21,5;20,9\n31.01.2024;13:06:09;22,5;\n31.01.2024;13:07:09;-3;19,5\n";
    const std::string daily =
        "Datum;Zeit;T1;T2\n31.01.2024;00:00:00;21,5;20,9\n01.02.2024;00:00:00;22,5;\n02.02.2024;00:00:00;-3;19,5\n";
    return {
        {"byte-order mark", "\xEF\xBB\xBF" + timed, timed},
        {"comma with decimal points",
         "Datum,Zeit,T1,T2\n31.01.2024,13:05:09,21.5,20.9\n31.01.2024,13:06:09,22.5,\n31.01.2024,13:07:09,-3,19.5\n",
         timed},
        {"tab with decimal commas",
         "Datum\tZeit\tT1\tT2\n31.01.2024\t13:05:09\t21,5\t20,9\n31.01.2024\t13:06:09\t22,5\t\n"
         "31.01.2024\t13:07:09\t-3\t19,5\n",
         timed},
        {"ISO timestamps with T",
         "Zeitpunkt,T1,T2\n2024-01-31T13:05:09,21.5,20.9\n2024-01-31T13:06:09,22.5,\n2024-01-31T13:07:09,-3,19.5\n",
         timed},
        {"ISO timestamps with a blank and fractions",
         "time;T1;T2\n2024-01-31 13:05:09.250;21,5;20,9\n2024-01-31 13:06:09.5;22,5;\n2024-01-31 13:07:09.999;-3;19,5\n",
         "Datum;Zeit;T1;T2\n31.01.2024;13:05:09.250;21,5;20,9\n31.01.2024;13:06:09.5;22,5;\n"
         "31.01.2024;13:07:09.999;-3;19,5\n"},
        {"ISO timestamps in UTC with fractions",
         "time,T1,T2\n2024-01-31T12:05:09.25Z,21.5,20.9\n2024-01-31T12:06:09.000001Z,22.5,\n2024-01-31T12:07:09Z,-3,19.5\n",
         "Datum;Zeit;T1;T2\n31.01.2024;13:05:09.25;21,5;20,9\n31.01.2024;13:06:09.000001;22,5;\n"
         "31.01.2024;13:07:09;-3;19,5\n"},
        {"ISO timestamps in UTC",
         "time,T1,T2\n2024-01-31T12:05:09Z,21.5,20.9\n2024-01-31T12:06:09Z,22.5,\n2024-01-31T12:07:09Z,-3,19.5\n",
         timed},
        {"ISO timestamps with an offset",
         "time,T1,T2\n2024-01-31T07:05:09-05:00,21.5,20.9\n2024-01-31T16:06:09+0400,22.5,\n"
         "2024-01-31T12:07:09+00:00,-3,19.5\n",
         timed},
        {"ISO dates alone", "Date,T1,T2\n2024-01-31,21.5,20.9\n2024-02-01,22.5,\n2024-02-02,-3,19.5\n", daily},
        {"ISO dates in the Datum column",
         "Datum;Zeit;T1;T2\n2024-01-31;13:05:09;21,5;20,9\n2024-01-31;13:06:09;22,5;\n2024-01-31;13:07:09;-3;19,5\n",
         timed},
        {"quoted cells as R writes them",
         "\"Datum\",\"T1\",\"T2\"\n\"2024-01-31\",21.5,20.9\n\"2024-02-01\",22.5,NA\n\"2024-02-02\",-3,19.5\n", daily},
        {"date and time in one cell, as a spreadsheet writes them",
         "Zeitpunkt;T1;T2\n31.01.2024 13:05:09;21,5;20,9\n31.01.2024 13:06:09;22,5;\n31.01.2024 13:07:09;-3;19,5\n",
         timed},
        {"other names for the time columns",
         "Tag;Uhrzeit;T1;T2\n31.01.2024;13:05:09;21,5;20,9\n31.01.2024;13:06:09;22,5;\n31.01.2024;13:07:09;-3;19,5\n",
         timed},
    };
}

}  // namespace kurvilo::test
