#pragma once
// The page container of forms with several pages: one page shown at a time,
// each page with a name. Tab sets, flat tab sets, notebook trees and wizard
// step trees read the names ("short|long": the short part is the tab
// caption, the long part the description; '<' may stand for '|') and turn
// the pages.
#include <QStackedWidget>
#include <QStringList>

class TNotebook : public QStackedWidget {
    Q_OBJECT
public:
    explicit TNotebook(QWidget *parent = nullptr);

    // Adds a page with that name at the end and returns it (owned by the notebook).
    QWidget *AddPage(const QString &name);
    // The names of the pages, in order.
    const QStringList &Pages() const { return m_names; }
    void SetPageName(int page, const QString &name);
    // The page of that number (0-based); null when there is none.
    QWidget *Page(int page) const { return widget(page); }

    // The page shown, -1 without pages. A value outside the pages changes nothing.
    int PageIndex() const { return currentIndex(); }
    void SetPageIndex(int page);

Q_SIGNALS:
    void PageChanged(int page);

private:
    QStringList m_names;
};

// The two parts of a page name: every '<' read as '|', the text before the
// first '|' is the short part, the text after it the long part (empty
// without '|').
QString PageShortPart(const QString &name);
QString PageLongPart(const QString &name);
