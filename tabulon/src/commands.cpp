// The report commands ("/..." ) and the utility commands of the report data.
#include "rep_data.h"

#include "interfaces/ixmsg.h"
#include "platform/c_numbers.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace tabulon {
namespace {

CRepData& data(TimCommandContext* context)
{
    // The context's data is taken to be the CRepData the commands were installed with.
    return *static_cast<CRepData*>(context->data);
}

INTERPRETER* interp(TimCommandContext* context)
{
    return context->interpreter;
}

RDItem item(RD::Code code, std::int16_t x = 0, std::int16_t y = 0)
{
    // Builds a report item from a code and two 16-bit values that default to 0; callers set text
    // or name where the item needs them.
    RDItem i;
    i.code = code;
    i.x = x;
    i.y = y;
    return i;
}

// Argument count check: argc counts the command name.
#define REQUIRE_ARGS(n)                                                                                      \
    do {                                                                                                     \
        if (argc - 1 < (n)) return wrongArgumentCount(context, argv[0], (n));                              \
    } while (0)

int ok(TimCommandContext* context)
{
    // Clears the result and returns 0, so every command ending here succeeds with an empty result.
    interp(context)->resetResult();
    return 0;
}

// ---- pages -------------------------------------------------------------

int cmdStart(TimCommandContext* context, int, const char*[])
{
    // Extra arguments are ignored here and in the other commands that take none.
    data(context).startReport();
    data(context).addItem(item(RD::Start));
    return ok(context);
}

int cmdPage(TimCommandContext* context, int, const char*[])
{
    data(context).newPage();
    // x is pageCount as read after newPage has run, narrowed to 16 bits.
    data(context).addItem(item(RD::Page, static_cast<std::int16_t>(data(context).pageCount())));
    return ok(context);
}

int cmdEnd(TimCommandContext* context, int, const char*[])
{
    data(context).addItem(item(RD::End));
    // End is appended before notifyComplete, so the notification happens with End already in the
    // item list.
    data(context).notifyComplete();
    return ok(context);
}

// ---- texts -------------------------------------------------------------

int addText(TimCommandContext* context, RD::Code code, std::int16_t x, const char* text)
{
    // Text passes through toExternal before it is stored, unlike addRaw; x tells variants apart,
    // e.g. /html and /htmlstyle both store Html items, with x 0 and 1.
    RDItem i = item(code, x);
    i.text = data(context).toExternal(text);
    data(context).addItem(std::move(i));
    return ok(context);
}

int cmdHtml(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    return addText(context, RD::Html, 0, argv[1]);
}

int cmdHtmlStyle(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    return addText(context, RD::Html, 1, argv[1]);
}

int cmdText(TimCommandContext* context, int argc, const char* argv[])
{
    std::string text;
    // All arguments are joined with single spaces and none are required, e.g. "/text a b" stores
    // "a b" and "/text" stores an empty text.
    for (int k = 1; k < argc; ++k) {
        if (k > 1) text += ' ';
        text += argv[k];
    }
    return addText(context, RD::Text, 0, text.c_str());
}

int cmdTextOut(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    return addText(context, RD::TextOut, 0, argv[1]);
}

// Stores the text as given, without toExternal, with both values 0.
int addRaw(TimCommandContext* context, RD::Code code, const char* text)
{
    RDItem i = item(code);
    i.text = text;
    data(context).addItem(std::move(i));
    return ok(context);
}

int cmdAnno(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    return addRaw(context, RD::Anno, argv[1]);
}

int cmdComment(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    return addRaw(context, RD::Comment, argv[1]);
}

int cmdRepTitle(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    // x comes from argv[1], y from the optional argv[3] or 0; argv[2] is the text.
    RDItem i = item(RD::RepTitle, toItemValue(argv[1]), argc > 3 ? toItemValue(argv[3]) : 0);
    i.text = data(context).toExternal(argv[2]);
    data(context).addItem(std::move(i));
    return ok(context);
}

int cmdHelp(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    RDItem i = item(RD::Help);
    // Name and text are both stored without conversion.
    i.name = argv[1];
    i.text = argv[2];
    data(context).addItem(std::move(i));
    return ok(context);
}

int cmdHomeLink(TimCommandContext* context, int, const char*[])
{
    data(context).addItem(item(RD::HomeLink));
    return ok(context);
}

// ---- figures and positions ---------------------------------------------

int figure(TimCommandContext* context, RD::Code code, const char* x1, const char* y1, const char* x2,
           const char* y2)
{
    // Each figure is emitted as two items: a MoveAbs to the first corner, then the figure item
    // holding the opposite corner.
    data(context).addItem(item(RD::MoveAbs, toItemValue(x1), toItemValue(y1)));
    data(context).addItem(item(code, toItemValue(x2), toItemValue(y2)));
    return ok(context);
}

int cmdBar(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(4);
    return figure(context, RD::Bar, argv[1], argv[2], argv[3], argv[4]);
}

int cmdRect(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(4);
    return figure(context, RD::Rect, argv[1], argv[2], argv[3], argv[4]);
}

int cmdEllipse(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(4);
    return figure(context, RD::Ellipse, argv[1], argv[2], argv[3], argv[4]);
}

int cmdRoundRect(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(5);
    data(context).addItem(item(RD::MoveAbs, toItemValue(argv[1]), toItemValue(argv[2])));
    RDItem i = item(RD::RoundRect, toItemValue(argv[3]), toItemValue(argv[4]));
    std::int16_t radius = toItemValue(argv[5]);
    // The item has no field for the radius, so its two bytes, in the machine's byte order, are
    // stored as the text.
    i.text = std::string(reinterpret_cast<const char*>(&radius), sizeof radius);
    data(context).addItem(std::move(i));
    return ok(context);
}

int cmdCircle(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(3);
    long x = std::strtol(argv[1], nullptr, 10);
    long y = std::strtol(argv[2], nullptr, 10);
    long r = std::strtol(argv[3], nullptr, 10);
    // The centre and radius become a bounding box for an ellipse, e.g. "/circle 100 50 10" gives
    // corners (90,40) and (110,60); strtol reads a non-numeric argument as 0.
    std::string x1 = std::to_string(x - r), y1 = std::to_string(y - r);
    std::string x2 = std::to_string(x + r), y2 = std::to_string(y + r);
    return figure(context, RD::Ellipse, x1.c_str(), y1.c_str(), x2.c_str(), y2.c_str());
}

int cmdBitmap(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(3);
    RDItem i = item(RD::Bitmap, toItemValue(argv[1]), toItemValue(argv[2]));
    // The third argument is stored as the text without conversion.
    i.text = argv[3];
    data(context).addItem(std::move(i));
    return ok(context);
}

int cmdBitmapStretch(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(5);
    // Same two-item form as the figures: a MoveAbs to the first corner, then the stretched bitmap
    // with the opposite corner.
    data(context).addItem(item(RD::MoveAbs, toItemValue(argv[1]), toItemValue(argv[2])));
    RDItem i = item(RD::BitmapStretch, toItemValue(argv[3]), toItemValue(argv[4]));
    i.text = argv[5];
    data(context).addItem(std::move(i));
    return ok(context);
}

int cmdMoveAbs(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    data(context).addItem(item(RD::MoveAbs, toItemValue(argv[1]), toItemValue(argv[2])));
    return ok(context);
}

int cmdMoveRel(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    data(context).addItem(item(RD::MoveRel, toItemValue(argv[1]), toItemValue(argv[2])));
    return ok(context);
}

int cmdMoveX(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    data(context).addItem(item(RD::MoveX, toItemValue(argv[1]), toItemValue(argv[2])));
    return ok(context);
}

// ---- drawing state -------------------------------------------------------

int colour(TimCommandContext* context, RD::Code code, int argc, const char* argv[])
{
    REQUIRE_ARGS(3);
    // Red and green are packed into one decimal string as red + 256 * green, e.g. 10 20 30 gives x
    // 5130 and y 30; forming a string lets it pass through toItemValue like every other value.
    long red = std::strtol(argv[1], nullptr, 10);
    long green = std::strtol(argv[2], nullptr, 10);
    std::string x = std::to_string(red + 256 * green);
    data(context).addItem(item(code, toItemValue(x.c_str()), toItemValue(argv[3])));
    return ok(context);
}

int cmdBrush(TimCommandContext* context, int argc, const char* argv[])
{
    return colour(context, RD::BrushColor, argc, argv);
}

int cmdPen(TimCommandContext* context, int argc, const char* argv[])
{
    return colour(context, RD::PenColor, argc, argv);
}

int single(TimCommandContext* context, RD::Code code, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    // The first argument becomes x; y stays 0 and further arguments are ignored.
    data(context).addItem(item(code, toItemValue(argv[1])));
    return ok(context);
}

int cmdWidth(TimCommandContext* context, int argc, const char* argv[])
{
    return single(context, RD::PenWidth, argc, argv);
}

int cmdLeft(TimCommandContext* context, int argc, const char* argv[])
{
    return single(context, RD::LeftMargin, argc, argv);
}

int cmdRight(TimCommandContext* context, int argc, const char* argv[])
{
    return single(context, RD::RightMargin, argc, argv);
}

int cmdTextAdjust(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    static const char* const kModes[] = {"left", "right", "center", "block"};
    // The mode number is the position in kModes (left 0 to block 3); matching is exact and
    // case-sensitive, and an unknown word fails through the result text, not the error callback.
    for (int mode = 0; mode < 4; ++mode) {
        if (std::strcmp(argv[1], kModes[mode]) == 0) {
            data(context).addItem(item(RD::TextAdjust, static_cast<std::int16_t>(mode)));
            return ok(context);
        }
    }
    return fail(context, std::string("Unknown argument: ") + argv[1]);
}

int cmdFont(TimCommandContext* context, int argc, const char* argv[])
{
    // Options come as name/value pairs applied over ReportFont's defaults; a repeated option
    // overwrites the earlier value, and an unknown option or a name without a value ends the
    // command before any item is added.
    ReportFont font;
    for (int k = 1; k < argc; k += 2) {
        const char* option = argv[k];
        static const char* const kOptions[] = {"-face", "-size", "-precis", "-orient", "-esc", "-italic",
                                               "-underline", "-strike", "-pitch", "-weight", "-width"};
        bool known = false;
        for (const char* o : kOptions) known = known || std::strcmp(option, o) == 0;
        if (!known) return fail(context, std::string("Wrong argument in command /font: ") + option);
        // The count reported is the position of the missing value, e.g. "/font -size 12 -face"
        // asks for 4.
        if (k + 1 >= argc) return wrongArgumentCount(context, argv[0], k + 1);
        const char* value = argv[k + 1];
        // Every value except -face is read as an integer, with non-numeric text giving 0.
        int n = static_cast<int>(std::strtol(value, nullptr, 10));
        if (std::strcmp(option, "-face") == 0) {
            // The face name is cut to fit faceName, and the last byte is always set to the
            // terminator.
            std::strncpy(font.faceName, value, sizeof font.faceName - 1);
            font.faceName[sizeof font.faceName - 1] = '\0';
        } else if (std::strcmp(option, "-size") == 0) {
            font.height = n;
        } else if (std::strcmp(option, "-precis") == 0) {
            font.outPrecision = static_cast<std::uint8_t>(n);
        } else if (std::strcmp(option, "-orient") == 0) {
            font.orientation = n;
        } else if (std::strcmp(option, "-esc") == 0) {
            font.escapement = n;
        } else if (std::strcmp(option, "-italic") == 0) {
            font.italic = static_cast<std::uint8_t>(n);
        } else if (std::strcmp(option, "-underline") == 0) {
            font.underline = static_cast<std::uint8_t>(n);
        } else if (std::strcmp(option, "-strike") == 0) {
            font.strikeOut = static_cast<std::uint8_t>(n);
        } else if (std::strcmp(option, "-pitch") == 0) {
            font.pitchAndFamily = static_cast<std::uint8_t>(n);
        } else if (std::strcmp(option, "-weight") == 0) {
            font.weight = n;
        } else {
            // Only "-width" reaches this branch, as every other listed option has a branch above.
            font.width = n;
        }
    }
    RDItem i = item(RD::Font);
    // The whole ReportFont structure is stored as raw bytes in the text.
    i.text = std::string(reinterpret_cast<const char*>(&font), sizeof font);
    data(context).addItem(std::move(i));
    return ok(context);
}

// ---- sections and variables ----------------------------------------------

int cmdSection(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    // The value is 0 only when a third argument is exactly "0"; a missing one or anything else,
    // e.g. "00", gives 1.
    double value = argc > 3 && std::strcmp(argv[3], "0") == 0 ? 0.0 : 1.0;
    data(context).declare(CSection::kSection, data(context).toExternal(argv[1]),
                          data(context).toExternal(argv[2]), value);
    return ok(context);
}

int cmdVariable(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(3);
    // The third argument is read with platform::strtodC.
    data(context).declare(CSection::kVariable, data(context).toExternal(argv[1]),
                          data(context).toExternal(argv[2]), platform::strtodC(argv[3], nullptr));
    return ok(context);
}

// ---- accepted without effect ---------------------------------------------

int cmdZero(TimCommandContext* context, int, const char*[])
{
    // /textwidth and /textheight answer "0" without measuring anything.
    interp(context)->setResultRaw("0");
    return 0;
}

int cmdNothing(TimCommandContext* context, int, const char*[])
{
    // Accepted and ignored: the result is empty and the code 0.
    return ok(context);
}

// ---- utility commands ------------------------------------------------------

int cmdPrint(TimCommandContext* context, int argc, const char* argv[])
{
    auto* msg = static_cast<IXMsg*>(data(context).hostInterface(IXMsg::kInterfaceId));
    // Without the host's message interface the command fails with code 1 and an empty result.
    if (msg == nullptr) {
        interp(context)->resetResult();
        return 1;
    }
    std::string text;
    // Each argument is followed by a space, so "print a b" writes "a b " with a trailing space.
    for (int k = 1; k < argc; ++k) {
        text += argv[k];
        text += ' ';
    }
    msg->message("%s", data(context).toExternal(text.c_str()).c_str());
    // The interface obtained above is released once the message is written.
    msg->Release();
    return ok(context);
}

int cmdConcats(TimCommandContext* context, int argc, const char* argv[])
{
    std::string text;
    // Arguments are joined with no separator; with none the result is empty.
    for (int k = 1; k < argc; ++k) text += argv[k];
    interp(context)->setResultRaw(text.c_str());
    return 0;
}

int cmdLoadApp(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    IXUnknown* host = data(context).host();
    auto* manager = host != nullptr ? static_cast<IXInterMan*>(host->GetInterface(IXInterMan::kInterfaceId)) : nullptr;
    // -2 is the result when there is no host or no interface manager; otherwise the result is
    // LoadApplication's return value, with the id taken from an optional second argument, 0 by
    // default.
    int result = -2;
    if (manager != nullptr) {
        int id = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 0;
        result = manager->LoadApplication(argv[1], id);
        manager->Release();
    }
    // The command always completes with code 0, so a script learns of failure only from the
    // integer result.
    interp(context)->setResultInt(result);
    return 0;
}

struct CommandEntry {
    const char* name;
    TimCommandProc procedure;
};

// Installed apart from the report commands, through installUtilityCommands.
const CommandEntry kUtilityCommands[] = {
    {"print", &cmdPrint},
    {"concats", &cmdConcats},
    {"loadapp", &cmdLoadApp},
};

// "/move" and "/moveabs" share one procedure, and "registerdll", which has no slash, is installed
// with the report commands.
const CommandEntry kReportCommands[] = {
    {"/start", &cmdStart},
    {"/page", &cmdPage},
    {"/end", &cmdEnd},
    {"/html", &cmdHtml},
    {"/htmlstyle", &cmdHtmlStyle},
    {"/bar", &cmdBar},
    {"/bitmap", &cmdBitmap},
    {"/bitmapstretch", &cmdBitmapStretch},
    {"/circle", &cmdCircle},
    {"/ellipse", &cmdEllipse},
    {"/move", &cmdMoveAbs},
    {"/moveabs", &cmdMoveAbs},
    {"/moverel", &cmdMoveRel},
    {"/movex", &cmdMoveX},
    {"/rect", &cmdRect},
    {"/roundrect", &cmdRoundRect},
    {"/text", &cmdText},
    {"/textout", &cmdTextOut},
    {"/brush", &cmdBrush},
    {"/pen", &cmdPen},
    {"/width", &cmdWidth},
    {"/left", &cmdLeft},
    {"/right", &cmdRight},
    {"/textadjust", &cmdTextAdjust},
    {"/font", &cmdFont},
    {"/anno", &cmdAnno},
    {"/comment", &cmdComment},
    {"/section", &cmdSection},
    {"/variable", &cmdVariable},
    {"/textwidth", &cmdZero},
    {"/textheight", &cmdZero},
    {"/push", &cmdNothing},
    {"/pop", &cmdNothing},
    {"/textmode", &cmdNothing},
    {"/line", &cmdNothing},
    {"registerdll", &cmdNothing},
    {"/reptitle", &cmdRepTitle},
    {"/help", &cmdHelp},
    {"/homelink", &cmdHomeLink},
};

} // namespace

int wrongArgumentCount(TimCommandContext* context, const char* command, int required)
{
    // The error goes through reportError with kTimWrongArgumentCount, and its return value becomes
    // the command's completion code.
    return context->interpreter->reportError(kTimWrongArgumentCount, "[%s] wrong number of parameters, required: %d",
                                             command, required);
}

int fail(TimCommandContext* context, const std::string& text)
{
    // Sets the result text and returns 1 without going through the error callback.
    context->interpreter->setResultText(text.c_str());
    return 1;
}

void installUtilityCommands(INTERPRETER* interp, TimCommandContext* context)
{
    for (const CommandEntry& c : kUtilityCommands) interp->createCommand(c.name, c.procedure, context);
}

void installReportCommands(INTERPRETER* interp, TimCommandContext* context)
{
    for (const CommandEntry& c : kReportCommands) interp->createCommand(c.name, c.procedure, context);
}

void removeReportCommands(INTERPRETER* interp)
{
    // Both tables are removed, so one call undoes installUtilityCommands as well as
    // installReportCommands.
    for (const CommandEntry& c : kUtilityCommands) interp->deleteCommand(c.name);
    for (const CommandEntry& c : kReportCommands) interp->deleteCommand(c.name);
}

} // namespace tabulon
