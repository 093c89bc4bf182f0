#include "shell/TeStart.h"

#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "app/CommandRegistry.h"
#include "shell/MainMorwek.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "shell/RaporcikDokumenty.h"
#include "shell/VqxDm.h"
#include "ui/ClickableLabel.h"
#include "ui/MenuItem.h"
#include "ui/ProgressStrip.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxPanel.h"
#include "ui/VqxWarningDialog.h"
#include "ui/DockLayout.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The bar between the new-document tree and the page: dragged, it makes the
// tree wider or narrower (120 pixels at the least, half the page at most).
class TSideSplitter : public QWidget {
public:
    TSideSplitter(QWidget *side, QWidget *parent) : QWidget(parent), m_side(side)
    {
        setObjectName(QStringLiteral("spDrzewko"));
        setCursor(Qt::SplitHCursor);
        resize(5, height());
        SetAlign(this, alLeft);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        m_startX = int(e->globalPosition().x());
        m_startWidth = m_side ? m_side->width() : 0;
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_side || !(e->buttons() & Qt::LeftButton))
            return;
        const int most = std::max(120, parentWidget()->width() / 2);
        const int width = std::clamp(m_startWidth + int(e->globalPosition().x()) - m_startX, 120, most);
        m_side->resize(width, m_side->height());
        if (QLayout *layout = parentWidget()->layout())
            layout->invalidate();
    }

private:
    QWidget *m_side;
    int m_startX = 0;
    int m_startWidth = 0;
};

} // namespace


TeStart::TeStart(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeStart"));
    setWindowTitle(QStringLiteral(u"Strona główna"));
    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->resize(220, pLewy->height());
    lbDrzewko = new TvqxClickableLabel(pLewy);
    lbDrzewko->setObjectName(QStringLiteral("lbDrzewko"));
    SetAlign(lbDrzewko, alTop);
    lbDrzewko->SetWordWrap(true);
    lbDrzewko->SetInnerBorder(4);
    lbDrzewko->SetDownLine(true);
    // The box and the party bases at the foot of the column, under the tree.
    pPudelko = new TvqxPanel(pLewy, alBottom);
    pPudelko->setObjectName(QStringLiteral("pPudelko"));
    iPudelko = new TvqxClickableLabel(pPudelko);
    iPudelko->setObjectName(QStringLiteral("iPudelko"));
    SetAlign(iPudelko, alLeft);
    iPudelko->SetGlyph(b_VQX_Big);
    iPudelko->setToolTip(QStringLiteral(u"O programie (kliknij dwukrotnie)"));
    iPudelko->setFixedWidth(56);
    iPudelko->installEventFilter(this);
    // The labels share the room right of the box (top docking would take the
    // whole width before the box).
    auto *pBazy = new TvqxPanel(pPudelko, alClient);
    pBazy->setObjectName(QStringLiteral("pBazy"));
    const auto partyLabel = [this, pBazy](const char *name, const QString &caption, const QString &hint,
                                          void (TeStart::*click)()) {
        auto *l = new TvqxClickableLabel(pBazy);
        l->setObjectName(QString::fromLatin1(name));
        SetAlign(l, alTop);
        l->SetCaption(caption);
        l->setToolTip(hint);
        l->SetHover(true);
        l->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setFixedHeight(24);
        l->SetOnClick([this, click] { (this->*click)(); });
        return l;
    };
    bUserEdycja = partyLabel("bUserEdycja", QStringLiteral(u"Baza użytkowników..."),
                             QStringLiteral(u"Edytuje bazę użytkowników w programie."), &TeStart::bUserEdycjaClick);
    bKlientEdycja = partyLabel("bKlientEdycja", QStringLiteral(u"Baza kontrahentów..."),
                               QStringLiteral(u"Edytuje bazę kontrahentów w programie."), &TeStart::bKlientEdycjaClick);
    pPudelko->setFixedHeight(56);
    tv = new TvqxNotebookTreeView(pLewy);
    tv->setObjectName(QStringLiteral("tv"));
    SetAlign(tv, alClient);
    // Tree captions are not edited.
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new TSideSplitter(pLewy, this);

    // The middle column: the toolbar and the information panel dock at its
    // top as they are made, the rate line at its bottom, and the digest fills
    // what is left under them, so the tree keeps the whole height on the left.
    pSrodek = new TvqxPanel(this, alClient);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
    lbWalutyStr = new TvqxClickableLabel(pSrodek);
    lbWalutyStr->setObjectName(QStringLiteral("lbWalutyStr"));
    SetAlign(lbWalutyStr, alBottom);
    lbWalutyStr->SetHtmlAware(true);
    pInplaceBottom = new TvqxPanel(pSrodek, alClient);
    pInplaceBottom->setObjectName(QStringLiteral("pInplaceBottom"));

    pmKursyWalut = new QMenu(this);
    pmKursyWalut->setObjectName(QStringLiteral("pmKursyWalut"));
    Pokaszczegy1 = AddMenuItem(pmKursyWalut, QStringLiteral(u"Pokaż szczegóły"), QString(), {},
                               [this] { Pokaszczegy1Click(); });
    Pokaszczegy1->setObjectName(QStringLiteral("Pokaszczegy1"));
    Zaktualizujkursywalut1 = AddMenuItem(pmKursyWalut, QStringLiteral(u"Zaktualizuj kursy walut"), QString(), {},
                                         [] { StartPageHooks().UpdateRates(); });
    Zaktualizujkursywalut1->setObjectName(QStringLiteral("Zaktualizujkursywalut1"));
    // The rates' menu on the right button: a left click that opened it would
    // swallow the double-click that opens the currency module.
    lbWalutyStr->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbWalutyStr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmKursyWalut->popup(lbWalutyStr->mapToGlobal(p)); });

    pmModuly = new QMenu(this);
    pmModuly->setObjectName(QStringLiteral("pmModuly"));
    Konfiguruj1 = AddMenuItem(pmModuly, QStringLiteral(u"Konfiguruj zakładki..."), QString(), {},
                              [this] { Konfiguruj1Click(); });
    Konfiguruj1->setObjectName(QStringLiteral("Konfiguruj1"));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();
    Start1 = MainMenu1->addMenu(QStringLiteral(u"&Nowy"));
    Start1->setObjectName(QStringLiteral("Start1"));
    Edycja1 = MainMenu1->addMenu(QStringLiteral(u"&Edycja"));
    Edycja1->setObjectName(QStringLiteral("Edycja1"));
    Nowy1 = Edycja1->addMenu(QStringLiteral(u"&Nowy dokument"));
    Nowy1->setObjectName(QStringLiteral("Nowy1"));
    N3 = Edycja1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Ukryjdrzewko1 = AddMenuItem(Edycja1, QStringLiteral(u"Ukryj drzewko"), QString(), {},
                                [this] { Ukryjdrzewko1Click(); });
    Ukryjdrzewko1->setObjectName(QStringLiteral("Ukryjdrzewko1"));
    N4 = Edycja1->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));

    FormCreate();
}

