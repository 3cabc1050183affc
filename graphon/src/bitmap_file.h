#pragma once
// Reading a Windows bitmap file for the plot's background picture: the
// file header and the size of the information header are checked before the
// picture is decoded.
#include <string>
#include <vector>

namespace graphon {

/// Size of the bitmap file header [bytes].
inline constexpr std::size_t kBitmapFileHeaderSize = 14;
/// Largest piece read at once after the file header [bytes].
inline constexpr std::size_t kBitmapReadPiece = 32768;
/// Largest bitmap file accepted [bytes] (a picture far beyond any screen).
inline constexpr std::size_t kBitmapMaxFileSize = 256u * 1024u * 1024u;

/// @brief Reads and checks a bitmap file: the 14-byte file header must be
/// there whole and begin with "BM"; the information header size that follows
/// must be 12 or at least 16. The whole file's bytes, or an empty vector with
/// the reason in `reason`.
std::vector<unsigned char> readBitmapFile(const std::string& path, std::string* reason = nullptr);

/// @brief The same checks on bytes in memory; an empty text when they pass.
std::string checkBitmapBytes(const std::vector<unsigned char>& bytes);

} // namespace graphon
