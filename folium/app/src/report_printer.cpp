/*
 * Prints a report document through a hidden QWebEngineView. printingCopy makes the second document
 * whose script ran with the printing option. ReportPrinter then loads that document's file of all
 * pages into a SheetBrowser sized to the sheet's printable area, where a script zooms down every
 * page taller than the sheet. The browser then prints to PDF bytes, which are written atomically,
 * or to a QPrinter. Each asynchronous browser step is made synchronous by waitFor, which runs a
 * local event loop until a callback sets a flag or two minutes pass.
 */
#include "report_printer.h"

#include "report_document.h"
#include "viewer_texts.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <QEventLoop>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>


namespace folium {
namespace {

/// Longest wait for the browser to lay out or print [ms].
constexpr int kBrowserTimeoutMs = 120000;
/// CSS pixels per inch.
constexpr double kCssDpi = 96.0;
/// Share of the sheet's height a page may fill before it is scaled down.
constexpr double kSheetFill = 0.97;

/// Runs the event loop until `done` is set or the time is up; false on timeout.
bool waitFor(const bool& done)
{
    // Runs a nested event loop, so other events, including user input, are handled during the
    // wait. The flag is polled every 10 ms and the single-shot timer ends the wait after
    // kBrowserTimeoutMs.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(kBrowserTimeoutMs);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done) loop.quit();
    });
    tick.start(10);
    // A flag that is already set skips the loop entirely.
    if (!done) loop.exec();
    return done;
}

/// A hidden browser that holds the printed report, laid out like the paper.
class SheetBrowser {
public:
    explicit SheetBrowser(const QPageLayout& layout)
    {
        // Sizes the view to the printable area in CSS pixels. The default A4 layout with 10 mm
        // margins gives 190 × 277 mm, or about 718 × 1047 px, so sheetHeightPx_ is about 1015.5.
        const QRectF paint = layout.paintRect(QPageLayout::Inch);
        view_.resize(static_cast<int>(paint.width() * kCssDpi), static_cast<int>(paint.height() * kCssDpi));
        sheetHeightPx_ = paint.height() * kCssDpi * kSheetFill;
        // Lets the view render and lay out without ever appearing on screen.
        view_.setAttribute(Qt::WA_DontShowOnScreen);
    }

    /// Loads the file and scales every page that is taller than a sheet.
    bool load(const QString& file, std::string* why)
    {
        bool finished = false, ok = false;
        QObject::connect(&view_, &QWebEngineView::loadFinished, &view_, [&](bool success) {
            ok = success;
            finished = true;
        });
        view_.load(QUrl::fromLocalFile(file));
        if (!waitFor(finished) || !ok) {
            if (why != nullptr) *why = "the browser cannot load " + file.toStdString();
            return false;
        }
        bool fitted = false;
        // Every div.fo-page taller than the limit gets a zoom of limit/height: with a limit of
        // 1015.5, a 2031 px page gets zoom 0.5000. The count the script returns is ignored; only
        // its completion matters.
        const QString fit = QStringLiteral(
                                "(function(limit){var n=0;document.querySelectorAll('div.fo-page').forEach("
                                "function(p){var h=p.getBoundingClientRect().height;"
                                "if(h>limit){p.style.zoom=(limit/h).toFixed(4);n++;}});return n;})(%1)")
                                .arg(sheetHeightPx_, 0, 'f', 1);
        view_.page()->runJavaScript(fit, [&](const QVariant&) { fitted = true; });
        if (!waitFor(fitted)) {
            if (why != nullptr) *why = "the browser does not answer";
            return false;
        }
        return true;
    }

    QWebEngineView& view() { return view_; }

private:
    QWebEngineView view_;
    double sheetHeightPx_ = 0;
};

} // namespace

QPageLayout ReportPrinter::defaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

std::unique_ptr<CMPDoc> printingCopy(CMPDoc& doc, std::string* why)
{
    // The copy uses the same host and needs its report libraries loaded by create() before
    // anything else.
    auto copy = std::make_unique<CMPDoc>(doc.host());
    if (!copy->create()) {
        if (why != nullptr) *why = "the report libraries cannot be loaded";
        return nullptr;
    }
    copy->copySettingsOf(doc);
    copy->setPrinting();
    // Every option listed here is -1, the value ViewerSettings uses as kKeepDefault.
    const int keep[kReportOptionCount] = {-1, -1, -1, -1, -1};
    // Only a failed open shows the error box; a failed create() reports only through `why`.
    if (copy->open(doc.scriptPath(), keep) != CMPDoc::Outcome::Shown) {
        platform::messageBox(txt::kPrintFailed, txt::kPrintFailedCaption, platform::Buttons::Ok,
                             platform::Icon::Error);
        if (why != nullptr) *why = std::string(txt::kPrintFailed) + " " + doc.scriptPath();
        return nullptr;
    }
    return copy;
}

bool ReportPrinter::printToPdf(const QString& path, const QPageLayout& layout, std::string* why)
{
    SheetBrowser browser(layout);
    if (!browser.load(QString::fromStdString(doc_.allPagesFile()), why)) return false;

    bool printed = false;
    QByteArray pdf;
    browser.view().printToPdf(
        [&](const QByteArray& bytes) {
            pdf = bytes;
            printed = true;
        },
        layout);
    // Empty PDF bytes count as failure as well as a timeout.
    if (!waitFor(printed) || pdf.isEmpty()) {
        if (why != nullptr) *why = "the browser made no PDF";
        return false;
    }
    return platform::writeFileAtomically(path.toStdString(), std::string_view(pdf.constData(), pdf.size()), why);
}

bool ReportPrinter::printToPrinter(QPrinter& printer, std::string* why)
{
    SheetBrowser browser(printer.pageLayout());
    if (!browser.load(QString::fromStdString(doc_.allPagesFile()), why)) return false;

    bool finished = false, ok = false;
    // print() reports its end only through printFinished, so the handler must be connected before
    // the call.
    QObject::connect(&browser.view(), &QWebEngineView::printFinished, &browser.view(), [&](bool success) {
        ok = success;
        finished = true;
    });
    browser.view().print(&printer);
    if (!waitFor(finished) || !ok) {
        if (why != nullptr) *why = "the printer did not take the pages";
        return false;
    }
    return true;
}

} // namespace folium
