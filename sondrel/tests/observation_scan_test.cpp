// The scan of observation files: RINEX 2 and 3 fixtures with events, cycle
// slips and a second header, the native format written from them and read
// back, native header validation, file errors, and the real receiver files.
#include "sondrel/native_format.h"
#include "sondrel/observation_scan.h"

#include "platform/input_file.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace sondrel;

// The folder paths come from the SITAVO_TEST_DATA and SITAVO_SHARED_DATA macros. kShared already
// ends with a slash, so file names are appended to it directly, while paths under kData need one.
const std::string kData = SITAVO_TEST_DATA;
const std::string kShared = std::string(SITAVO_SHARED_DATA) + "/rinex-obs/";

// True when the shared folder exists. Otherwise the tests that need it are skipped, or leave its
// files out.
bool haveShared()
{
    struct stat st {};
    return ::stat(kShared.c_str(), &st) == 0;
}

/// Seconds since 1980-01-06 of a GPS calendar time.
double gps(int y, int mo, int d, int h, int mi, double s)
{
    // Days from 1980-01-06 by the civil-from-days algorithm's inverse.
    auto days = [](int yy, int mm, int dd) {
        // Treats March as the first month, so a leap day falls at the end of the shifted year.
        // January and February count in the year before.
        yy -= mm <= 2;
        const int era = (yy >= 0 ? yy : yy - 399) / 400;
        const int yoe = yy - era * 400;
        const int doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // Days since 1970-01-01: days(1970, 1, 1) is 0, and days(1980, 1, 6) is 3657 (ten years
        // plus the leap days of 1972 and 1976).
        return era * 146097 + doe - 719468;
    };
    // No leap seconds are added, because the inputs are already GPS calendar time: gps(1980, 1, 7,
    // 0, 0, 0) is 86400.
    return double(days(y, mo, d) - days(1980, 1, 6)) * 86400.0 + h * 3600.0 + mi * 60.0 + s;
}

// Everything one scan gives back: the scan itself, each message in the order it was sent, the
// return value, the failure kind and the error text.
struct Scanned {
    ObservationScan scan;
    std::vector<std::string> messages;
    bool ok = false;
    ScanFailure failure = ScanFailure::None;
    std::string error;
};

Scanned scanFile(const std::string& path)
{
    Scanned r;
    ScanOptions options;
    // The callback holds a reference to r, which lives until the return; options is used only
    // during the call below.
    options.messages = [&r](const std::string& m) { r.messages.push_back(m); };
    r.ok = scanObservationFile(path, r.scan, options, &r.failure, &r.error);
    return r;
}

Scanned scanText(const std::string& text, const std::string& name = "memory")
{
    Scanned r;
    ScanOptions options;
    options.messages = [&r](const std::string& m) { r.messages.push_back(m); };
    r.ok = scanObservationBytes(text, name, r.scan, options, &r.failure, &r.error);
    return r;
}

std::string readAll(const std::string& path)
{
    std::string text;
    // A failed read is recorded as a test failure, but whatever text was read is still returned,
    // so the test goes on.
    EXPECT_TRUE(platform::readFile(path, text)) << path;
    return text;
}

const SatelliteTrack& track(const ObservationScan& scan, char system, int prn)
{
    const SatelliteTrack* t = scan.find({system, prn});
    // A missing satellite yields this static empty track. Callers can then keep comparing its
    // lists after the failed expectation instead of dereferencing null.
    static const SatelliteTrack none;
    EXPECT_NE(t, nullptr) << system << prn;
    return t != nullptr ? *t : none;
}

using Times = std::vector<double>;

