#pragma once
// The foundation library's texts that its own string table leaves to the
// program (the time and date messages, the position entry's labels and its
// refusal messages), in the main program's French. Installed at start in
// front of the library's lookups of angle and unit texts.
namespace sitavo::app {

/// @brief Puts the program's texts in front of tDegree::GetStr and
/// tLenUnit::GetStr; the library's lookups answer every other id. Idempotent.
void installProgramTexts();

/// @brief The program's text of a library text id, or null when the library answers it.
const char* programText(int id);

} // namespace sitavo::app
