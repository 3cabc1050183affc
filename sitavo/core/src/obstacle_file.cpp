#include "sitavo/obstacle_file.h"

#include <platform/atomic_file.h>
#include <platform/input_file.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace sitavo {

namespace {

constexpr double kNoValue = -1.0;  // a working-table entry that the file did not give
constexpr int kLastAzimuth = kMaskSectors - 1;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A cursor over one line that reads numbers the way "%d" and "%lf" do:
// leading white space skipped, an optional sign, then the number.
class NumberReader {
public:
    explicit NumberReader(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

    bool readInt(std::int64_t& value)
    {
        skipSpace();
        const char* start = p_;
        bool negative = false;
        if (start < end_ && (*start == '+' || *start == '-')) {
            negative = *start == '-';
            ++start;
        }
        const char* digits = start;
        std::int64_t v = 0;
        bool overflow = false;
        while (start < end_ && *start >= '0' && *start <= '9') {
            if (v > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
                overflow = true;
            else
                v = v * 10 + (*start - '0');
            ++start;
        }
        if (start == digits) return false;
        p_ = start;
        // An azimuth too large to hold is outside the mask in any case.
        value = overflow ? std::numeric_limits<std::int64_t>::max() : v;
        if (negative) value = -value;
        return true;
    }

    bool readDouble(double& value)
    {
        skipSpace();
        const char* start = p_;
        bool negative = false;
        if (start < end_ && (*start == '+' || *start == '-')) {
            negative = *start == '-';
            ++start;
        }
        // from_chars takes no '+' and reads independently of the C locale.
        if (start < end_ && *start == '-') return false;
        double v = 0;
        auto [ptr, ec] = std::from_chars(start, end_, v, std::chars_format::general);
        if (ptr == start) return false;
        if (ec == std::errc::result_out_of_range) {
            // As strtod: overflow gives infinity, underflow zero (a negative exponent).
            std::string_view text(start, static_cast<size_t>(ptr - start));
            const auto e = text.find_first_of("eE");
            const bool underflow = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
            v = underflow ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (ec != std::errc()) {
            return false;
        }
        p_ = ptr;
        value = negative ? -v : v;
        return true;
    }

    // Matches a literal text after optional white space (as a format's plain characters).
    bool literal(std::string_view text)
    {
        if (static_cast<size_t>(end_ - p_) < text.size()) return false;
        if (std::string_view(p_, text.size()) != text) return false;
        p_ += text.size();
        return true;
    }

private:
    void skipSpace()
    {
        while (p_ < end_ && isSpace(*p_)) ++p_;
    }

    const char* p_;
    const char* end_;
};

// Fills every run of missing entries between two given ones, going around the
// circle, by linear interpolation in azimuth.
void interpolate(std::array<double, kMaskSectors>& w)
{
    std::vector<int> given;
    for (int k = 0; k < kMaskSectors; ++k)
        if (!(w[static_cast<size_t>(k)] < 0)) given.push_back(k);
    if (given.size() < 2) return;
    for (size_t i = 0; i < given.size(); ++i) {
        const int from = given[i];
        const int to = i + 1 < given.size() ? given[i + 1] : given[0] + kMaskSectors;
        const double a = w[static_cast<size_t>(from)];
        const double b = w[static_cast<size_t>(to % kMaskSectors)];
        for (int k = from + 1; k < to; ++k)
            w[static_cast<size_t>(k % kMaskSectors)] = a + (k - from) * (b - a) / (to - from);
    }
}

} // namespace

void applyObstacleText(std::string_view text, ObstructionMask& mask)
{
    std::array<double, kMaskSectors> w;
    w.fill(kNoValue);
    bool invert = false;
    bool interpolateOn = false;
    // An elevation limit lies between the horizon and the zenith: a value outside
    // is taken as the nearer of the two.
    auto value = [&](double v) { return std::clamp(invert ? 90.0 - v : v, 0.0, 90.0); };

    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const char first = line.front();
        if (first == ';' || first == ' ' || first == '\t') continue;

        switch (first) {
        case 'c':
            mask.fill(0.0);
            w.fill(0.0);
            continue;
        case 'i': invert = true; continue;
        case 'p': interpolateOn = true; continue;
        case 'a': {
            // "all V"; a line starting with 'a' whose number cannot be read sets 0
            // (90 when inverting), as the value then stays at its start.
            double v = 0.0;
            NumberReader r(line);
            if (r.literal("all")) r.readDouble(v);
            if (!std::isfinite(v)) continue;
            w.fill(value(v));
            continue;
        }
        default: break;
        }

        NumberReader r(line);
        std::int64_t az = 0;
        double n[3];
        int count = 0;
        if (r.readInt(az)) {
            count = 1;
            while (count < 4 && r.readDouble(n[count - 1])) ++count;
        }
        if (count < 2) continue;
        bool finite = true;
        for (int i = 0; i < count - 1; ++i) finite = finite && std::isfinite(n[i]);
        if (!finite) continue;

        if (count == 2) {
            if (az < 0 || az > kLastAzimuth) continue;
            w[static_cast<size_t>(az)] = value(n[0]);
            continue;
        }
        // Ranges: the second azimuth is truncated to whole degrees; the smaller
        // azimuth must lie in the mask, the larger is limited to 359.
        const double second = std::trunc(count == 3 ? n[0] : n[1]);
        double lo = std::min(double(az), second);
        double hi = std::max(double(az), second);
        if (lo < 0 || lo > kLastAzimuth) continue;
        const int start = static_cast<int>(lo);
        const int last = static_cast<int>(std::min(hi, double(kLastAzimuth)));
        if (count == 3) {
            for (int k = start; k <= last; ++k) w[static_cast<size_t>(k)] = value(n[1]);
            continue;
        }
        // "AZ1 V1 AZ2 V2": V1 belongs to the first azimuth, V2 to the second.
        double vStart = value(n[0]);
        double vEnd = value(n[2]);
        if (double(az) > second) std::swap(vStart, vEnd);
        if (hi == lo) {
            w[static_cast<size_t>(start)] = value(n[2]);
            continue;
        }
        for (int k = start; k <= last; ++k)
            w[static_cast<size_t>(k)] = vStart + (k - lo) * (vEnd - vStart) / (hi - lo);
    }

    if (interpolateOn) interpolate(w);
    for (int k = 0; k < kMaskSectors; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (w[i] > mask[i]) mask[i] = w[i];
    }
}

bool readObstacleFile(const std::string& path, ObstructionMask& mask, std::string* error)
{
    std::string content;
    if (!platform::readFile(path, content, platform::InputKind::ObstacleFile, error)) return false;
    applyObstacleText(content, mask);
    return true;
}

std::string obstacleFileText(const ObstructionMask& mask, const std::string& productName)
{
    std::string text = "; Sitavo Obstacle File\n; Generated by ";
    text += productName;
    text += " Sitavo Module\n\n; File Layout:\n;   azimuth zenith\n;   azimuth azimuth zenith\n"
            ";   azimuth zenith azimuth zenith\n; Special Options:\n;   i = invert zenith angles\n"
            ";   p = interpolate values between the azimuths\n;   all x = set all azimuths to x\n\n";
    for (int k = 0; k < kMaskSectors; ++k) {
        const double v = mask[static_cast<size_t>(k)] + 0.0; // no "-0.00"
        if (v < 0 || std::isnan(v)) continue;
        char buf[400]; // the longest fixed text of a double is 309 digits + ".00"
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, k);
        *end++ = ' ';
        auto [end2, ec2] = std::to_chars(end, buf + sizeof buf, v, std::chars_format::fixed, 2);
        if (ec != std::errc() || ec2 != std::errc()) continue;
        text.append(buf, end2);
        text += '\n';
    }
    return text;
}

bool writeObstacleFile(const std::string& path, const ObstructionMask& mask,
                       const std::string& productName, std::string* error)
{
    return platform::writeFileAtomically(path, obstacleFileText(mask, productName), error);
}

} // namespace sitavo
