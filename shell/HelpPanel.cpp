/*
 * Builds the side column that describes the form the user is working in and wires it to the shell.
 * RegisterHelpPanel hands the shell the entry points; AddHelpPanel then creates a docked holder
 * with the panel inside, and both are remembered in static guarded pointers that the free
 * functions read. FillHelpPanel does the main work: it records the form and kind, rewrites the
 * list lines and shows the data file's figures. When a described dialog is hidden, an event filter
 * asks the module host to name the form now in front, which leads to a fresh description.
 */
#include "shell/HelpPanel.h"

#include "core/Cp1250.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/RelativeDates.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "data/DataLists.h"
#include "data/ListJournal.h"
#include "data/VqxList.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "app/HeldListObjects.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/ToolbarButton.h"
#include "ui/VqxPanel.h"

#include <algorithm>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

namespace {

// A dialog the panel describes tells when it is hidden: the panel then
// describes whatever is in front again, also where no window manager hands
// the focus back to the main window.
class TSubjectHideWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Child widgets get hide events too; only a top-level window going away means that the
        // described dialog is gone.
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            // One watch per showing: the filter takes itself off here, and FillHelpPanel puts it
            // back when the dialog is described again.
            watched->removeEventFilter(this);
            // The zero delay lets the hide event finish first, so the hook runs from the event
            // loop and not in the middle of the window's own hiding. The hook is looked up when
            // the timer fires, and it may be unset.
            QTimer::singleShot(0, this, [] {
                if (const auto &hook = ModuleHostHooks().ActiveFormChange)
                    GuardedCall(hook);
            });
        }
        // False lets the event go on to the dialog: the watch only observes and must not swallow
        // the hide.
        return false;
    }
};

TSubjectHideWatch &subjectHideWatch()
{
    // One filter object serves every dialog. Qt keeps a filter object once per watched object, so
    // describing the same form repeatedly does not stack up reactions.
    static TSubjectHideWatch watch;
    return watch;
}

QPointer<TeVqxHelpPanel> &helpPanel()
{
    // The pointer turns null by itself when the panel is destroyed with its window, so callers
    // test it instead of keeping a copy, and AddHelpPanel can then build a new one.
    static QPointer<TeVqxHelpPanel> panel;
    return panel;
}

QPointer<QWidget> &helpHost()
{
    static QPointer<QWidget> host;
    return host;
}

// Cell markup as the plain text it shows.
QString MarkupToPlain(const QString &markup)
{
    QTextDocument doc;
    doc.setHtml(markup);
    return doc.toPlainText();
}

// The list's lines of the module shown: its name, then its hint when it has one.
void ListModule(TeVqxHelpPanel *panel, const QString &name, const QString &hint)
{
    panel->lb->Clear();
    // The list draws its lines as markup, so names and hints from outside are escaped: a caption
    // such as "A<B" would otherwise be read as the start of a tag.
    panel->lb->Add(QStringLiteral(u"bieżący moduł:<br><b>") + name.toHtmlEscaped());
    if (!hint.isEmpty())
        panel->lb->Add(hint.toHtmlEscaped());
}

} // namespace

