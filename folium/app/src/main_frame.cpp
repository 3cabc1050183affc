#include "main_frame.h"

#include "child_frame.h"
#include "file_dialogs.h"
#include "goto_page_dialog.h"
#include "html_export.h"
#include "html_view.h"
#include "output_window.h"
#include "report_document.h"
#include "report_options_sheet.h"
#include "report_printer.h"
#include "source_view.h"
#include "viewer_settings.h"
#include "viewer_texts.h"

#include "folium/report_host.h"
#include "interfaces/editor_window.h"
#include "interfaces/interpreter.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <memory>

namespace folium {
namespace {

/// Size of the main window at the first start [px].
constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 820;
/// How long status notes stay [ms].
constexpr int kNoteMs = 10000;

QString qs(const char* text) { return QString::fromUtf8(text); }

std::string filled(const char* format, const std::string& value)
{
    return QString::asprintf(format, value.c_str()).toStdString();
}

/// The wait cursor while alive.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

/// A command's resource text: "menu text[\tkey][\ntool tip]".
struct CommandText {
    QString menu;
    QString tip;
};

CommandText split(const char* resource)
{
    QString text = qs(resource);
    CommandText out;
    const int newline = text.indexOf('\n');
    out.menu = newline < 0 ? text : text.left(newline);
    out.tip = newline < 0 ? QString() : text.mid(newline + 1);
    const int tab = out.menu.indexOf('\t');
    if (tab >= 0) out.menu = out.menu.left(tab);
    return out;
}

} // namespace

CMainFrame::CMainFrame(ReportHost& host, ViewerSettings& settings, bool developer, QWidget* parent)
    : QMainWindow(parent),
      host_(host),
      settings_(settings),
      developer_(developer),
      mdi_(new QMdiArea),
      output_(new CMPOutput(this)),
      pageField_(new QLabel),
      address_(new QComboBox),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      sheet_(std::make_unique<SettingsSheetService>())
{
    setWindowTitle(qs(txt::kMainTitle));
    setObjectName(QStringLiteral("Folium"));
    mdi_->setDocumentMode(true);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setTabPosition(QTabWidget::South);
    setCentralWidget(mdi_);
    addDockWidget(Qt::BottomDockWidgetArea, output_);
    output_->hide();
    statusBar()->addPermanentWidget(pageField_);

    host_.setMessageOutput([this](int kind, int code, const std::string& text) { output_->append(kind, code, text); });
    // The report library shows a report's settings in the viewer's sheet.
    host_.manager().RegisterInterface(ReportSettingsSheet::kInterfaceId, sheet_.get());
    // Without a printer, printing writes a PDF file on A4 sheets.
    if (QPrinterInfo::availablePrinters().isEmpty()) printer_->setPageLayout(ReportPrinter::defaultLayout());

    createActions();
    createMenus();
    connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::onActivated);
    mdi_->setViewMode(settings_.tabView ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    applyPlacement();
    updateCommands();
    updateStatus();
}

CMainFrame::~CMainFrame()
{
    // The windows (and their documents) go before the output they write to.
    mdi_->closeAllSubWindows();
    for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    host_.setMessageOutput(&printToStandardError);
    host_.manager().RevokeInterface(IXTIM::kInterfaceId, nullptr);
    host_.manager().RevokeInterface(ReportSettingsSheet::kInterfaceId, sheet_.get());
}

void CMainFrame::createActions()
{
    struct Spec {
        Command command;
        const char* text;
        QKeySequence key;
        void (CMainFrame::*slot)();
        QStyle::StandardPixmap icon;
        bool checkable;
    };
    const Spec specs[] = {
        {Command::Open, txt::kOpen, QKeySequence(Qt::CTRL | Qt::Key_O), &CMainFrame::fileOpen,
         QStyle::SP_DialogOpenButton, false},
        {Command::Close, txt::kClose, QKeySequence(), &CMainFrame::fileClose, QStyle::SP_DialogCloseButton, false},
        {Command::SaveAs, txt::kSaveAs, QKeySequence(Qt::CTRL | Qt::Key_S), &CMainFrame::saveAs,
         QStyle::SP_DialogSaveButton, false},
        {Command::Reload, txt::kReload, QKeySequence(Qt::Key_F5), &CMainFrame::fileReload, QStyle::SP_BrowserReload,
         false},
        {Command::Print, txt::kPrint, QKeySequence(Qt::CTRL | Qt::Key_P), &CMainFrame::print,
         QStyle::SP_FileDialogContentsView, false},
        {Command::PrintSetup, txt::kPrintSetup, QKeySequence(), &CMainFrame::printSetup, QStyle::SP_FileDialogInfoView,
         false},
        {Command::ReportOptions, txt::kReportOptions, QKeySequence(), &CMainFrame::reportOptions,
         QStyle::SP_FileDialogDetailedView, false},
        {Command::HtmlSource, txt::kHtmlSource, QKeySequence(), &CMainFrame::htmlSource, QStyle::SP_FileIcon, false},
        {Command::MacroStudio, txt::kMacroStudio, QKeySequence(), &CMainFrame::macroStudio, QStyle::SP_ComputerIcon,
         false},
        {Command::GoToPage, txt::kGoToPage, QKeySequence(Qt::CTRL | Qt::Key_G), &CMainFrame::goToPage,
         QStyle::SP_ArrowForward, false},
        {Command::Contents, txt::kContents, QKeySequence(), &CMainFrame::toggleContents,
         QStyle::SP_FileDialogListView, true},
        {Command::Output, txt::kOutputWindow, QKeySequence(), &CMainFrame::toggleOutput,
         QStyle::SP_MessageBoxInformation, true},
        {Command::Tabs, txt::kTabs, QKeySequence(), &CMainFrame::toggleTabs, QStyle::SP_TitleBarNormalButton, true},
        {Command::Exit, txt::kExit, QKeySequence(QKeySequence::Quit), nullptr, QStyle::SP_DialogCloseButton, false},
    };
    for (const Spec& s : specs) {
        const CommandText text = split(s.text);
        auto* a = new QAction(text.menu, this);
        if (!text.tip.isEmpty()) a->setToolTip(text.tip);
        a->setStatusTip(text.menu);
        a->setShortcut(s.key);
        a->setIcon(style()->standardIcon(s.icon));
        a->setCheckable(s.checkable);
        if (s.slot != nullptr) connect(a, &QAction::triggered, this, s.slot);
        actions_[s.command] = a;
    }
    connect(actions_[Command::Exit], &QAction::triggered, this, &QWidget::close);
    connect(output_, &QDockWidget::visibilityChanged, this, [this] {
        actions_[Command::Output]->setChecked(output_->isVisible());
    });
    actions_[Command::Tabs]->setChecked(settings_.tabView);
}

QAction* CMainFrame::action(Command command) const
{
    auto it = actions_.find(command);
    return it != actions_.end() ? it->second : nullptr;
}

void CMainFrame::createMenus()
{
    auto add = [this](QMenu* menu, std::initializer_list<Command> commands) {
        for (Command c : commands) {
            if (QAction* a = action(c)) menu->addAction(a);
        }
    };
    QMenu* file = menuBar()->addMenu(qs(txt::kMenuFile));
    add(file, {Command::Open, Command::Close, Command::SaveAs, Command::Reload});
    file->addSeparator();
    add(file, {Command::Print, Command::PrintSetup});
    file->addSeparator();
    add(file, {Command::Exit});

    QMenu* view = menuBar()->addMenu(qs(txt::kMenuView));
    add(view, {Command::GoToPage, Command::Contents, Command::ReportOptions});
    view->addSeparator();
    add(view, {Command::Output, Command::Tabs});
    if (developer_) {
        view->addSeparator();
        add(view, {Command::HtmlSource, Command::MacroStudio});
    }

    QMenu* window = menuBar()->addMenu(qs(txt::kMenuWindow));
    window->addAction(qs(txt::kCascade), mdi_, &QMdiArea::cascadeSubWindows);
    window->addAction(qs(txt::kTile), mdi_, &QMdiArea::tileSubWindows);

    QMenu* help = menuBar()->addMenu(qs(txt::kMenuHelp));
    help->addAction(qs(txt::kAbout), this, [] {
        platform::messageBox(txt::kAboutText, txt::kMainTitle + 1, platform::Buttons::Ok, platform::Icon::Information);
    });

    QToolBar* bar = addToolBar(QStringLiteral("Folium"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (Command c : {Command::Open, Command::SaveAs, Command::Print, Command::Reload}) {
        if (QAction* a = action(c)) bar->addAction(a);
    }
    bar->addSeparator();
    for (Command c : {Command::GoToPage, Command::Contents, Command::ReportOptions, Command::Output}) {
        if (QAction* a = action(c)) bar->addAction(a);
    }
    bar->addSeparator();
    bar->addWidget(new QLabel(qs(txt::kAddress) + QStringLiteral(" ")));
    address_->setEditable(true);
    address_->setInsertPolicy(QComboBox::NoInsert);
    address_->setMinimumContentsLength(40);
    address_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const std::string& a : settings_.addresses) address_->addItem(QString::fromStdString(a));
    address_->setCurrentText(QString());
    connect(address_, &QComboBox::textActivated, this, &CMainFrame::showAddress);
    bar->addWidget(address_);
}

// ---------------------------------------------------------------------------
// Documents

CChildFrame* CMainFrame::activeChild() const
{
    // The current window stays current while a dialog or another program has the focus.
    QMdiSubWindow* w = mdi_->currentSubWindow();
    return w != nullptr ? qobject_cast<CChildFrame*>(w->widget()) : nullptr;
}

QList<CChildFrame*> CMainFrame::children() const
{
    QList<CChildFrame*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* c = qobject_cast<CChildFrame*>(w->widget())) out << c;
    return out;
}

CChildFrame* CMainFrame::frameShowing(const QString& path) const
{
    for (CChildFrame* c : children())
        if (QString::fromStdString(c->document().scriptPath()) == path) return c;
    return nullptr;
}

CChildFrame* CMainFrame::openDocument(const QString& path)
{
    const QString script = QFileInfo(path).absoluteFilePath();
    // The same script again (the main program writes each report to the same
    // file): its window runs it again, so that the new report is shown.
    if (CChildFrame* shown = frameShowing(script)) {
        mdi_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(shown->parentWidget()));
        const CMPDoc::Outcome outcome = shown->document().reload();
        if (outcome == CMPDoc::Outcome::Failed) {
            fileClose();
            return nullptr;
        }
        reportOutcome(*shown, static_cast<int>(outcome));
        return shown;
    }

