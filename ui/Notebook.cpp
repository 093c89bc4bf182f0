/*
 * Keeps a list of names in step with the stacked pages, and splits a page name into caption and
 * description.
 */
#include "ui/Notebook.h"

TNotebook::TNotebook(QWidget *parent) : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, &TNotebook::PageChanged);
}

QWidget *TNotebook::AddPage(const QString &name)
{
    auto *page = new QWidget(this);
    // The name goes in first: adding the first page makes it current and emits PageChanged, whose
    // receivers may read Pages().
    m_names.append(name);
    addWidget(page);
    return page;
}

void TNotebook::SetPageName(int page, const QString &name)
{
    if (page >= 0 && page < m_names.size())
        m_names[page] = name;
}

void TNotebook::SetPageIndex(int page)
{
    if (page >= 0 && page < count())
        setCurrentIndex(page);
}

namespace {

QString Normalised(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('<'), QLatin1Char('|'));
    return s;
}

} // namespace

QString PageShortPart(const QString &name)
{
    const QString s = Normalised(name);
    const qsizetype bar = s.indexOf(QLatin1Char('|'));
    // Only the first bar divides: "a<b|c" gives "a" here and "b|c" as the long part.
    return bar < 0 ? s : s.left(bar);
}

QString PageLongPart(const QString &name)
{
    const QString s = Normalised(name);
    const qsizetype bar = s.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : s.mid(bar + 1);
}
