/*
 * A dockable list of message lines: append colours errors and warnings, drops the oldest lines
 * beyond kMaxLines, and brings the window into view for each error.
 */
#include "output_window.h"

#include "viewer_texts.h"

#include "interfaces/ixmsg.h"

#include <QListWidget>

namespace folium {

CMPOutput::CMPOutput(QWidget* parent) : QDockWidget(QString::fromUtf8(txt::kOutputTitle), parent), list_(new QListWidget)
{
    setObjectName(QStringLiteral("output"));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setFont(QFont(QStringLiteral("monospace")));
    setWidget(list_);
}

// Each call adds exactly one list item; with kMaxLines at 5000, the 5001st line removes item 0.
void CMPOutput::append(int kind, int code, const std::string& text)
{
    // A text of several lines stays one entry: the lines of a message belong together.
    auto* item = new QListWidgetItem(QString::fromUtf8(text.c_str()));
    if (kind == IXMsg::kError) {
        item->setForeground(QColor(0xB3, 0x26, 0x1E));
        // The error code is shown as a tooltip only when it is not 0.
        if (code != 0) item->setToolTip(QString::number(code));
    } else if (kind == IXMsg::kWarning) {
        item->setForeground(QColor(0x9A, 0x67, 0x00));
    }
    list_->addItem(item);
    while (list_->count() > kMaxLines) delete list_->takeItem(0);
    list_->scrollToBottom();
    if (kind == IXMsg::kError) {
        // An error shows the window again even when the user had closed it.
        show();
        raise();
    }
}

QStringList CMPOutput::lines() const
{
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    return out;
}

void CMPOutput::clear()
{
    list_->clear();
}

} // namespace folium
