#pragma once
// CMainFrame: the viewer's main window. A multi-document frame: one window per
// open report in a workbook with document tabs, the menus and toolbar of the
// document commands, the status area with the page, the dockable output
// window, and the address box. The active document is the host's interpreter
// access (id 120).
#include "file_dialogs.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class QAction;
class QPrinter;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace folium {

class CChildFrame;
class CMPDoc;
class CMPOutput;
class ReportHost;
class SettingsSheetService;
class ViewerSettings;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    /// The commands of the frame.
    enum class Command {
        Open, Close, SaveAs, Reload, Print, PrintSetup, GoToPage, Contents, ReportOptions,
        Output, Tabs, HtmlSource, MacroStudio, Exit,
    };

    CMainFrame(ReportHost& host, ViewerSettings& settings, bool developer, QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// @brief Opens a report script in a new window (or runs it again in the window
    /// that shows it already); that window, or null when nothing can be shown.
    CChildFrame* openDocument(const QString& path);
    CChildFrame* activeChild() const;
    QList<CChildFrame*> children() const;
    QAction* action(Command command) const;
    CMPOutput* output() const { return output_; }
    QMdiArea* workbook() const { return mdi_; }
    QComboBox* addressBox() const { return address_; }
    bool developer() const { return developer_; }
    /// @brief The text of the status area's page field.
    QString pageStatus() const;

    // The commands, as the menus run them.
    void fileOpen();
    void fileClose();
    void fileReload();
    void goToPage();
    void toggleContents();
    void toggleOutput();
    void toggleTabs();
    void saveAs();
    void print();
    void printSetup();
    void reportOptions();
    void htmlSource();
    void macroStudio();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void updateCommands();
    void updateStatus();
    void onActivated(QMdiSubWindow* window);
    void showAddress(const QString& text);
    void applyPlacement();
    CChildFrame* frameShowing(const QString& path) const;
    void reportOutcome(CChildFrame& child, int outcome);
    /// The request of a file to save the document's output in.
    FileRequest saveRequest(CMPDoc& doc, const char* command, const char* filter, const QString& suffix) const;

    ReportHost& host_;
    ViewerSettings& settings_;
    bool developer_;
    QMdiArea* mdi_;
    CMPOutput* output_;
    QLabel* pageField_;
    QComboBox* address_;
    std::map<Command, QAction*> actions_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<SettingsSheetService> sheet_;
    QString lastFolder_; ///< the folder of the last file saved
};

} // namespace folium
