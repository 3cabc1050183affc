/*
 * Parses the viewer's command line and runs the viewer's two ways of starting. The windowed start
 * first tries to hand the file to a viewer that already runs for the user. Only when that fails
 * does it load the settings, make the main window and listen for later starts. The windowless
 * start prints one report to a PDF file and returns its own exit status. InitInstance and
 * ExitInstance bracket the windowed run. The report host made in the constructor serves both the
 * main window and the print document.
 */
#include "multi_page_app.h"

#include "main_frame.h"
#include "report_document.h"
#include "report_printer.h"
#include "single_instance.h"

#include "folium/report_host.h"

#include <QFileInfo>
#include <QString>

#include <clocale>
#include <cstdio>

namespace folium {

// Arguments are read left to right; the first error stops the reading and returns what was read so
// far with `error` set. For example, {"-dev", "a.mp", "b.mp"} gives developer true, file "a.mp"
// and an error naming both scripts. A lone "-" counts as a file name, since an option needs more
// than one character.
ViewerCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    ViewerCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "-dev" || a == "--dev") {
            line.developer = true;
        } else if (a == "--help" || a == "-h") {
            line.help = true;
        } else if (a == "--print-pdf") {
            // The next argument is taken as the PDF file even when it starts with '-'; an absent
            // or empty one is an error.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                line.error = "--print-pdf: the PDF file to write is missing";
                return line;
            }
            // The pre-increment consumes the value, so the loop does not read it again as the
            // script.
            line.printPdf = arguments[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            line.error = "unknown option " + a;
            return line;
        } else if (line.file.empty()) {
            line.file = a;
        } else {
            line.error = "one report script at a time (" + line.file + ", " + a + ")";
            return line;
        }
    }
    // This check waits until after the loop because the script may stand before or after
    // --print-pdf.
    if (!line.printPdf.empty() && line.file.empty()) line.error = "--print-pdf: the report script to print is missing";
    return line;
}

std::string usageText()
{
    return "usage: folium [-dev] [SCRIPT.mp]\n"
           "       folium --print-pdf OUT.pdf SCRIPT.mp\n"
           "\n"
           "The report viewer: runs a report script (*.m, *.mp) and shows its pages.\n"
           "A viewer that runs already for this user receives the script and shows it.\n"
           "\n"
           "  -dev                 developer mode: the script text, the report data and\n"
           "                       the developer commands\n"
           "  --print-pdf OUT.pdf  prints the report to OUT.pdf (one sheet per page)\n"
           "                       without a window and ends; exit status 1 with the\n"
           "                       message when the script fails\n";
}

CMultiPage::CMultiPage(ViewerCommandLine commandLine)
    : commandLine_(std::move(commandLine)),
      // One host per process, never destroyed: the plug-ins keep the root they
      // were loaded with, and their objects go away at exit before it would.
      host_(new ReportHost)
{
}

CMultiPage::~CMultiPage() = default;

bool CMultiPage::InitInstance()
{
    // Qt took the locale of the desktop; numbers that scripts and pages carry
    // keep the C notation whatever it is (dates still follow the user).
    std::setlocale(LC_NUMERIC, "C");
    // The path is made absolute before it is handed over, so a viewer in another process does not
    // resolve it against a different working folder.
    const QString file =
        commandLine_.file.empty() ? QString() : QFileInfo(QString::fromStdString(commandLine_.file)).absoluteFilePath();
    // One viewer per user: the one that runs shows the file.
    if (SingleInstance::handOver(file)) {
        // No window was made; the caller ends this start, and ExitInstance returns this status.
        exitCode_ = 0;
        return false;
    }
    // The settings are loaded before the frame is made, because the frame keeps a reference to
    // them.
    settings_.load();
    frame_ = std::make_unique<CMainFrame>(*host_, settings_, commandLine_.developer);
    frame_->show();
    // Listening starts only after the frame exists, because the slot below uses frame_.
    instance_ = std::make_unique<SingleInstance>();
    std::string why;
    if (!instance_->listen(&why)) {
        // The viewer still works; later starts open viewers of their own.
        std::fprintf(stderr, "folium: %s\n", why.c_str());
        instance_.reset();
    } else {
        // frame_ is the connection's context, so the slot is dropped when the frame goes; an empty
        // path only brings the window forward.
        QObject::connect(instance_.get(), &SingleInstance::fileReceived, frame_.get(), [this](const QString& path) {
            if (!path.isEmpty()) frame_->openDocument(path);
            frame_->showNormal();
            frame_->raise();
            frame_->activateWindow();
        });
    }
    if (!file.isEmpty()) frame_->openDocument(file);
    return true;
}

int CMultiPage::PrintToPdf()
{
    std::setlocale(LC_NUMERIC, "C");
    settings_.load();
    const std::string script = QFileInfo(QString::fromStdString(commandLine_.file)).absoluteFilePath().toStdString();
    CMPDoc doc(*host_);
    // create has already written its reason to the message output.
    if (!doc.create()) return 1;
    // Printing is asked for before the script runs, so the pages are written for printing.
    doc.setPrinting();
    // Only Shown counts: a ShownError run, which has only the pages made before the error, also
    // ends with status 1.
    if (doc.open(script, settings_.reportOptions) != CMPDoc::Outcome::Shown) {
        std::fprintf(stderr, "folium: %s: the report script failed, nothing was printed\n", script.c_str());
        return 1;
    }
    std::string why;
    if (!ReportPrinter(doc).printToPdf(QString::fromStdString(commandLine_.printPdf), ReportPrinter::defaultLayout(),
                                       &why)) {
        std::fprintf(stderr, "folium: %s: %s\n", commandLine_.printPdf.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: %d pages\n", commandLine_.printPdf.c_str(), doc.pageCount());
    return 0;
}

int CMultiPage::ExitInstance()
{
    // The listener is released before the frame, so no later start reaches a frame that is being
    // destroyed.
    instance_.reset();
    frame_.reset();
    return exitCode_;
}

} // namespace folium
