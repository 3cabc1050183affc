#include "sitavo/multistation.h"

#include <platform/atomic_file.h>
#include <platform/input_file.h>
#include <platform/folders.h>
#include <platform/ini_document.h>
#include <platform/message_box.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace sitavo {

namespace {

// Clock seconds since 1980-01-06 of a calendar day at 00:00.
double daySeconds(std::chrono::year_month_day day)
{
    using namespace std::chrono;
    const auto days = sys_days(day) - sys_days(year(1980) / January / 6);
    return double(days.count()) * 86400.0;
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void putInt32(std::string& out, std::int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4); // the file is little-endian, as the machine
    out.append(b, 4);
}

} // namespace

CMultiStation::CMultiStation()
{
    using namespace std::chrono;
    header.setStart(daySeconds(year(1998) / November / 3));
    header.setDuration(86400);
    header.setStep(600);
}

std::string CMultiStation::stationCountText() const
{
    if (members.empty()) return multistation_text::kNoStation;
    return std::to_string(members.size()) + " Stations";
}

std::string CMultiStation::memberListText() const
{
    std::string text;
    for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0) text += ", ";
        text += members[i].substr(0, members[i].find(','));
    }
    return text;
}

StationRecord CMultiStation::memberRecord(size_t k, StationSource& source) const
{
    if (k >= members.size()) return StationRecord();
    std::optional<StationRecord> r = source.findStation(members[k]);
    return r ? *r : StationRecord();
}

Ecef CMultiStation::centre(StationSource& source)
{
    Ecef sum;
    for (size_t k = 0; k < members.size(); ++k) {
        StationRecord r = memberRecord(k, source);
        sum.x += r.x();
        sum.y += r.y();
        sum.z += r.z();
    }
    if (!members.empty()) {
        const double n = double(members.size());
        sum.x /= n;
        sum.y /= n;
        sum.z /= n;
    }
    centrePosition = sum;
    return sum;
}

size_t CLstMultiStation::parse(std::string_view bytes)
{
    size_t pos = 0;
    size_t added = 0;
    auto readInt32 = [&](std::int32_t& v) {
        if (bytes.size() - pos < 4) return false;
        std::memcpy(&v, bytes.data() + pos, 4);
        pos += 4;
        return true;
    };
    while (bytes.size() - pos >= StationRecord::kTimeHeaderSize) {
        auto ms = std::make_unique<CMultiStation>();
        std::memcpy(ms->header.data(), bytes.data() + pos, StationRecord::kTimeHeaderSize);
        pos += StationRecord::kTimeHeaderSize;
        std::int32_t count = 0;
        if (!readInt32(count) || count < 0) return added;
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t length = 0;
            if (!readInt32(length) || length < 0 || size_t(length) > bytes.size() - pos) return added;
            const size_t kept = std::min(size_t(length), kMaxMemberNameBytes);
            ms->members.emplace_back(bytes.data() + pos, kept);
            pos += size_t(length);
        }
        list_.push_back(std::move(ms));
        ++added;
    }
    return added;
}

bool CLstMultiStation::loadFrom(const std::string& path, std::string* error)
{
    clear();
    if (!fileExists(path)) return true;
    std::string bytes;
    if (!platform::readFile(path, bytes, platform::InputKind::StationList, error)) return false;
    parse(bytes);
    return true;
}

std::string multistationFileToRead()
{
    const std::string user = platform::userDataFolder();
    if (!user.empty() && fileExists(user + kMultistationFileName)) return user + kMultistationFileName;
    return platform::programFolder() + kMultistationFileName;
}

bool CLstMultiStation::load(std::string* error)
{
    return loadFrom(multistationFileToRead(), error);
}

std::string CLstMultiStation::serialize() const
{
    std::string out;
    for (const auto& ms : list_) {
        out.append(reinterpret_cast<const char*>(ms->header.data()), StationRecord::kTimeHeaderSize);
        putInt32(out, static_cast<std::int32_t>(ms->members.size()));
        for (const std::string& m : ms->members) {
            const size_t n = std::min(m.size(), kMaxMemberNameBytes);
            putInt32(out, static_cast<std::int32_t>(n));
            out.append(m.data(), n);
        }
    }
    return out;
}