    auto doc = std::make_unique<CMPDoc>(host_);
    if (!doc->create()) {
        output_->show();
        return nullptr;
    }
    const CMPDoc::Outcome outcome = doc->open(script.toStdString(), settings_.reportOptions);
    if (outcome == CMPDoc::Outcome::Failed) return nullptr;

    CMPDoc& d = *doc;
    auto* child = new CChildFrame(d, developer_);
    doc.release()->setParent(child);
    connect(child, &CChildFrame::pageChanged, this, [this, child] {
        if (child == activeChild()) updateStatus();
    });
    connect(&d, &CMPDoc::regenerated, child, &CChildFrame::refresh);
    QMdiSubWindow* window = mdi_->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(d.title());
    window->setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    window->show();
    mdi_->setActiveSubWindow(window);
    reportOutcome(*child, static_cast<int>(outcome));
    return child;
}

void CMainFrame::reportOutcome(CChildFrame& child, int outcome)
{
    child.refresh();
    if (static_cast<CMPDoc::Outcome>(outcome) == CMPDoc::Outcome::ShownError) {
        output_->show();
        output_->raise();
        statusBar()->showMessage(qs(txt::kScriptFailed), kNoteMs);
    }
    updateCommands();
    updateStatus();
}

void CMainFrame::onActivated(QMdiSubWindow*)
{
    // The active document hands its interpreter to the other modules.
    if (CChildFrame* c = activeChild())
        host_.manager().RegisterInterface(IXTIM::kInterfaceId, &c->document());
    else
        host_.manager().RevokeInterface(IXTIM::kInterfaceId, nullptr);
    updateCommands();
    updateStatus();
}