TEST(ObservationScan, Rinex2EventsCycleSlipsAndSecondHeader)
{
    Scanned r = scanFile(kData + "/rinex2_events.obs");
    ASSERT_TRUE(r.ok) << r.error;
    const ObservationScan& s = r.scan;
    const double t0 = gps(2020, 6, 3, 0, 0, 0);
    EXPECT_EQ(s.epochs, (Times{t0, t0 + 30, t0 + 60, t0 + 90, t0 + 120}));
    EXPECT_EQ(s.firstEpoch, t0);
    EXPECT_EQ(s.lastEpoch, t0 + 120);
    EXPECT_EQ(s.info.format, "RINEX");
    EXPECT_DOUBLE_EQ(s.info.version, 2.11);
    EXPECT_EQ(s.info.markerName, "TEST");
    EXPECT_EQ(s.info.receiver, "TESTRECEIVER 1.0");
    EXPECT_EQ(s.header.gpsWeek, 2108);
    EXPECT_EQ(s.header.recordLength, 432);
    EXPECT_FLOAT_EQ(s.header.interval, 30.0f);
    EXPECT_FLOAT_EQ(s.header.eccentricity[0], 1.5f);
    // The header event moved the position.
    EXPECT_DOUBLE_EQ(s.header.position[0], 4201576.0);
    EXPECT_DOUBLE_EQ(s.header.position[2], 4779122.0);
    // Each special record kind is counted once, and the second header yields the one message
    // checked below.
    EXPECT_EQ(s.records.events, 1);
    EXPECT_EQ(s.records.cycleSlipRecords, 1);
    EXPECT_EQ(s.records.newHeaders, 1);
    EXPECT_EQ(s.records.skippedLines, 0);
    EXPECT_EQ(r.messages, std::vector<std::string>{"8374 Kestrava RinexDecoder:: New header found in RINEX file"});

    // G01 tracked from the first to the last epoch: one open interval. Its L2
    // ends when the second header leaves only C1 and L1. The anti-spoofing bit
    // of its L2 at the third epoch is no loss of lock.
    const SatelliteTrack& g01 = track(s, 'G', 1);
    // The lists hold interval bounds in pairs: a start, then an end that is the first epoch no
    // longer tracked. An odd length leaves the last interval open to the end of the file, so {t0}
    // means tracked throughout.
    EXPECT_EQ(g01.tracked, Times{t0});
    EXPECT_EQ(g01.l1, Times{t0});
    EXPECT_EQ(g01.l2, (Times{t0, t0 + 120}));
    EXPECT_TRUE(g01.lossOfLock.empty());
    EXPECT_EQ(g01.trackedEpochs, 5);

    // G02 lost after the third epoch; its cycle-slip record is no observation;
    // its loss-of-lock bit at the second epoch is reported.
    const SatelliteTrack& g02 = track(s, 'G', 2);
    // G02 is tracked at t0, t0+30 and t0+60, so its interval ends at t0+90, the first epoch
    // without it, and three epochs count.
    EXPECT_EQ(g02.tracked, (Times{t0, t0 + 90}));
    EXPECT_EQ(g02.lossOfLock, Times{t0 + 30});
    EXPECT_EQ(g02.trackedEpochs, 3);

    // R27 (slot 64): a gap at the third epoch, L2 blank at the second.
    const SatelliteTrack& r27 = track(s, 'R', 27);
    EXPECT_EQ(r27.tracked, (Times{t0, t0 + 60, t0 + 90}));
    // closedIntervals appends lastEpoch to close the open last interval.
    EXPECT_EQ(closedIntervals(r27.tracked, s.lastEpoch), (Times{t0, t0 + 60, t0 + 90, t0 + 120}));
    EXPECT_EQ(r27.l2, (Times{t0, t0 + 30, t0 + 90, t0 + 120}));
    // epochsTracked is indexed by native number minus one. R27 is native 64 (index 63) and G01 is
    // native 1 (index 0); R27 misses one of the five epochs.
    EXPECT_EQ(s.header.epochsTracked[63], 4);
    EXPECT_EQ(s.header.epochsTracked[0], 5);

    // trackedAt answers per epoch index and is false only at index 2, the gap.
    for (std::size_t e = 0; e < s.epochs.size(); ++e)
        EXPECT_EQ(ObservationScan::trackedAt(r27, e), e != 2) << e;
}

