/*
 * Builds and runs a two-page dialog over a ReportSettings value. The constructor splits the
 * settings' sections into a checkable list and a list of numeric variables, and each row remembers
 * its index in the settings. The report options become check boxes and a spin box. The None/All
 * buttons and editVariable change only the widgets; settings() rebuilds a ReportSettings from the
 * kept original by writing each row's value back through that index. SettingsSheetService::edit
 * runs the dialog modally and copies the result into the caller's settings only when it is
 * accepted.
 */
#include "report_options_sheet.h"

#include "viewer_texts.h"

#include "platform/c_numbers.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace folium {
namespace {

// Turns the UTF-8 texts of viewer_texts.h into QStrings for labels and captions.
QString qs(const char* text) { return QString::fromUtf8(text); }

/// Where an item keeps the index of its section in the settings.
constexpr int kIndexRole = Qt::UserRole;
// Holds a variable's value as a double, separate from its four-decimal text, so that settings()
// never has to parse the shown text back.
constexpr int kValueRole = Qt::UserRole + 1;

} // namespace

// Tries the current QLocale first and falls back to platform::parseDouble only when that fails;
// surrounding blanks are trimmed. NaN and infinities are refused, and on any failure `value` keeps
// what it held.
bool parseVariableValue(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(trimmed, &ok);
    if (!ok) ok = platform::parseDouble(trimmed.toStdString(), v);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Always four decimals in the current locale; with a dot-decimal locale, 2.5 shows as "2.5000".
QString variableText(double value)
{
    return QLocale().toString(value, 'f', 4);
}

CReportOptionsDlg::CReportOptionsDlg(const ReportSettings& settings, QWidget* parent)
    : QDialog(parent),
      original_(settings),
      sections_(new QTreeWidget),
      variables_(new QTreeWidget),
      none_(new QPushButton(qs(txt::kSheetNone))),
      all_(new QPushButton(qs(txt::kSheetAll))),
      edit_(new QPushButton(qs(txt::kSheetEdit))),
      oneFile_(new QCheckBox(qs(txt::kSheetOneFile))),
      showNum_(new QCheckBox(qs(txt::kSheetShowNum))),
      showFooter_(new QCheckBox(qs(txt::kSheetShowFooter))),
      contLevel_(new QSpinBox)
{
    setWindowTitle(qs(txt::kSheetCaption));

    // Relatório: the sections with a box each, the variables with their values.
    sections_->setHeaderLabels({qs(txt::kSheetSections)});
    sections_->setRootIsDecorated(false);
    variables_->setHeaderLabels({qs(txt::kSheetVariable), qs(txt::kSheetValue)});
    variables_->setRootIsDecorated(false);
    variables_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Entries of kind kSection go to the checkable list, and every other kind goes to the
    // variables list. Both store index i, so a settings() call after reordering or sorting still
    // writes to the right entry.
    for (std::size_t i = 0; i < settings.sections.size(); ++i) {
        const ReportSection& s = settings.sections[i];
        if (s.kind == ReportSection::kSection) {
            auto* item = new QTreeWidgetItem(sections_, {QString::fromStdString(s.label)});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Any nonzero value counts as shown, so a stored 2.0 appears checked.
            item->setCheckState(0, s.value != 0.0 ? Qt::Checked : Qt::Unchecked);
            item->setData(0, kIndexRole, static_cast<int>(i));
        } else {
            auto* item = new QTreeWidgetItem(variables_, {QString::fromStdString(s.label), variableText(s.value)});
            item->setData(0, kIndexRole, static_cast<int>(i));
            item->setData(0, kValueRole, s.value);
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Selects the first variable so that the Edit button works at once; editVariable acts only on
    // the current item.
    if (variables_->topLevelItemCount() > 0) variables_->setCurrentItem(variables_->topLevelItem(0));
    connect(none_, &QPushButton::clicked, this, [this] { showAll(false); });
    connect(all_, &QPushButton::clicked, this, [this] { showAll(true); });
    connect(edit_, &QPushButton::clicked, this, &CReportOptionsDlg::editVariable);
    connect(variables_, &QTreeWidget::itemDoubleClicked, this, &CReportOptionsDlg::editVariable);
    // With an empty list the buttons for that list are disabled.
    none_->setEnabled(sections_->topLevelItemCount() > 0);
    all_->setEnabled(sections_->topLevelItemCount() > 0);
    edit_->setEnabled(variables_->topLevelItemCount() > 0);

    auto* report = new QWidget;
    auto* grid = new QGridLayout(report);
    // The sections list spans columns 0 and 1 above the None and All buttons; the variables sit in
    // column 2 above Edit.
    grid->addWidget(sections_, 0, 0, 1, 2);
    grid->addWidget(none_, 1, 0);
    grid->addWidget(all_, 1, 1);
    grid->addWidget(variables_, 0, 2);
    grid->addWidget(edit_, 1, 2, Qt::AlignRight);

    // Definições: the report options.
    oneFile_->setChecked(settings.options[FO_OneFile] != 0);
    showNum_->setChecked(settings.options[FO_ShowNum] != 0);
    showFooter_->setChecked(settings.options[FO_ShowFooter] != 0);
    contLevel_->setRange(0, kDeepestHeadingLevel);
    // Clamps a stored level into the spin box's range 0..kDeepestHeadingLevel, so an out-of-range
    // option cannot reach the spin box.
    contLevel_->setValue(std::clamp(settings.options[FO_ContLevel], 0, kDeepestHeadingLevel));
    auto* options = new QWidget;
    auto* form = new QFormLayout(options);
    form->addRow(oneFile_);
    form->addRow(showNum_);
    form->addRow(showFooter_);
    form->addRow(qs(txt::kSheetContLevel), contLevel_);

    auto* tabs = new QTabWidget;
    tabs->addTab(report, qs(txt::kSheetReport));
    tabs->addTab(options, qs(txt::kSheetSettings));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(560, 380);
}

// Changes only the check boxes; the settings change when settings() is called.
void CReportOptionsDlg::showAll(bool shown)
{
    for (int i = 0; i < sections_->topLevelItemCount(); ++i)
        sections_->topLevelItem(i)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
}

// Reached from the Edit button and from a double click, which also makes the clicked row current.
// Without a current row it does nothing.
void CReportOptionsDlg::editVariable()
{
    QTreeWidgetItem* item = variables_->currentItem();
    if (item == nullptr) return;
    QDialog ask(this);
    ask.setWindowTitle(qs(txt::kSheetEdit));
    // The field starts with the shown four-decimal text. Accepting it unchanged therefore stores
    // the rounded number: 0.123456 is shown as "0.1235" and comes back as 0.1235.
    auto* field = new QLineEdit(item->text(1));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(&ask);
    layout->addWidget(new QLabel(qs(txt::kSheetEditPrompt) + QStringLiteral("\n") + item->text(0)));
    layout->addWidget(field);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    // Cancel leaves the row untouched.
    if (platform::execDialog(ask) != QDialog::Accepted) return;
    double value = 0;
    if (!parseVariableValue(field->text(), value)) {
        const QByteArray typed = field->text().toUtf8();
        // The typed text goes into the kSheetNotANumber format as UTF-8 bytes; after the warning
        // the row keeps its old value.
        platform::messageBox(QString::asprintf(txt::kSheetNotANumber, typed.constData()).toStdString(),
                             txt::kSheetEdit, platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    item->setData(0, kValueRole, value);
    item->setText(1, variableText(value));
}

ReportSettings CReportOptionsDlg::settings() const
{
    // Starting from the original keeps labels, kinds and every option this dialog does not show.
    ReportSettings out = original_;
    for (int i = 0; i < sections_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = sections_->topLevelItem(i);
        // Checked rows are written as exactly 1.0 and unchecked rows as 0.0, whatever nonzero
        // value they had before.
        out.sections[static_cast<std::size_t>(item->data(0, kIndexRole).toInt())].value =
            item->checkState(0) == Qt::Checked ? 1.0 : 0.0;
    }
    for (int i = 0; i < variables_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = variables_->topLevelItem(i);
        out.sections[static_cast<std::size_t>(item->data(0, kIndexRole).toInt())].value =
            item->data(0, kValueRole).toDouble();
    }
    out.options[FO_OneFile] = oneFile_->isChecked() ? 1 : 0;
    out.options[FO_ShowNum] = showNum_->isChecked() ? 1 : 0;
    out.options[FO_ShowFooter] = showFooter_->isChecked() ? 1 : 0;
    // Only these four options are replaced; every other entry of options keeps its original value.
    out.options[FO_ContLevel] = contLevel_->value();
    return out;
}

int SettingsSheetService::edit(QWidget* parent, ReportSettings* settings)
{
    // Returns 2 for a null pointer or a cancelled dialog, and *settings is left untouched in both
    // cases.
    if (settings == nullptr) return 2;
    CReportOptionsDlg dialog(*settings, parent);
    if (platform::execDialog(dialog) != QDialog::Accepted) return 2;
    *settings = dialog.settings();
    return 1;
}

} // namespace folium
