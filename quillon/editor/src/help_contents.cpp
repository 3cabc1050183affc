#include "help_contents.h"

#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {
namespace {

constexpr const char* kSuffix = ".3tcl.gz";
constexpr int kManTimeoutMs = 10000;

} // namespace

std::string HelpContents::missingText()
{
    return "Las páginas del manual de Tcl no están instaladas.\n"
           "Instale el paquete tcl8.6-doc de Debian (apt install tcl8.6-doc) "
           "o consúltelas en https://www.tcl-lang.org/man/tcl8.6/";
}

HelpContents findHelpContents(const std::string& folder)
{
    HelpContents help;
    help.folder = folder;
    const QStringList files =
        QDir(QString::fromStdString(folder)).entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    const int cut = static_cast<int>(std::char_traits<char>::length(kSuffix));
    for (const QString& f : files) help.pages.push_back(f.left(f.size() - cut).toStdString());
    std::sort(help.pages.begin(), help.pages.end());
    return help;
}

std::string renderHelpPage(const HelpContents& help, const std::string& page)
{
    if (std::find(help.pages.begin(), help.pages.end(), page) == help.pages.end()) return "?";
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("90"));
    env.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
    man.setProcessEnvironment(env);
    const QString file = QString::fromStdString(help.folder + "/" + page + kSuffix);
    man.start(QStringLiteral("man"), {QStringLiteral("-P"), QStringLiteral("cat"), QStringLiteral("-l"), file});
    if (!man.waitForFinished(kManTimeoutMs) || man.exitCode() != 0) {
        man.kill();
        return "man: " + man.errorString().toStdString() + "\n" + file.toStdString();
    }
    return man.readAllStandardOutput().toStdString();
}

void showHelpContents(const HelpContents& help, QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("helpContents"));
    dialog->setWindowTitle(QStringLiteral("Tcl - Contenido"));
    auto* filter = new QLineEdit(dialog);
    auto* list = new QListWidget(dialog);
    auto* page = new QPlainTextEdit(dialog);
    page->setReadOnly(true);
    page->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const std::string& p : help.pages) list->addItem(QString::fromStdString(p));
    auto* left = new QVBoxLayout;
    left->addWidget(filter);
    left->addWidget(list, 1);
    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(left, 1);
    layout->addWidget(page, 3);
    QObject::connect(filter, &QLineEdit::textChanged, dialog, [list](const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
    });
    QObject::connect(list, &QListWidget::currentTextChanged, dialog, [help, page](const QString& name) {
        if (!name.isEmpty()) page->setPlainText(QString::fromStdString(renderHelpPage(help, name.toStdString())));
    });
    dialog->resize(1000, 700);
    dialog->show();
}

} // namespace quillon