TEST(ObservationScan, Rinex3MixedSystemsWithTheirOwnTypes)
{
    Scanned r = scanFile(kData + "/rinex3_mixed.rnx");
    ASSERT_TRUE(r.ok) << r.error;
    const ObservationScan& s = r.scan;
    const double t0 = gps(2021, 1, 1, 0, 0, 0);
    EXPECT_EQ(s.epochs, (Times{t0, t0 + 30, t0 + 60}));
    EXPECT_EQ(s.records.events, 1);
    EXPECT_EQ(s.records.cycleSlipRecords, 1);
    // Observation types are kept per system letter; the fourteenth GPS type is L1W.
    EXPECT_EQ(s.info.observationTypes.at('G').size(), 14u);
    EXPECT_EQ(s.info.observationTypes.at('G')[13], "L1W");
    EXPECT_TRUE(r.messages.empty());

    struct Case {
        char system;
        int prn;
        Times l1, l2, l5;
    };
    // Each satellite is tracked throughout, and the per-band lists show the gaps. {t0, t0+30,
    // t0+60} is a band that ended at the second epoch and restarted at the third; an empty list is
    // a band never seen.
    const Case cases[] = {
        {'G', 5, {t0}, {t0, t0 + 30, t0 + 60}, {t0}},  // the L2 columns of the second epoch blank
        {'R', 10, {t0}, {t0, t0 + 30, t0 + 60}, {}},   // a line that ends early
        {'E', 11, {t0}, {}, {t0}},                     // E1 and E5a
        {'C', 20, {t0}, {}, {}},                       // B1I with code and carrier, B3 blank
    };
    for (const Case& c : cases) {
        const SatelliteTrack& t = track(s, c.system, c.prn);
        EXPECT_EQ(t.tracked, Times{t0}) << c.system << c.prn;
        EXPECT_EQ(t.l1, c.l1) << c.system << c.prn;
        EXPECT_EQ(t.l2, c.l2) << c.system << c.prn;
        EXPECT_EQ(t.l5, c.l5) << c.system << c.prn;
    }
}

TEST(ObservationScan, EpochsKeptInUtcOrBeiDouTimeComeOntoTheGpsScale)
{
    std::string text = readAll(kData + "/rinex2_events.obs");
    const double t0 = gps(2020, 6, 3, 0, 0, 0);
    struct Case {
        const char* system;
        double offset;
    };
    // 18 s is GPS minus UTC in mid-2020, and 14 s is BeiDou's fixed offset; Galileo time counts as
    // GPS time.
    for (const Case& c : {Case{"GLO", 18.0}, Case{"UTC", 18.0}, Case{"BDT", 14.0}, Case{"GAL", 0.0}}) {
        std::string changed = text;
        // The time system follows the seconds field in the first match of this text. Nine digits
        // and five spaces put it 14 characters on, and its 3 characters are swapped.
        changed.replace(changed.find("0.0000000     GPS") + 14, 3, c.system);
        Scanned r = scanText(changed);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.scan.info.timeSystem, c.system);
        EXPECT_EQ(r.scan.firstEpoch, t0 + c.offset) << c.system;
    }
}

/// Every list of every satellite of two scans, and their epochs, are the same.
void expectSameScan(const ObservationScan& a, const ObservationScan& b, const std::string& what)
{
    EXPECT_EQ(a.epochs, b.epochs) << what;
    // Sizes are asserted first, so the loop never indexes past b. Tracks are paired by position,
    // so both scans must list their satellites in the same order.
    ASSERT_EQ(a.satellites.size(), b.satellites.size()) << what;
    for (std::size_t i = 0; i < a.satellites.size(); ++i) {
        const SatelliteTrack& x = a.satellites[i];
        const SatelliteTrack& y = b.satellites[i];
        const std::string sat = what + " " + x.id.label();
        EXPECT_EQ(x.id, y.id) << sat;
        EXPECT_EQ(x.tracked, y.tracked) << sat;
        EXPECT_EQ(x.l1, y.l1) << sat;
        EXPECT_EQ(x.l2, y.l2) << sat;
        EXPECT_EQ(x.l5, y.l5) << sat;
        EXPECT_EQ(x.lossOfLock, y.lossOfLock) << sat;
    }
}

