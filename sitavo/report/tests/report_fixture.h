#pragma once
// The computation behind the report tests: the small almanac of tests/data
// (12 GPS and 4 GLONASS satellites of the nominal constellations, GPS week
// 2305), the stations Lyon (with an obstruction) and Bordeaux, and the
// multistation "Sud-Ouest" of both, prepared the way the main program
// prepares its calculation.
#include "sitavo/report/report_writer.h"

#include "sitavo/almanac_file.h"
#include "sitavo/branding.h"

#include "kernova/mtime.h"
#include "kernova/ttime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sitavo::testing {

inline const std::string kData = SITAVO_TEST_DATA;

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool writeAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

/// The names in a folder (without "." and ".."), sorted.
inline std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Clock time [s since 1980-01-06] of a calendar time.
inline std::int64_t clockOf(int y, int mo, int d, int h, int mi)
{
    return static_cast<std::int64_t>(mTime(y, mo, d, h, mi, 0.0).get_roguetime());
}

/// A station in Paris time (clock = UTC + 1 h), 2024-03-15 09:00 for 6 h at 15 min.
inline StationRecord station(const std::string& name, double latDeg, double lonDeg, double heightM, int cutoffDeg)
{
    StationRecord r;
    r.setName(name);
    const Ecef p = geodeticToEcef(latDeg, lonDeg, heightM);
    r.setPosition(p.x, p.y, p.z);
    r.setCutoff(cutoffDeg);
    r.setTimeZone("Europe/Paris");
    r.setOffset(3600);
    r.setStart(double(clockOf(2024, 3, 15, 9, 0)));
    r.setDuration(6 * 3600);
    r.setStep(900);
    return r;
}

/// Lyon with a 20 degree obstruction from north to east (90 of 360 degrees: 6 %).
inline StationRecord lyon()
{
    StationRecord r = station("Lyon", 45.7640, 4.8357, 170.0, 10);
    for (int d = 0; d < 90; ++d) r.setMask(d, 20.0);
    return r;
}

inline StationRecord bordeaux()
{
    return station("Bordeaux", 44.8378, -0.5792, 12.0, 15);
}

/// Both stations in summer time (clock = UTC + 2 h), 2024-04-02 06:00 for 8 h at 20 min.
inline CMultiStation southWest()
{
    CMultiStation ms;
    ms.setName("Sud-Ouest");
    ms.header.setTimeZone("Europe/Paris");
    ms.header.setSummerTime(1);
    ms.header.setOffset(7200);
    ms.header.setStart(double(clockOf(2024, 4, 2, 6, 0)));
    ms.header.setDuration(8 * 3600);
    ms.header.setStep(1200);
    ms.members = {"Lyon", "Bordeaux"};
    return ms;
}

/// The date texts of the C locale with a UTF-8 character set, the stored formats empty.
inline void pinLocale()
{
    std::setlocale(LC_ALL, "C.UTF-8");
    tTime::set_dateformat("");
    tTime::set_timeformat("");
}

/// The calculation and the writer's inputs.
class ReportComputation {
protected:
    /// @brief Reads the small almanac and records the stations and the multistation.
    void load()
    {
        ASSERT_EQ(readNative(kData + "/small.alm", store), 0) << "cannot read " << kData << "/small.alm";
        memory.add(lyon());
        memory.add(bordeaux());
        multistations.store(southWest());
    }

    /// @brief Prepares the calculation for the station (mode 1) or the multistation (mode 2).
    void prepare(int mode)
    {
        if (mode == kWorkModeMultistation) multistations.find("Sud-Ouest", true);
        const CMultiCalc::Preparation p = calc.prepare(mode);
        ASSERT_TRUE(p.ready);
        ASSERT_EQ(p.mode, mode);
        inputs.calc = &calc;
        inputs.multistation = multistations.current();
        inputs.productName = "Sitavo";
        inputs.legalNotice = BrandingTable::row(BrandingTable::kDefaultIndex).legalNotice;
    }

    /// @brief Makes `r` the only (and current) station and prepares mode 1.
    void useStation(const StationRecord& r)
    {
        memory = MemoryStationSource();
        memory.add(r);
        prepare(kWorkModeStation);
    }

    AlmanacStore store;
    SystemSettings settings;
    Engine engine{store, settings};
    MemoryStationSource memory;
    CLstMultiStation multistations;
    CMultiCalc calc{engine, memory, multistations};
    ReportInputs inputs;
};

} // namespace sitavo::testing