bool CLstMultiStation::saveTo(const std::string& path, std::string* error) const
{
    return platform::writeFileAtomically(path, serialize(), error);
}

bool CLstMultiStation::save(std::string* error) const
{
    // Always the user's copy: the program folder may be shared by several
    // users or read-only, so its copy is only read until the user saves.
    const std::string user = platform::userDataFolder();
    const std::string path = user.empty() ? platform::applicationDataFolder() + "Korvex/Sitavo/" + kMultistationFileName
                                          : user + kMultistationFileName;
    std::string reason = "le dossier n'a pas pu être créé";
    const bool ok = !user.empty() && saveTo(path, &reason);
    if (ok) return true;
    const std::string text =
        "Les multistations n'ont pas pu être enregistrées dans le fichier " + path + " : " + reason;
    if (error != nullptr)
        *error = text;
    else
        platform::messageBox(text, "Sitavo", platform::Buttons::Ok, platform::Icon::Error);
    return false;
}

CMultiStation* CLstMultiStation::find(const std::string& name, bool makeCurrent)
{
    for (const auto& ms : list_)
        if (ms->name() == name) {
            if (makeCurrent) current_ = ms.get();
            return ms.get();
        }
    return nullptr;
}

void CLstMultiStation::remove(const std::string& name)
{
    for (auto it = list_.begin(); it != list_.end();) {
        if ((*it)->name() == name) {
            if (it->get() == current_) current_ = nullptr;
            it = list_.erase(it);
        } else {
            ++it;
        }
    }
}

void CLstMultiStation::clear()
{
    list_.clear();
    current_ = nullptr;
}

CMultiStation& CLstMultiStation::store(const CMultiStation& multistation)
{
    if (CMultiStation* existing = find(multistation.name(), false)) {
        *existing = multistation;
        return *existing;
    }
    list_.push_back(std::make_unique<CMultiStation>(multistation));
    return *list_.back();
}

std::vector<std::string> CLstMultiStation::containing(const std::string& station) const
{
    std::vector<std::string> names;
    for (const auto& ms : list_)
        if (std::find(ms->members.begin(), ms->members.end(), station) != ms->members.end())
            names.push_back(ms->name());
    return names;
}

std::string checkMultistation(const std::string& name, size_t memberCount)
{
    if (memberCount < kMinMultistationMembers) return multistation_text::kTooFewStations;
    if (name.empty() || platform::equalsIgnoringCase(name, multistation_text::kNewName))
        return multistation_text::kChooseName;
    return {};
}

std::string stationInUseMessage(const std::vector<std::string>& multistations)
{
    std::string names;
    for (size_t i = 0; i < multistations.size(); ++i) {
        if (i > 0) names += ", ";
        names += multistations[i];
    }
    return "Cette station fait partie des multistations suivantes:\n" + names +
           "\nElle ne peut donc pas être effacée!.";
}

double meanAzimuth(const double* az, size_t count)
{
    if (count == 0) return 0.0;
    // The arithmetic mean of the azimuths taken within half a turn of the first,
    // so that values on both sides of north average to north.
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += az[0] + std::remainder(az[i] - az[0], 360.0);
    double m = std::fmod(sum / double(count), 360.0);
    if (m < 0) m += 360.0;
    // m + 180 brought into 0..360: the integer part modulo 360, the fraction kept
    const double shifted = m + 180.0;
    const double whole = std::trunc(shifted);
    const double opposite = std::fmod(whole, 360.0) + (shifted - whole);
    auto distance = [](double a, double b) {
        const double d = std::fabs(a - b);
        return d >= 180.0 ? 360.0 - d : d;
    };
    double s = 0, sOpposite = 0;
    for (size_t i = 0; i < count; ++i) {
        s += distance(az[i], m);
        sOpposite += distance(az[i], opposite);
    }
    return s < sOpposite ? m : opposite;
}

} // namespace sitavo