TEST(NativeFormat, ConvertedFilesScanAsTheirRinexSources)
{
    std::vector<std::string> sources = {kData + "/rinex2_events.obs", kData + "/rinex3_mixed.rnx"};
    if (haveShared()) {
        for (const char* f : {"arlm200a.15o", "brst155h.20o", "ALAC00ESP_R_20220090000_01D_30S_MO.rnx",
                              "KRVR0200.08o"})
            sources.push_back(kShared + f);
    }
    for (const std::string& source : sources) {
        const std::string native = testSandbox() + "converted.kst";
        std::string error;
        ASSERT_TRUE(convertToNative(source, native, {}, &error)) << error;
        Scanned rinex = scanFile(source);
        Scanned kst = scanFile(native);
        ASSERT_TRUE(rinex.ok && kst.ok) << source << ": " << kst.error;
        EXPECT_EQ(kst.scan.info.format, "native");
        EXPECT_EQ(std::string(kst.scan.header.idCode, 8), "kestrava");
        // front() is streamed only when the expectation fails, which is when the list is not
        // empty.
        EXPECT_TRUE(kst.messages.empty()) << kst.messages.front();
        expectSameScan(rinex.scan, kst.scan, source);
        EXPECT_EQ(kst.scan.header.epochsTracked, rinex.scan.header.epochsTracked) << source;
        EXPECT_EQ(kst.scan.header.gpsWeek, rinex.scan.header.gpsWeek) << source;
        EXPECT_DOUBLE_EQ(kst.scan.header.position[0], rinex.scan.header.position[0]) << source;
        // The native header keeps a GPS week and the seconds within it. Week × 604800 plus those
        // seconds gives back the absolute GPS seconds of the RINEX scan; for example, week 2108
        // starts at 1274918400 s.
        EXPECT_DOUBLE_EQ(kst.scan.header.firstSeconds + kst.scan.header.gpsWeek * 604800.0, rinex.scan.firstEpoch);
        EXPECT_DOUBLE_EQ(kst.scan.header.lastSeconds + kst.scan.header.gpsWeek * 604800.0, rinex.scan.lastEpoch);
    }
}

ObservationHeader validNativeHeader()
{
    ObservationHeader h;
    // This header passes every check. Its position has a norm of about 6.37e6 m, inside the 5.3e6
    // to 2.7e7 bounds, and its first and last seconds are an hour apart at a 30 s interval.
    std::copy(native::kIdCode, native::kIdCode + 8, h.idCode);
    h.recordLength = 432;
    h.position[0] = 4201575.0;
    h.position[1] = 189864.0;
    h.position[2] = 4779121.0;
    h.gpsWeek = 2108;
    h.firstSeconds = 259200;
    h.lastSeconds = 259200 + 3600;
    h.interval = 30;
    h.typeLists[0] = {0, 3};
    h.typeLists[1] = {0, 3};
    return h;
}

