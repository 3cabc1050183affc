#include "program_texts.h"

#include "kernova/degree.h"
#include "kernova/len_unit.h"
#include "kernova/library_text.h"

namespace sitavo::app {
namespace {

struct ProgramText {
    int id;
    const char* text;
};

constexpr ProgramText kTexts[] = {
    {kernova::text_id::kInvalidTime, "L'heure saisie n'est pas valide."},
    {kernova::text_id::kInvalidDate, "La date saisie n'est pas valide."},
    {kernova::text_id::kLatitude, "Lat"},
    {kernova::text_id::kLongitude, "Lon"},
    {kernova::text_id::kLinearFirst + 0, "X"},
    {kernova::text_id::kLinearFirst + 1, "Y"},
    {kernova::text_id::kLinearFirst + 2, "Z"},
    {kernova::text_id::kLinearFirst + 3, "Alt"},
    {kernova::text_id::kLinearFirst + 4, "Dist"},
    {kernova::text_id::kPositionRefused,
     "Position non valide.\n\nEntrez les degrés, les minutes et les secondes séparés par des blancs, puis la "
     "lettre de l'hémisphère (%c, %c, %c ou %c), par exemple : 45%s 30' 15.5'' N"},
    {kernova::text_id::kNumberRefused, "Entrez un nombre."},
};

kernova::TextLookup g_libraryAngles = nullptr;
kernova::TextLookup g_libraryUnits = nullptr;

const char* angleText(int id)
{
    if (const char* t = programText(id)) return t;
    return g_libraryAngles != nullptr ? g_libraryAngles(id) : kernova::libraryText(id);
}

const char* unitText(int id)
{
    if (const char* t = programText(id)) return t;
    return g_libraryUnits != nullptr ? g_libraryUnits(id) : kernova::libraryText(id);
}

} // namespace

const char* programText(int id)
{
    for (const ProgramText& t : kTexts)
        if (t.id == id) return t.text;
    return nullptr;
}

void installProgramTexts()
{
    if (tDegree::GetStr != &angleText) {
        g_libraryAngles = tDegree::GetStr;
        tDegree::GetStr = &angleText;
    }
    if (tLenUnit::GetStr != &unitText) {
        g_libraryUnits = tLenUnit::GetStr;
        tLenUnit::GetStr = &unitText;
    }
}

} // namespace sitavo::app
