#pragma once
// What every report script writer shares: the file a script goes to, the
// messages about files that cannot be written, and the texts of angles with
// the script's degree sign.
#include <functional>
#include <string>

namespace sitavo {

class Reporter;

inline constexpr const char* kCannotCreate = "Le fichier de rapport ne peut pas être créé :";
inline constexpr const char* kNotWrittenWhole = "Le fichier de rapport n'a pas pu être écrit entièrement :";

/// @brief The file a script at `path` is written to: `path` itself, or, while
/// a legacy double-byte code page is active, a numbered file beside it
/// ("Dops0.mp", "Dops1.mp", ...) that a short script at `path` sources with
/// the interpreter's system encoding set to UTF-8. Empty when that short
/// script cannot be written (a message box then names the file and the reason).
/// A script written apart and moved into `shownFolder` later names the numbered
/// file there.
std::string scriptTarget(const std::string& path, const std::string& productName,
                         const std::string& shownFolder = {});

/// @brief Writes a report script to `path` (through scriptTarget): the header,
/// the page frame with the legal notice, the title "<product>: <title>", what
/// `body` writes and the footer, with the reporter current while it is
/// written. 1 when the script was written; 0 when it could not be (a message
/// box then names the file and the reason). `shownFolder`: the folder the script
/// is moved into later, that its header and indirection name (empty: its own).
int writeScript(const std::string& path, const std::string& productName, const std::string& legalNotice,
                const char* title, const std::function<void(Reporter&)>& body,
                const std::string& shownFolder = {});

/// @brief A message box naming a report file that cannot be written and why.
void reportFileProblem(const std::string& productName, const char* what, const std::string& file,
                       const std::string& why);

/// @brief The degree sign in the script's own encoding (UTF-8).
const char* scriptDegreeSign();

/// @brief "N 48° 51.396'": the hemisphere letter, then degrees and decimal minutes of |angle|.
std::string hemisphereAngle(double angleDeg, const char* positive, const char* negative);

} // namespace sitavo