TEST(NativeFormat, AnInvalidHeaderReportsEveryFailedTest)
{
    struct Case {
        const char* what;
        // Each case alters a valid header; the expected messages must match in full and in order.
        void (*change)(ObservationHeader&);
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"every field wrong",
         [](ObservationHeader& h) {
             // copy_n takes exactly 8 characters, so the literal's terminating zero stays out of
             // the 8-byte field.
             std::copy_n("kestravx", 8, h.idCode);
             h.recordLength = 400;
             h.position[1] = NAN;
             h.eccentricity[0] = 2e7f;
             h.gpsWeek = 2600;
             h.firstSeconds = 1000;
             h.lastSeconds = 500;
             h.interval = 0;
         },
         {"id_code\"kestravx\" != \"kestrava\"", "record_length 400 != 432",
          "header position 4.20158e+06 nan 4.77912e+06 invalid",
          "header position norm invalid: 5.3e+06 <= nan <= 2.7e+07 needed", "eccentricity norm 2e+07 > 1e+07",
          "GPS week 2600 invalid", "GPS seconds 1000...500 invalid", "Interval 0 invalid"}},
        {"position inside the Earth, nothing tracked: validation stops",
         [](ObservationHeader& h) {
             // Once the position norm fails and nothing is tracked, checking stops, so the
             // overlarge count in slot 0 is never reported.
             h.position[0] = 1000;
             h.position[1] = 0;
             h.position[2] = 0;
             for (auto& l : h.typeLists) l.clear();
             h.epochsTracked[0] = 60000;
         },
         {"header position norm invalid: 5.3e+06 <= 1000 <= 2.7e+07 needed", "Nothing tracked"}},
        {"tracking errors: four named, then one summary",
         [](ObservationHeader& h) {
             // Slots are native numbers minus one. Slots 0, 20, 21 and 36 are GPS 1, 21, 22 and
             // 37, named in slot order; slots 37 and 63 are left to the summary line.
             for (int slot : {0, 36, 37, 63, 20, 21}) h.epochsTracked[static_cast<std::size_t>(slot)] = 500;
             h.epochsTracked[5] = 220; // the span holds 120 epochs: 220 is the limit itself
         },
         {"Sat GPS  1 tracked 500 > 220, invalid delta_time ?", "Sat GPS 21 tracked 500 > 220, invalid delta_time ?",
          "Sat GPS 22 tracked 500 > 220, invalid delta_time ?", "Sat GPS 37 tracked 500 > 220, invalid delta_time ?",
          "More tracking errors..."}},
    };
    for (const Case& c : cases) {
        ObservationHeader h = validNativeHeader();
        c.change(h);
        // The encoded header alone makes up the whole file.
        Scanned r = scanText(native::encodeHeader(h), "bad.kst");
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.failure, ScanFailure::InvalidHeader) << c.what;
        EXPECT_EQ(r.messages, c.messages) << c.what;
        EXPECT_FALSE(r.scan.loaded);
    }
    // The valid header itself loads, with no epochs.
    Scanned r = scanText(native::encodeHeader(validNativeHeader()));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.scan.epochs.empty());
}

TEST(ObservationScan, FilesThatCannotBeScanned)
{
    const std::string fifo = testSandbox() + "observations.fifo";
    // A named pipe, which must be rejected as not a regular file, just like the directory.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        ScanFailure failure;
        std::string error; ///< a part of the message
    };
    std::vector<Case> cases = {
        {testSandbox() + "missing.obs", ScanFailure::CannotOpen, "No such file"},
        {testSandbox(), ScanFailure::CannotOpen, "not a regular file"},
        {fifo, ScanFailure::CannotOpen, "not a regular file"},
    };
    const std::string empty = testSandbox() + "empty.obs";
    // Creates a zero-length file.
    std::ofstream(empty).close();
    cases.push_back({empty, ScanFailure::InvalidHeader, "shorter than a header"});
    const std::string nav = testSandbox() + "nav.rnx";
    std::ofstream(nav) << "     3.04           N: GNSS NAV DATA    M: MIXED            RINEX VERSION / TYPE\n"
                          "                                                            END OF HEADER\n";
    cases.push_back({nav, ScanFailure::InvalidHeader, "not an observation file"});
    const std::string noEnd = testSandbox() + "noend.obs";
    // The first 300 bytes of the fixture stop inside the header.
    std::ofstream(noEnd) << readAll(kData + "/rinex2_events.obs").substr(0, 300);
    cases.push_back({noEnd, ScanFailure::InvalidHeader, "no END OF HEADER"});
    const std::string noTypes = testSandbox() + "notypes.obs";
    std::ofstream(noTypes) << "     2.11           OBSERVATION DATA    G                   RINEX VERSION / TYPE\n"
                              "                                                            END OF HEADER\n";
    cases.push_back({noTypes, ScanFailure::InvalidHeader, "no observation types"});

    for (const Case& c : cases) {
        Scanned r = scanFile(c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_FALSE(r.scan.loaded) << c.path;
        EXPECT_EQ(r.failure, c.failure) << c.path;
        // Error texts are matched by substring, not as a whole.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.path << ": " << r.error;
    }
}