void CMainFrame::updateCommands()
{
    CChildFrame* c = activeChild();
    const bool doc = c != nullptr;
    const bool pages = doc && c->document().pageCount() > 0;
    for (Command cmd : {Command::Close, Command::Reload}) action(cmd)->setEnabled(doc);
    action(Command::GoToPage)->setEnabled(pages);
    action(Command::Contents)->setEnabled(doc && c->document().hasContents());
    action(Command::Contents)->setChecked(doc && c->document().hasContents() && c->document().withContents());
    // A report whose script failed is shown, never saved over an earlier export.
    action(Command::SaveAs)->setEnabled(doc && !c->document().failed());
    for (Command cmd : {Command::Print, Command::ReportOptions}) action(cmd)->setEnabled(doc);
    for (Command cmd : {Command::HtmlSource, Command::MacroStudio}) action(cmd)->setEnabled(doc && developer_);
}

QString CMainFrame::pageStatus() const
{
    return pageField_->text();
}

void CMainFrame::updateStatus()
{
    CChildFrame* c = activeChild();
    if (c == nullptr || c->document().currentPage() < 0) {
        pageField_->clear();
        return;
    }
    const QByteArray word = QByteArray(txt::kPageWord);
    pageField_->setText(QString::asprintf(txt::kPageStatus, word.constData(), c->document().currentPage() + 1,
                                          c->document().pageCount()));
}