TeVqxHelpPanel::TeVqxHelpPanel(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeVqxHelpPanel"));
    resize(208, 400);

    pHelp = new TvqxPanel(this, alClient);
    pHelp->setObjectName(QStringLiteral("pHelp"));
    pHelp->SetColor(quint32(Paleta().Lewy));

    auto *top = new TvqxPanel(pHelp, alTop);
    top->setObjectName(QStringLiteral("pHelpTop"));
    bHelpZamknij = new TVqxToolbarButton(top);
    bHelpZamknij->setObjectName(QStringLiteral("bHelpZamknij"));
    bHelpZamknij->SetBigGlyph(gt_X_Cancel);
    bHelpZamknij->setAutoRaise(true);
    bHelpZamknij->setToolTip(QStringLiteral("Ukryj panel Pomocy"));
    SetAlign(bHelpZamknij, alRight);
    bHelpWWW = new TVqxToolbarButton(top);
    bHelpWWW->setObjectName(QStringLiteral("bHelpWWW"));
    bHelpWWW->SetBigGlyph(gt_Home);
    bHelpWWW->setAutoRaise(true);
    bHelpWWW->setToolTip(QStringLiteral(u"Pomoc on-line na stronie programu"));
    SetAlign(bHelpWWW, alRight);
    lbTytul = new TvqxClickableLabel(top);
    lbTytul->setObjectName(QStringLiteral("lbTytul"));
    SetAlign(lbTytul, alClient);
    QFont bold = lbTytul->font();
    bold.setBold(true);
    lbTytul->setFont(bold);
    lbTytul->SetCaption(QStringLiteral("Pomoc"));
    top->setFixedHeight(28);

    lbBaza = new TvqxClickableLabel(pHelp);
    lbBaza->setObjectName(QStringLiteral("lbBaza"));
    SetAlign(lbBaza, alBottom);
    lbBaza->SetWordWrap(true);
    lbBaza->SetGlyph(b_Baza);
    lbBaza->hide();

    lb = new TvqxHTMListbox(pHelp);
    lb->setObjectName(QStringLiteral("lb"));
    SetAlign(lb, alClient);
    lb->SetSelectionInvisible(true);
    lb->SetColor(quint32(Paleta().Lewy));
    lb->setFrameShape(QFrame::NoFrame);

    pmHelp = new QMenu(this);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    Ukryjpanel1 = pmHelp->addAction(QStringLiteral("&Ukryj panel"));
    Ukryjpanel1->setObjectName(QStringLiteral("Ukryjpanel1"));
    SkopiujtekstydoSchowka1 = pmHelp->addAction(QStringLiteral("S&kopiuj teksty do Schowka"));
    SkopiujtekstydoSchowka1->setObjectName(QStringLiteral("SkopiujtekstydoSchowka1"));
    N1 = pmHelp->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Pomoconlinenastronieprogramu1 = pmHelp->addAction(QStringLiteral(u"Pomoc &on-line na stronie programu"));
    Pomoconlinenastronieprogramu1->setObjectName(QStringLiteral("Pomoconlinenastronieprogramu1"));
    pHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    lb->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both widgets share one menu. The position arrives in the coordinates of the widget that was
    // clicked, so that same widget must map it to the screen.
    for (QWidget *w : {static_cast<QWidget *>(pHelp), static_cast<QWidget *>(lb)})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { pmHelp->popup(w->mapToGlobal(pos)); });

    ConnectGuarded(Ukryjpanel1, &QAction::triggered, this, [this] { bHelpZamknijClick(); });
    ConnectGuarded(SkopiujtekstydoSchowka1, &QAction::triggered, this, [this] { SkopiujtekstydoSchowka1Click(); });
    ConnectGuarded(Pomoconlinenastronieprogramu1, &QAction::triggered, this, [this] { bHelpWWWClick(); });
    ConnectGuarded(bHelpZamknij, &QToolButton::clicked, this, [this] { bHelpZamknijClick(); });
    ConnectGuarded(bHelpWWW, &QToolButton::clicked, this, [this] { bHelpWWWClick(); });
}

void TeVqxHelpPanel::bHelpZamknijClick()
{
    // The holder is hidden rather than the panel itself, since hiding only the panel would leave
    // an empty 208-pixel column. The panel is already gone when the question appears; answering No
    // keeps it hidden only until it is toggled back, as the option stays unchanged.
    if (QWidget *host = parentWidget())
        host->hide();
    else
        hide();
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy ukryć panel Pomocy na stałe?") + QStringLiteral("\r\n") +
                                QStringLiteral(u"Możesz przywrócić jego wyświetlanie w ustawieniach programu.")))
        Opcje().UkryjHelpPanel = true;
}