TEST(ObservationScan, ATruncatedFileKeepsTheEpochsBeforeTheCut)
{
    const std::string text = readAll(kData + "/rinex2_events.obs");
    // Cut inside the observations of the second epoch.
    const std::size_t second = text.find(" 20  6  3  0  0 30.0000000");
    ASSERT_NE(second, std::string::npos);
    // Cuts 120 bytes after the second epoch line begins, inside its observations. Both epochs are
    // kept, and the cut is reported once.
    Scanned r = scanText(text.substr(0, second + 120), "cut.obs");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.scan.epochs.size(), 2u);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("RINEX File \"cut.obs\" inconsistent"), std::string::npos) << r.messages[0];
    // The satellite whose lines were read whole counts; the cut one does not.
    EXPECT_EQ(track(r.scan, 'G', 1).trackedEpochs, 2);
    EXPECT_EQ(track(r.scan, 'R', 27).trackedEpochs, 1);

    // Lines that are no record are passed over up to the next epoch and reported once.
    std::string garbled = text;
    // Two lines inserted before the second epoch line are passed over and counted, and no epoch is
    // lost.
    garbled.insert(second, "garbage line one\ngarbage line two\n");
    Scanned g = scanText(garbled, "garbled.obs");
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.scan.epochs.size(), 5u);
    EXPECT_EQ(g.scan.records.skippedLines, 2);
    ASSERT_EQ(g.messages.size(), 3u); // the passing over (2 lines) and the second header
    EXPECT_EQ(g.messages[1], "2 lines passed over");
}

TEST(ObservationScan, RealReceiverFiles)
{
    if (!haveShared()) GTEST_SKIP() << "no shared data folder " << kShared;
    // A whole day at 30 s with 23 file-splice header events.
    Scanned usno = scanFile(kShared + "usno0200.05o");
    ASSERT_TRUE(usno.ok) << usno.error;
    // 2880 epochs make a day at 30 s, and first to last spans 2879 × 30 = 86370 s.
    EXPECT_EQ(usno.scan.epochs.size(), 2880u);
    EXPECT_EQ(usno.scan.lastEpoch - usno.scan.firstEpoch, 86370.0);
    EXPECT_EQ(usno.scan.firstEpoch, gps(2005, 1, 20, 0, 0, 0));
    EXPECT_EQ(usno.scan.records.events, 23);
    EXPECT_EQ(usno.scan.records.skippedLines, 0);
    EXPECT_TRUE(usno.messages.empty());

    // Every file of the folder scans; only the two cut short say so.
    DIR* dir = ::opendir(kShared.c_str());
    ASSERT_NE(dir, nullptr);
    int files = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Skips ".", ".." and hidden names.
        if (name[0] == '.') continue;
        ++files;
        Scanned r = scanFile(kShared + name);
        EXPECT_TRUE(r.ok) << name << ": " << r.error;
        EXPECT_FALSE(r.scan.epochs.empty()) << name;
        EXPECT_FALSE(r.scan.satellites.empty()) << name;
        EXPECT_EQ(r.scan.records.skippedLines, 0) << name;
        // Only these two files are expected to send messages; every other file must scan silently.
        const bool cutShort = name == "rovn0010.21o" || name == "essgnss_rinex210_spec_example.07o";
        EXPECT_EQ(r.messages.empty(), !cutShort) << name << (r.messages.empty() ? "" : ": " + r.messages[0]);
    }
    ::closedir(dir);
    // Guards against a nearly empty folder passing the loop with few or no checks.
    EXPECT_GT(files, 40);
}

} // namespace