// ---------------------------------------------------------------------------
// Commands

void CMainFrame::fileOpen()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = split(txt::kOpen).menu;
    request.filter = qs(txt::kOpenFilter);
    if (CChildFrame* c = activeChild())
        request.suggested = QFileInfo(QString::fromStdString(c->document().scriptPath())).absolutePath();
    const QString path = chooseFile(this, request);
    if (!path.isEmpty()) openDocument(path);
}

void CMainFrame::fileClose()
{
    if (QMdiSubWindow* w = mdi_->currentSubWindow()) w->close();
}

void CMainFrame::fileReload()
{
    CChildFrame* c = activeChild();
    if (c == nullptr) return;
    const CMPDoc::Outcome outcome = c->document().reload();
    if (outcome == CMPDoc::Outcome::Failed) {
        fileClose();
        return;
    }
    reportOutcome(*c, static_cast<int>(outcome));
}

void CMainFrame::goToPage()
{
    CChildFrame* c = activeChild();
    if (c == nullptr || c->document().pageCount() == 0) return;
    CGotoPageDlg dialog(c->document().pageCount(), c->document().currentPage() + 1, this);
    if (platform::execDialog(dialog) != QDialog::Accepted) return;
    c->showPage(dialog.page() - 1);
}

void CMainFrame::toggleContents()
{
    CChildFrame* c = activeChild();
    if (c == nullptr) return;
    CMPDoc& d = c->document();
    d.setWithContents(!d.withContents());
    c->refresh();
    updateCommands();
}

void CMainFrame::toggleOutput()
{
    output_->setVisible(!output_->isVisible());
    if (output_->isVisible()) output_->raise();
}