QString TeVqxHelpPanel::PlainText() const
{
    // Each line is converted on its own and joined with CR LF, so a title "Pomoc" over two items
    // gives three lines. A line break inside an item's markup stays inside that item's text.
    QStringList lines;
    for (int i = 0; i < lb->Count(); ++i)
        lines << MarkupToPlain(lb->ItemText(i));
    return MarkupToPlain(lbTytul->Caption()) + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

void TeVqxHelpPanel::SkopiujtekstydoSchowka1Click() { CopyTextToClipboard(PlainText()); }

void TeVqxHelpPanel::bHelpWWWClick() { OpenMakerPage(QStringLiteral("pomoc")); }

TeVqxHelpPanel *HelpPanel() { return helpPanel(); }

QWidget *HelpPanelHost() { return helpHost(); }

void AddHelpPanel(QWidget *hostPanel)
{
    // A second call does nothing while the first panel lives, so the start-up may ask again
    // without getting two columns.
    if (helpPanel() || !hostPanel)
        return;
    QWidget *form = hostPanel->window();
    auto *holder = new TvqxPanel(form, alRight);
    holder->setObjectName(QStringLiteral("pHelpPanelHost"));
    holder->setFixedWidth(208);
    // The option decides only the first visibility. The panel is built even when hidden, so that
    // ToggleHelpPanel can show it later and FillHelpPanel keeps it up to date meanwhile.
    holder->setVisible(!Opcje().UkryjHelpPanel);
    helpHost() = holder;
    helpPanel() = qobject_cast<TeVqxHelpPanel *>(EmbedForm(FormClassOf<TeVqxHelpPanel>(), holder, 0));
    MarkHoldsNoListObjects(helpPanel());
}

void FillHelpPanel(TVqxForm *form, int kind)
{
    TeVqxHelpPanel *panel = helpPanel();
    if (!panel || !form)
        return;
    // The filter goes by the class name in the meta-object, so a new form whose class name
    // contains "Panel" or "Toolbar" is silently left out. The help panel excludes itself the same
    // way.
    const QString className = QString::fromLatin1(form->metaObject()->className());
    // The embedded panels and toolbars, and the message dialog, are never the subject.
    if (className.contains(QLatin1String("Panel")) || className.contains(QLatin1String("Toolbar")) ||
        className == QLatin1String("TeVqxWarningDialog"))
        return;

    // Remembered for the HelpPanelSubject hook. Form is a guarded pointer, so it reads as null
    // after the form is destroyed, while Kind keeps its last value.
    panel->Form = form;
    panel->Kind = kind;
    if (form->isWindow())
        form->installEventFilter(&subjectHideWatch());
    // A form without a help number of its own gets one from its kind: kind 12 gives 4012. A number
    // already present is left alone, and kind 0 assigns none.
    if (form->HelpContext() == 0 && kind != 0)
        form->SetHelpContext(kind + 4000);

    ListModule(panel, form->windowTitle(), form->toolTip());
    // The information label is optional and found by its object name; renaming it in a form would
    // drop these lines without an error.
    if (auto *info = form->findChild<TVqxInfoLabel *>(QStringLiteral("iHelp")))
        for (const QString &line : info->InfoText())
            panel->lb->Add(line.toHtmlEscaped());

    const int context = form->HelpContext();
    panel->lbTytul->setToolTip(context ? QString::number(context) : QString());

    panel->lbBaza->setVisible(kind != 0);
    if (kind == 0)
        return;
    QString text;
    // The figures are a mere addition, so an error while finding the list or reading the file must
    // not disturb the form being described. The text is assigned in one go, so after an error the
    // caption is empty, not half filled.
    try {
        if (tVqxList *list = FindListByKind(kind)) {
            const QFileInfo file(list->FileName);
            // The additions journalled beside the file are part of its data:
            // its size and time count them (a missing journal adds nothing).
            const QString journal = JournalNameOf(list->FileName);
            // A file of 10000 bytes with a journal of 500 is shown as 10500, and the later of the
            // two times counts as the change.
            const qint64 size = FileSizeOf(list->FileName) + FileSizeOf(journal);
            const TDateTime changed = std::max(FileDateTimeOf(list->FileName), FileDateTimeOf(journal));
            // A list still read in slices (its module shows what is read so
            // far) is not read whole here for its count: the module asks
            // again once the read ends.
            const bool reading = list->SlicedLoadPending() && list->NotLoaded();
            // The name loses only its last suffix: "adresy.stare.txt" is shown as "adresy.stare".
            text = file.completeBaseName() + QStringLiteral("\r\n") + QStringLiteral("w folderze ") + file.absolutePath() + QStringLiteral("\r\n") +
                   SizeToText(size) + QStringLiteral("\r\n") + QStringLiteral("zmodyfikowana ") +
                   RelativeDateText(changed) + QStringLiteral("\r\n") + QStringLiteral("pozycji: ") +
                   (reading ? QStringLiteral(u"wczytuję…") : QString::number(list->Count()));
        } else {
            // No list is found for this kind, so only the name its data file would have is shown,
            // without size, time or count.
            text = QFileInfo(DataFilePath(kind)).completeBaseName();
        }
    } catch (...) {
    }
    panel->lbBaza->SetCaption(text);
}

void ShowModuleWithoutFormInHelpPanel(const QString &name, const QString &hint)
{
    TeVqxHelpPanel *panel = helpPanel();
    if (!panel)
        return;
    // Form and Kind are cleared together, so that HelpPanelSubject does not go on reporting the
    // module described before.
    panel->Form = nullptr;
    panel->Kind = 0;
    ListModule(panel, name, hint);
    panel->lbTytul->setToolTip(QString());
    // The module's data file is the one that could not be taken: it is not
    // read here for its figures.
    panel->lbBaza->setVisible(false);
}

void ToggleHelpPanel()
{
    QWidget *host = helpHost();
    if (!host)
        return;
    // isHidden tells whether the holder itself was hidden. isVisible would also be false while the
    // main window is not shown, and the toggle would then turn the wrong way.
    host->setVisible(host->isHidden());
}

void RegisterHelpPanel()
{
    TShellCommands &commands = ShellCommands();
    commands.AddHelpPanel.Register([](QWidget *host) { AddHelpPanel(host); });
    commands.ToggleHelpPanel.Register([] { ToggleHelpPanel(); });
    TModuleHostHooks &hooks = ModuleHostHooks();
    hooks.FillHelpPanel = FillHelpPanel;
    // Without a panel the hook returns a default subject, so the caller gets an answer at any
    // time. The panel is looked up at each call, not captured, because it may be made or destroyed
    // after registration.
    hooks.HelpPanelSubject = [] {
        THelpPanelSubject subject;
        if (TeVqxHelpPanel *panel = helpPanel()) {
            subject.Form = panel->Form;
            subject.Kind = panel->Kind;
        }
        return subject;
    };
}
