#pragma once
// The readers of the import formats, on the bytes of a file. Each fills the
// buffer it is given (already cleared) and answers a reader code.
#include "sitavo/almanac_store.h"

#include <string_view>

namespace sitavo::detail {

int readSbasList(std::string_view bytes, ImportBuffer& buffer);
int readMorvel(std::string_view bytes, ImportBuffer& buffer);
/// `strict`: every value line must hold one number and nothing else (used to
/// recognise the format).
int readQuintrel(std::string_view bytes, ImportBuffer& buffer, bool strict = false);
int readNovatel(std::string_view bytes, ImportBuffer& buffer);
int readKorvex(std::string_view bytes, ImportBuffer& buffer);
int readYuma(std::string_view bytes, ImportBuffer& buffer);
int readSsf(std::string_view bytes, ImportBuffer& buffer);
/// The file must hold exactly the records its header announces.
int readSem(std::string_view bytes, ImportBuffer& buffer);

/// @brief After reading: an unhealthy satellite gets a negated index, a healthy one
/// is used, and the square root of A read from the file becomes A.
void finishRecords(ImportBuffer& buffer);

/// @brief A week number read from a 10-bit field placed in the 1024-week window that
/// ends one week after `currentWeek`; a full week number passes unchanged.
std::int32_t placeTenBitWeek(long long week, long long currentWeek);

/// @brief Whether the bytes are one unbroken chain of valid SSF records, to the end.
bool isSsfChain(std::string_view bytes);

/// Layout facts of the binary formats.
inline constexpr std::size_t kMorvelFileSize = 2240;
inline constexpr std::size_t kMorvelRecordSize = 70;
inline constexpr std::size_t kKorvexHeaderSize = 4;
inline constexpr std::size_t kKorvexBlockSize = 10752;
inline constexpr std::size_t kKorvexFirstRecord = 48;
inline constexpr std::size_t kKorvexRecordSize = 336;
inline constexpr int kBinarySatellites = 32;

} // namespace sitavo::detail