void CMainFrame::toggleTabs()
{
    settings_.tabView = !settings_.tabView;
    mdi_->setViewMode(settings_.tabView ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    action(Command::Tabs)->setChecked(settings_.tabView);
}

void CMainFrame::showAddress(const QString& text)
{
    const QString address = text.trimmed();
    CChildFrame* c = activeChild();
    if (address.isEmpty() || c == nullptr) return;
    c->view()->showUrl(QUrl::fromUserInput(address, QFileInfo(QString::fromStdString(c->document().scriptPath())).path()));
    settings_.rememberAddress(address.toStdString());
    address_->clear();
    for (const std::string& a : settings_.addresses) address_->addItem(QString::fromStdString(a));
    address_->setCurrentText(address);
}

FileRequest CMainFrame::saveRequest(CMPDoc& doc, const char* command, const char* filter, const QString& suffix) const
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.caption = split(command).menu;
    request.filter = qs(filter);
    request.suffix = suffix;
    // The folder of the last file saved, else the script's; the script's name.
    const QString folder =
        lastFolder_.isEmpty() ? QFileInfo(QString::fromStdString(doc.scriptPath())).absolutePath() : lastFolder_;
    request.suggested = folder + '/' + QFileInfo(doc.title()).completeBaseName() + '.' + suffix;
    return request;
}

