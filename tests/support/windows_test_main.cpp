// Test entry of Windows builds. ctest sets TZ=Europe/Berlin, which the Windows C runtime would
// parse in its own "NAME[+-]hours" form with US daylight-saving rules. With TZ cleared the
// runtime takes the system's time zone instead: under wine that follows the host's TZ, so the
// tests see Berlin with its real rules, as on Linux. Child processes inherit the cleared TZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    _putenv("TZ=");
    _tzset();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
