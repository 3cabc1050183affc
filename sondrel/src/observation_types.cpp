#include "observation_types.h"

namespace sondrel {
namespace {

int listOf(char kind)
{
    switch (kind) {
    case 'C': return kListPseudorange;
    case 'L': return kListPhase;
    case 'S': return kListStrength;
    default: return -1; // Doppler, channel numbers, ionosphere
    }
}

// The type code of a band and tracking attribute of a system.
int codeOf(char system, char band, char attribute)
{
    switch (system) {
    case 'G':
    case 'J':
    case 'S':
        if (band == '1') return attribute == 'C' ? 0 : 1;
        if (band == '2') return (attribute == 'C' || attribute == 'S' || attribute == 'L' || attribute == 'X') ? 2 : 3;
        if (band == '5') return 4;
        if (band == '6') return 7;
        break;
    case 'R':
        if (band == '1') return attribute == 'P' ? 1 : 0;
        if (band == '2') return attribute == 'P' ? 3 : 2;
        if (band == '3') return 4;
        if (band == '4' || band == '6') return 9;
        break;
    case 'E':
        if (band == '1') return 0;
        if (band == '5') return 4;
        if (band == '7') return 5;
        if (band == '8') return 6;
        if (band == '6') return 7;
        break;
    case 'C':
        if (band == '2') return 0; // B1I (band 1 before RINEX 3.02)
        if (band == '1') return 1; // B1C
        if (band == '5') return 4;
        if (band == '7') return 5;
        if (band == '8') return 6;
        if (band == '6') return 7;
        break;
    case 'I':
        if (band == '1') return 1;
        if (band == '5') return 4;
        if (band == '9') return 8;
        break;
    default: break;
    }
    return 10;
}

} // namespace

TypeCode classifyRinex3(char system, std::string_view type)
{
    if (type.size() < 2) return {};
    TypeCode t;
    t.list = listOf(type[0]);
    t.code = codeOf(system, type[1], type.size() > 2 ? type[2] : ' ');
    return t;
}

TypeCode classifyRinex2(char system, std::string_view type)
{
    if (type.size() < 2) return {};
    char kind = type[0];
    char band = type[1];
    // RINEX 2 names the signal by the first letter only: C for the C/A code,
    // P for the precise code; a carrier phase or strength of band 1 follows
    // the C/A code, one of band 2 the precise code (semi-codeless tracking).
    char attribute = band == '2' ? 'P' : 'C';
    if (kind == 'P') {
        kind = 'C';
        attribute = 'P';
    } else if (kind == 'C') {
        attribute = 'C';
    }
    TypeCode t;
    t.list = listOf(kind);
    t.code = codeOf(system, band, attribute);
    return t;
}

ColumnPlan planFromCodes(const std::vector<TypeCode>& columns)
{
    ColumnPlan plan;
    plan.roles.assign(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TypeCode& t = columns[i];
        std::uint8_t role = 0;
        const bool l1 = t.code == 0 || t.code == 1;
        const bool l2 = t.code == 2 || t.code == 3;
        const bool l5 = t.code == 4;
        if (t.list == kListPseudorange) {
            if (l1) role |= kCodeL1;
            if (l2) role |= kCodeL2;
            if (l5) role |= kCodeL5;
        } else if (t.list == kListPhase) {
            role |= kPhase;
            if (l1) role |= kPhaseL1;
            if (l2) role |= kPhaseL2;
            if (l5) role |= kPhaseL5;
        }
        plan.roles[i] = role;
    }
    return plan;
}

InvertedLists invertTypeLists(const ObservationHeader& header)
{
    InvertedLists tables;
    for (auto& t : tables) t.fill(kNoColumn);
    int column = 0;
    for (int list = 0; list < 3; ++list) {
        for (std::uint8_t code : header.typeLists[static_cast<std::size_t>(list)]) {
            if (code < kTypeCodes && tables[static_cast<std::size_t>(list)][code] == kNoColumn)
                tables[static_cast<std::size_t>(list)][code] = static_cast<std::uint8_t>(column);
            ++column;
        }
    }
    return tables;
}

ColumnPlan planFromHeader(const ObservationHeader& header)
{
    const InvertedLists tables = invertTypeLists(header);
    std::size_t columns = 0;
    for (const auto& list : header.typeLists) columns += list.size();
    std::vector<TypeCode> codes(columns);
    for (int list = 0; list < 3; ++list) {
        for (int code = 0; code < kTypeCodes; ++code) {
            const std::uint8_t column = tables[static_cast<std::size_t>(list)][static_cast<std::size_t>(code)];
            if (column != kNoColumn) codes[column] = TypeCode{list, code};
        }
    }
    ColumnPlan plan = planFromCodes(codes);
    // Every column of the phase list carries a flag byte that reports loss of
    // lock, also a second column of the same code.
    const std::size_t phaseBegin = header.typeLists[0].size();
    for (std::size_t i = 0; i < header.typeLists[1].size(); ++i) plan.roles[phaseBegin + i] |= kPhase;
    return plan;
}

} // namespace sondrel