void CMainFrame::saveAs()
{
    CChildFrame* c = activeChild();
    if (c == nullptr) return;
    CMPDoc& d = c->document();
    if (d.failed()) {
        platform::messageBox(txt::kSaveRefused, txt::kMainTitle + 1, platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    QString target = chooseFile(this, saveRequest(d, txt::kSaveAs, txt::kSaveFilter, QStringLiteral("htm")));
    if (target.isEmpty()) return;
    if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".htm");
    target = QFileInfo(target).absoluteFilePath();
    std::string why;
    WaitCursor wait;
    bool saved;
    {
        InterpreterScope active(host_.manager(), &d);
        saved = exportHtml(*d.generator(), target.toStdString(), d.withContents() && d.hasContents(), &why);
    }
    if (!saved) {
        platform::messageBox(filled(txt::kSaveFailed, why), txt::kMainTitle + 1, platform::Buttons::Ok,
                             platform::Icon::Error);
        return;
    }
    lastFolder_ = QFileInfo(target).absolutePath();
    statusBar()->showMessage(target, kNoteMs);
}

void CMainFrame::print()
{
    CChildFrame* c = activeChild();
    if (c == nullptr) return;
    CMPDoc& d = c->document();
    const bool toFile = QPrinterInfo::availablePrinters().isEmpty();
    QString pdf;
    if (toFile) {
        // No printer on this computer: the pages go into a PDF file.
        pdf = chooseFile(this, saveRequest(d, txt::kPrint, txt::kPdfFilter, QStringLiteral("pdf")));
        if (pdf.isEmpty()) return;
    } else {
        QPrintDialog dialog(printer_.get(), this);
        if (platform::execDialog(dialog) != QDialog::Accepted) return;
        if (printer_->outputFormat() == QPrinter::PdfFormat) pdf = printer_->outputFileName();
    }

    WaitCursor wait;
    std::string why;
    std::unique_ptr<CMPDoc> copy = printingCopy(d, &why);
    if (copy == nullptr) return; // "Cannot print file!" was shown
    QProgressDialog progress(QString::asprintf(txt::kPrintingPage, copy->pageCount()), QString(), 0, 0, this);
    progress.setWindowTitle(qs(txt::kMainTitle));
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    progress.show();
    ReportPrinter printer(*copy);
    const bool printed = pdf.isEmpty() ? printer.printToPrinter(*printer_, &why)
                                       : printer.printToPdf(pdf, printer_->pageLayout(), &why);
    progress.close();
    if (!printed) {
        platform::messageBox(pdf.isEmpty() ? std::string(txt::kPrintFailed) + "\n\n" + why
                                           : filled(txt::kPdfFailed, why),
                             txt::kPrintFailedCaption, platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    if (!pdf.isEmpty()) {
        lastFolder_ = QFileInfo(pdf).absolutePath();
        statusBar()->showMessage(pdf, kNoteMs);
    }
}

void CMainFrame::printSetup()
{
    QPageSetupDialog dialog(printer_.get(), this);
    platform::execDialog(dialog);
}

void CMainFrame::reportOptions()
{
    CChildFrame* c = activeChild();
    if (c == nullptr) return;
    CMPDoc& d = c->document();
    if (!d.showSettings(this)) return;
    // The script ran again with the choices: show what it made.
    if (d.failed()) {
        output_->show();
        output_->raise();
    }
    c->refresh();
    updateCommands();
    updateStatus();
    int options[kReportOptionCount];
    d.options(options);
    std::string why;
    if (!settings_.saveReportOptions(options, &why))
        platform::messageBox(std::string(txt::kIniNotWritten) + "\n\n" + why, txt::kMainTitle + 1,
                             platform::Buttons::Ok, platform::Icon::Warning);
}

void CMainFrame::htmlSource()
{
    CChildFrame* c = activeChild();
    if (c == nullptr) return;
    CMPDoc& d = c->document();
    const std::string file =
        d.oneFile() ? d.allPagesFile() : (d.currentPage() >= 0 ? d.pageUrl(d.currentPage()).toLocalFile().toStdString() : "");
    if (file.empty()) {
        platform::messageBox(txt::kNoHtmlSource, txt::kMainTitle + 1, platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    auto* source = new CMPTxtView;
    source->setAttribute(Qt::WA_DeleteOnClose);
    source->showFile(file);
    QMdiSubWindow* window = mdi_->addSubWindow(source);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QFileInfo(QString::fromStdString(file)).fileName());
    window->show();
}

void CMainFrame::macroStudio()
{
    CChildFrame* c = activeChild();
    Quillon* studio = host_.manager().QueryInterfaceState(Quillon::kInterfaceId) != 0
                          ? static_cast<Quillon*>(host_.manager().GetInterface(Quillon::kInterfaceId))
                          : nullptr;
    // The studio runs scripts in the document's interpreter (the document is
    // the interpreter access it is given) and edits the document's script.
    IXEdWnd* editor = studio != nullptr && c != nullptr
                          ? studio->createOrdanicEditor(static_cast<IXTIM*>(&c->document()))
                          : nullptr;
    if (editor == nullptr) {
        platform::messageBox(txt::kNoMacroStudio, txt::kMainTitle + 1, platform::Buttons::Ok,
                             platform::Icon::Information);
        return;
    }
    if (!c->document().scriptPath().empty()) editor->openFile(c->document().scriptPath().c_str());
    editor->showWindow();
}

// ---------------------------------------------------------------------------
// Window placement and exit

void CMainFrame::applyPlacement()
{
    QRect wanted(0, 0, kDefaultWidth, kDefaultHeight);
    if (settings_.windowPos) {
        const WindowPlacement& p = *settings_.windowPos;
        wanted = QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1));
    }
    // Never larger than the screen, never off it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        wanted.setWidth(std::min(wanted.width(), area.width()));
        wanted.setHeight(std::min(wanted.height(), area.height()));
        if (!area.intersects(wanted)) wanted.moveTopLeft(area.topLeft());
    }
    resize(wanted.size());
    if (settings_.windowPos) move(wanted.topLeft());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    WindowPlacement p;
    p.left = r.left();
    p.top = r.top();
    p.right = r.right() + 1;
    p.bottom = r.bottom() + 1;
    settings_.windowPos = p;
    std::string why;
    if (!settings_.save(&why))
        platform::messageBox(std::string(txt::kIniNotWritten) + "\n\n" + why, txt::kMainTitle + 1,
                             platform::Buttons::Ok, platform::Icon::Warning);
    mdi_->closeAllSubWindows();
    event->accept();
}

} // namespace folium