void TeStart::FormCreate()
{
    if (TqVqx_dm *dm = TqVqx_dm::Instance())
        dm->AddPartyMenuItems(Edycja1);
    NewDocRegistry()->BuildNewDocumentMenu(Start1);
    NewDocRegistry()->BuildNewDocumentMenu(Nowy1);
    if (StartPageHooks().CreateQuickToolbar.IsRegistered())
        StartPageHooks().CreateQuickToolbar(pSrodek);
}

void TeStart::FormShow()
{
    if (StartPageHooks().CreateInfoPanel.IsRegistered())
        StartPageHooks().CreateInfoPanel(pSrodek);
    tv->show();
    NewDocRegistry()->BuildNewDocumentTree(tv, lbDrzewko);
    // A hidden tree gives its column's room to the page.
    const bool treeShown = !tv->isHidden();
    pLewy->setVisible(treeShown);
    if (auto *splitter = findChild<QWidget *>(QStringLiteral("spDrzewko")))
        splitter->setVisible(treeShown);
    ClearProgress();
    m_shown = true;
    RefillPaneleClick();
}

void TeStart::RefillPaneleClick()
{
    if (!m_shown)
        return;
    if (StartPageHooks().RatesShortText.IsRegistered()) {
        lbWalutyStr->SetCaption(StartPageHooks().RatesShortText());
        if (StartPageHooks().RatesPlainText.IsRegistered())
            lbWalutyStr->setToolTip(StartPageHooks().RatesPlainText());
    }
    lbWalutyStr->setVisible(!lbWalutyStr->Caption().isEmpty());
    // The digest lives in the bottom panel as a child of the page, not through
    // the host's EmbedForm: the host keeps one embedded form (the page itself,
    // which menus and the help panel follow), and the digest locks no list.
    if (!m_digest) {
        m_digest = new TeRaporcik_Dokumenty();
        m_digest->SetKeptForNextPage(true);
        m_digest->EmbedInto(pInplaceBottom);
    } else {
        m_digest->Refresh();
    }
}

void TeStart::FormHide() { NewDocRegistry()->SaveTreeState(tv); }

void TeStart::Ukryjdrzewko1Click()
{
    // The whole column goes, its splitter with it: the page takes its room.
    tv->hide();
    pLewy->hide();
    if (auto *splitter = findChild<QWidget *>(QStringLiteral("spDrzewko")))
        splitter->hide();
    if (MessageDialog(QStringLiteral(u"Czy ukryć ten panel na stałe?\r\n"
                                     u"Możesz przywrócić jego wyświetlanie w ustawieniach programu.")))
        Opcje().UkryjTree = true;
}

void TeStart::bUserEdycjaClick()
{
    if (TqVqx_dm *dm = TqVqx_dm::Instance())
        dm->ShowUsersModule();
}

void TeStart::bKlientEdycjaClick() { ShellCommands().ContractorsModule(); }

void TeStart::Konfiguruj1Click()
{
    // Leaving the configurator with OK shows the main window again, which
    // rebuilds its menus and tabs.
    if (ShellCommands().TabConfigurator())
        if (auto *main = qobject_cast<TeMain_Morwek *>(window()))
            main->ShowAgain();
}

void TeStart::Pokaszczegy1Click() { StartPageHooks().ShowRates(); }

void TeStart::iPudelkoDblClick() { ShellCommands().ShowAbout(); }

bool TeStart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == iPudelko && event->type() == QEvent::MouseButtonDblClick) {
        GuardedCall([this] { iPudelkoDblClick(); });
        return true;
    }
    return TVqxForm::eventFilter(watched, event);
}

void TeStart::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TeStart::hideEvent(QHideEvent *event)
{
    GuardedCall([this] { FormHide(); });
    TVqxForm::hideEvent(event);
}
