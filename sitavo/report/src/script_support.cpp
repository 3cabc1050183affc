/*
 * Writes report scripts and the files that go with them. writeScript asks scriptTarget where to
 * write. That is the given path, or, while CMBCS reports a multibyte code page, a numbered file
 * beside it plus a short script at the path that sets the interpreter's encoding to UTF-8 and
 * sources that file. It then opens a Reporter on the target, keeps currentReporter pointing at it
 * while the frame, title and body are written, and finishes it. Every failure shows a message box
 * through reportFileProblem and gives 0.
 */
#include "script_support.h"

#include "sitavo/report/reporter.h"

#include "kernova/degree.h"
#include "kernova/mbcs.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/message_box.h"

#include <cmath>
#include <cstdio>

namespace sitavo {
namespace {

// The Windows code page number for UTF-8, used to ask the library for the UTF-8 degree sign.
constexpr int kUtf8CodePage = 65001;

/// A text of the foundation library with its degree sign turned into the script's.
std::string withScriptDegreeSign(std::string text)
{
    // An empty sign would match at every position, so nothing is replaced then. The search resumes
    // after each inserted sign, so a replacement is never scanned again.
    const std::string local = CMBCS::sGetDegSign();
    const std::string wanted = scriptDegreeSign();
    if (local.empty() || local == wanted) return text;
    for (size_t at = text.find(local); at != std::string::npos; at = text.find(local, at + wanted.size()))
        text.replace(at, local.size(), wanted);
    return text;
}

/// The name of the numbered script: the number just before the extension of
/// the file name ("Dops.mp" -> "Dops3.mp"), or after a name without one.
std::string numberedName(const std::string& path, int number)
{
    // Only '/' separates folders here, so a dot before the last slash belongs to a folder:
    // "a.d/Dops" with 2 gives "a.d/Dops2".
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + std::to_string(number);
    return path.substr(0, dot) + std::to_string(number) + path.substr(dot);
}

/// The process-wide number of the next numbered script.
int nextScriptNumber()
{
    // Starts at 0 and is never reset, so successive numbered scripts of one run get consecutive,
    // distinct names.
    static int counter = 0;
    return counter++;
}

/// Writes the indirection script at `path` that sources `numbered`; false with the reason.
bool writeIndirection(const std::string& path, const std::string& numbered, std::string& why)
{
    std::string text = "#\n"
                       "# Please note: The intended script is now evaluated\n"
                       "#              with help of the following indirection.\n"
                       "#\n"
                       "encoding system \"utf-8\"\n";
    // Backslashes become forward slashes before escaping; otherwise Reporter::escape would double
    // each of them.
    std::string sourced = numbered;
    for (char& c : sourced)
        if (c == '\\') c = '/';
    text += "source \"" + Reporter::escape(sourced) + "\"\n";
    if (platform::writeFileAtomically(path, text, &why)) return true;
    // Drops a leading "<path>: " from the reason, because the message box already shows the file
    // on a line of its own.
    const std::string named = path + ": ";
    if (why.compare(0, named.size(), named) == 0) why.erase(0, named.size());
    return false;
}

/// `path` as it is read later: in `shownFolder` when one is given.
std::string shownPath(const std::string& path, const std::string& shownFolder)
{
    if (shownFolder.empty()) return path;
    const size_t slash = path.rfind('/');
    return platform::withSlash(shownFolder) + (slash == std::string::npos ? path : path.substr(slash + 1));
}

} // namespace

const char* scriptDegreeSign()
{
    // Under a multibyte code page the library's own sign is not the UTF-8 one, so the sign of code
    // page 65001 is taken instead.
    return CMBCS::sIsMBCSInUse() != 0 ? CMBCS::degreeSignOfCodePage(kUtf8CodePage) : CMBCS::sGetDegSign();
}

std::string hemisphereAngle(double angleDeg, const char* positive, const char* negative)
{
    // Only a negative angle takes the negative letter; -0.0 and NaN take the positive one. The
    // magnitude gets three decimals of minutes: with "N", 45.764 gives "N 45° 45.840'".
    const char* letter = angleDeg < 0 ? negative : positive;
    const tDegree angle(std::fabs(angleDeg), tDegree::DEGREE);
    return std::string(letter) + " " + withScriptDegreeSign(angle.OutDM(tDegree::DEGREE, 3, DOF_DEGREE_SIGN));
}

void reportFileProblem(const std::string& productName, const char* what, const std::string& file, const std::string& why)
{
    platform::messageBox(std::string(what) + "\n" + file + "\n\n" + why, productName, platform::Buttons::Ok,
                         platform::Icon::Error);
}

std::string scriptTarget(const std::string& path, const std::string& productName, const std::string& shownFolder)
{
    if (CMBCS::sIsMBCSInUse() == 0) return path;
    // The number is taken before the indirection is written, so a failed attempt still uses one
    // up.
    const std::string numbered = numberedName(path, nextScriptNumber());
    std::string why;
    // The indirection names the numbered file where it will be read later, while the reporter
    // writes it at its real path.
    if (!writeIndirection(path, shownPath(numbered, shownFolder), why)) {
        reportFileProblem(productName, kCannotCreate, path, why);
        return {};
    }
    return numbered;
}

int writeScript(const std::string& path, const std::string& productName, const std::string& legalNotice,
                const char* title, const std::function<void(Reporter&)>& body, const std::string& shownFolder)
{
    const std::string target = scriptTarget(path, productName, shownFolder);
    if (target.empty()) return 0;
    const std::string shown = shownPath(target, shownFolder);
    Reporter reporter(target.c_str(), productName.c_str(), false, shown.c_str());
    if (!reporter.isOpen()) {
        reportFileProblem(productName, kCannotCreate, target, reporter.openError());
        return 0;
    }
    // The reporter of this report while it is written (also when writing throws).
    struct Current {
        explicit Current(Reporter& r) { currentReporter = &r; }
        ~Current() { currentReporter = nullptr; }
    } current(reporter);
    reporter.pageframe("%s / %s", productName.c_str(), legalNotice.c_str());
    reporter.title("%s: %s", productName.c_str(), title);
    body(reporter);
    std::string why;
    // finish catches write errors that only surface when the file is completed, such as a full
    // device.
    if (!reporter.finish(&why)) {
        reportFileProblem(productName, kNotWrittenWhole, target, why);
        return 0;
    }
    return 1;
}

} // namespace sitavo
