#include "sitavo/almanac_age.h"

#include "sitavo/ephemeris.h"

#include "kernova/time_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sitavo {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerWeek = 604800.0;

std::optional<double> medianOf(std::vector<double>& values)
{
    if (values.empty()) return std::nullopt;
    const auto middle = values.begin() + std::ptrdiff_t((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A short picture of one whole number (the result is cut at 127 bytes).
std::string format(const char* picture, int value)
{
    char text[128];
    std::snprintf(text, sizeof text, picture, value);
    return text;
}

} // namespace

std::optional<double> almanacReferenceEpoch(const AlmanacStore& store, const SystemSettings& settings)
{
    std::vector<double> inUse, present;
    for (int i = 1; i <= kLastSatIndex; ++i) {
        if (systemOf(i) == SatSystem::Sbas || !store.isPresent(i)) continue;
        present.push_back(store[i].referenceEpoch());
        if (store.isUsable(i, settings)) inUse.push_back(store[i].referenceEpoch());
    }
    return inUse.empty() ? medianOf(present) : medianOf(inUse);
}

int AlmanacAge::days() const
{
    return static_cast<int>(std::trunc(ageS / kSecondsPerDay));
}

bool AlmanacAge::old() const
{
    return !nominal && referenceEpoch.has_value() && std::fabs(ageS) > kOldAlmanacDays * kSecondsPerDay;
}

AlmanacAge almanacAge(const AlmanacStore& store, const SystemSettings& settings, double spanStart)
{
    AlmanacAge age;
    age.nominal = store.nominal;
    age.referenceEpoch = almanacReferenceEpoch(store, settings);
    if (age.referenceEpoch) age.ageS = spanStart - *age.referenceEpoch;
    return age;
}

std::optional<EphemerisReach> ephemerisReach(const AlmanacStore& store, double spanStart, double spanEnd)
{
    if (!store.ephemerides) return std::nullopt;
    const std::optional<std::array<double, 2>> covered = store.ephemerides->coverage();
    if (!covered) return std::nullopt;
    EphemerisReach reach;
    reach.coverageStart = (*covered)[0];
    reach.coverageEnd = (*covered)[1];
    reach.beforeS = std::max(0.0, reach.coverageStart - spanStart);
    reach.afterS = std::max(0.0, spanEnd - reach.coverageEnd);
    return reach;
}

int gpsWeekOf(double t)
{
    return static_cast<int>(std::floor(t / kSecondsPerWeek));
}

std::string referenceDateText(double epoch)
{
    return FormatDate(epoch, TOT_UTC, 1);
}

namespace agetext {

std::string dateAndAge(const AlmanacAge& age, const std::string& date)
{
    if (age.nominal) return "nominal";
    if (!age.referenceEpoch) return std::string();
    std::string text = date;
    if (age.old())
        text += age.ageS > 0 ? format(", %d jours avant la période", age.days())
                             : format(", %d jours après le début de la période", -age.days());
    return text;
}

std::string note(const AlmanacAge& age, const std::string& date)
{
    const std::string text = dateAndAge(age, date);
    if (text.empty()) return text;
    return age.nominal ? "almanach " + text : "almanach du " + text;
}

std::string oldMessage(const AlmanacAge& age, const std::string& date)
{
    std::string text = "L'almanach date du " + date + format(" (semaine GPS %d) : ", gpsWeekOf(*age.referenceEpoch));
    text += age.ageS > 0 ? format("%d jours avant le début de la période.", age.days())
                         : format("%d jours après le début de la période.", -age.days());
    text += "\n\nLoin de sa date de référence (plus de " + std::to_string(kOldAlmanacDays) +
            " jours), un almanach place les satellites loin de leur position réelle. Importez un almanach récent "
            "(Almanach > Importer).";
    return text;
}

std::string statusNote(const AlmanacAge& age)
{
    if (age.nominal) return "Almanach nominal";
    if (age.old()) return format("Almanach ancien : %d jours", std::abs(age.days()));
    return std::string();
}

} // namespace agetext

} // namespace sitavo
