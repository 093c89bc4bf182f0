/*
 * Lists the contractors in a filtered grid with details, and lets one be chosen as the current
 * contractor. The letter tab, both combos and the search text lead to Refresh, which filters the
 * contractors list into m_filtered and shows it whole or in slices; the commands for several
 * contractors refresh first and then walk m_filtered. Sliced rows are written later, so the source
 * list and its stamp are kept to notice an outdated listing. TeWyborKontrahenta adds choosing and
 * cancelling: SelectContractor runs it modally and takes the answer from the list's current
 * contractor, not from the form.
 */
#include "app/WyborKontrahenta.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "app/AppServices.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "app/ModulListy.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/LookupCombo.h"
#include "ui/Cp1250Input.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/GlyphStore.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QEvent>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr int kCellWidth = 60;

} // namespace

// One contractor's grid row: ID, name / address / group and remarks, NIP.
void TContractorsFormBase::FormatRow(tVqxObject *object, TRowWriter &row) const
{
    // An object of another type, or none, leaves its row unwritten.
    auto *item = dynamic_cast<tVqxItem *>(object);
    if (!item)
        return;
    const TDane &d = item->Dane;
    QString extra = item->Group();
    AppendWithSeparator(extra, item->Notes(), QStringLiteral(", "));
    // Remarks may hold line breaks, but they share the third line of the cell, so each break
    // becomes a space: "A\r\nB" is shown as "A B".
    extra.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Cells are read as markup, so the data is escaped; a "<" in a name would otherwise be taken
    // for a tag. Cell 0, the ordinal, is not written here.
    row.SetCell(1, EscapeMarkup(d.ID));
    row.SetCell(2, CellThreeLines(kCellWidth, EscapeMarkup(DaneDisplayName(d)), EscapeMarkup(DaneAddressLine(d)),
                                  EscapeMarkup(extra), true));
    row.SetCell(3, EscapeMarkup(d.NIP));
}

QStringList TContractorsFormBase::ColumnTitles() const
{
    return {QStringLiteral("Lp."), QStringLiteral("ID"), QStringLiteral(u"Nazwa i adres"), QStringLiteral("NIP")};
}

tVqxItem *SelectedContractorOrError(const TVqxGrid *grid) { return SelectedPartyOrError(grid); }

tVqxList &RequireContractorsList()
{
    tVqxList *list = ContractorsList();
    // The list may not exist yet; the error ends the call here, so callers can use the reference
    // without a test of their own.
    if (!list)
        RaiseError(QStringLiteral(u"Lista kontrahentów nie została jeszcze utworzona."));
    return *list;
}

namespace {

tVqxItem *SelectedOrError(const TVqxGrid *grid) { return SelectedContractorOrError(grid); }
tVqxList &Contractors() { return RequireContractorsList(); }

// A filter combo of the quick-search panel over its dictionary list.
QComboBox *FilterCombo(QWidget *parent, const char *name, const char16_t *list)
{
    QComboBox *combo = NewDictionaryCombo(parent, name, list);
    combo->setFixedWidth(140);
    SetAlign(combo, alRight);
    return combo;
}

} // namespace

// ---- TContractorsFormBase ------------------------------------------------------------

TContractorsFormBase::TContractorsFormBase(QWidget *parent) : TPartyListForm(parent)
{
    resize(820, 520);
    pSzybkieWyszukiwanie = new TvqxPanel(this, alTop);
    pSzybkieWyszukiwanie->setObjectName(QStringLiteral("pSzybkieWyszukiwanie"));
    eHandlowiec = FilterCombo(pSzybkieWyszukiwanie, "eHandlowiec", u"Handlowcy.dat");
    eHandlowiec->setToolTip(QStringLiteral("Handlowiec"));
    cbGrupa = FilterCombo(pSzybkieWyszukiwanie, "cbGrupa", u"Grupy.dat");
    cbGrupa->setToolTip(QStringLiteral("Grupa"));
    eNazwa = new QLineEdit(pSzybkieWyszukiwanie);
    eNazwa->setObjectName(QStringLiteral("eNazwa"));
    eNazwa->setValidator(new TCp1250Validator(eNazwa));
    eNazwa->setPlaceholderText(QStringLiteral(u"Szukaj w danych kontrahentów"));
    // Takes the width that the two fixed combos at the right leave free.
    SetAlign(eNazwa, alClient);
    pSzybkieWyszukiwanie->setFixedHeight(eNazwa->sizeHint().height() + 4);

    tsKontakty = new TvqxTabSetFlat(this);
    tsKontakty->setObjectName(QStringLiteral("tsKontakty"));
    // This tab has to stay first, because LetterFilter reads index 0 as no filter. The captions of
    // the others are themselves the filter letters, so a changed caption changes what is searched
    // for.
    QStringList tabs{QStringLiteral("wszyscy")};
    for (const char16_t *letter : {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"L", u"M",
                                   u"N", u"O", u"P", u"R", u"S", u"T", u"U", u"W", u"Z"})
        tabs << QString::fromUtf16(letter);
    tsKontakty->SetItems(tabs);
    SetAlign(tsKontakty, alTop);
    tsKontakty->setFixedHeight(22);

    pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    pDolny->setFixedHeight(32);

    BuildCommandPanel();
    bDomyslny = AddCommandButton("bDomyslny", QStringLiteral(u"Domyślny"), b_Ludki);
    bDrukuj = AddCommandButton("bDrukuj", QStringLiteral("Drukuj"), b_Drukuj);

    BuildDetailsPanel();
    lbGrupa = AddDetailLabel("lbGrupa");
    lbHandlowiec = AddDetailLabel("lbHandlowiec");
    lbUwagi = AddDetailLabel("lbUwagi");
    // Placed below the labels each time it is shown.
    iFoto = new TVqxImage(pSzczegoly);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    iFoto->hide();

    BuildGrid();
    // The grid can change its size while the form keeps its own, so the form's resizeEvent alone
    // would miss some changes; eventFilter fits the columns for those.
    sg->installEventFilter(this);
    ConnectGuarded(sg, &QAbstractItemView::doubleClicked, this, [this] { RowDoubleClicked(); });

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    sg->SetPopupMenu(pm);
    AddMenuItem("Nowy1", QStringLiteral("Nowy"), [this] { lbDodajNowegoClick(); });
    AddMenuItem("Dodajkopi1", QStringLiteral(u"Dodaj kopię"), [this] { lbDodajKopieClick(); });
    AddMenuItem("Edycja1", QStringLiteral("Edycja"), [this] { lbEdycjaClick(); });
    AddMenuItem("Usu1", QStringLiteral(u"Usuń"), [this] { bUsunClick(); });
    // True marks a request made by the user, who is told when the contractor is the default
    // already.
    AddMenuItem("Ustawjakodomylnego1", QStringLiteral(u"Ustaw jako domyślnego"), [this] { bDomyslnyClick(true); });
    AddMenuItem("KopiujdanedoSchowka1", QStringLiteral("Kopiuj dane do schowka"), [this] { bDoSchowkaClick(); });
    AddMenuItem("WyszukajwgnazwyadresuNIPuitd1", QStringLiteral(u"Wyszukaj wg nazwy, adresu, NIPu itd."),
                [this] { SearchClick(); });
    AddMenuItem("Maildowybranychklientw1", QStringLiteral(u"Mail do wybranych klientów"),
                [this] { Maildowybranychklientw1Click(); });
    AddMenuItem("Nalepkiadresowedlawybranychkontrahentw1",
                QStringLiteral(u"Nalepki adresowe dla wybranych kontrahentów"),
                [this] { Nalepkiadresowedlawybranychkontrahentw1Click(); });
    AddMenuItem("Drukujkopert1", QStringLiteral(u"Drukuj kopertę"), [this] { Drukujkopert1Click(); });
    AddMenuItem("Drukujpismodokontrahenta1", QStringLiteral("Drukuj pismo do kontrahenta"),
                [this] { Drukujpismodokontrahenta1Click(); });
    AddMenuItem("Drukujstronadresowdokopertyzokienkiem1",
                QStringLiteral(u"Drukuj stronę adresową do koperty z okienkiem"),
                [this] { Drukujstronadresowdokopertyzokienkiem1Click(); });

    bDomyslny->SetOnClick([this] { bDomyslnyClick(true); });
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    lbEmail->SetOnClick([this] { lbEmailClick(); });
    // The tab, the text and both combos share one handler that reads all four anew, so changing
    // one filter keeps the others in force.
    tsKontakty->SetOnClick([this] { GuardedCall([this] { Refresh(); }); });
    ConnectGuarded(eNazwa, &QLineEdit::textChanged, this, [this] { Refresh(); });
    ConnectGuarded(cbGrupa, &QComboBox::currentTextChanged, this, [this] { Refresh(); });
    ConnectGuarded(eHandlowiec, &QComboBox::currentTextChanged, this, [this] { Refresh(); });
}

TContractorsFormBase::~TContractorsFormBase() = default;

QAction *TContractorsFormBase::AddMenuItem(const char *name, const QString &caption, std::function<void()> click)
{
    // The menu owns the action, so the returned pointer must not be deleted. The menu has to exist
    // before the first call; derived forms may add items once this class is constructed.
    QAction *action = pm->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    ConnectGuarded(action, &QAction::triggered, this, [click] { click(); });
    return action;
}

tVqxList *TContractorsFormBase::PartyList() const { return ContractorsList(); }

tVqxList &TContractorsFormBase::RequirePartyList() const { return RequireContractorsList(); }

QString TContractorsFormBase::DetailCaption(const QString &text) const { return EscapeMarkup(text); }

QString TContractorsFormBase::TaxOfficesText(const QString &nip) const
{
    // The service is asked only for a number that is not empty and only while it is registered;
    // otherwise the text is empty.
    return nip.isEmpty() || !AppServices().UrzedySkarboweForNip.IsRegistered() ? QString()
                                                                              : AppServices().UrzedySkarboweForNip(nip);
}

void TContractorsFormBase::FillExtraDetails(tVqxItem *contractor)
{
    ShowDetail(lbGrupa, DetailCaption(contractor->Group()));
    ShowDetail(lbHandlowiec, DetailCaption(contractor->Salesperson()));
    ShowDetail(lbUwagi, DetailCaption(contractor->Notes()));
    // The photo below the labels, fitted into the width of the panel and the
    // height left under them, so that it covers none of the details: the
    // labels placed first at the heights their texts now need.
    if (QLayout *column = pSzczegoly->layout())
        column->activate();
    const QRect box = pSzczegoly->contentsRect();
    int top = box.top();
    // Hidden labels keep an old geometry that must not push the photo down. isVisibleTo is used
    // because it also works while the panel itself is not on the screen yet.
    for (const QWidget *label : pSzczegoly->findChildren<TvqxClickableLabel *>(Qt::FindDirectChildrenOnly))
        if (label->isVisibleTo(pSzczegoly))
            top = qMax(top, label->geometry().bottom() + 1);
    // QRect's bottom is the last row inside, hence the + 1. With a box from 0 to 299 and the
    // lowest label ending at 119, top is 120 and the photo gets 299 + 1 - 120 = 180 pixels. When
    // the labels fill the panel, the height stays at least 1.
    LoadPictureIntoImage(contractor->PhotoFile().trimmed(), iFoto, qMax(1, box.width()),
                         qMax(1, box.bottom() + 1 - top));
    iFoto->move(box.left(), top);
}

void TContractorsFormBase::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    if (m_shown)
        GuardedCall([this] { FitColumns(); });
}

void TContractorsFormBase::FitColumns()
{
    // The fitter is made by the first sliced listing; until then the columns are fitted at once,
    // even when lists work in slices.
    if (ListsInSlices() && m_fit)
        m_fit->Begin(sg, 2, true);
    else
        FitGridColumns(sg, 2, true, true);
}

bool TContractorsFormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sg && event->type() == QEvent::Resize && m_shown)
        GuardedCall([this] { FitColumns(); });
    // The resize is only observed; the event still goes on to the base class.
    return TVqxForm::eventFilter(watched, event);
}

QString TContractorsFormBase::LetterFilter() const
{
    const int tab = tsKontakty->TabIndex();
    // Both the first tab and no tab at all (-1) mean no letter. Tab 3, for example, gives "C",
    // since the letters start at index 1.
    return tab <= 0 ? QString() : tsKontakty->Items().value(tab);
}

void TContractorsFormBase::Refresh()
{
    // Filter controls can signal before the form is shown; there is nothing to list for them then.
    if (!m_shown)
        return;
    SetWaitCursor();
    // The destructor gives the cursor back on every way out: the early return for slices, the
    // normal end, or an exception from the filtering or listing.
    struct TRestore {
        ~TRestore() { RestoreDefaultCursor(); }
    } restore;
    FilterParties(ContractorsList(), *m_filtered, LetterFilter(), eHandlowiec->currentText(), cbGrupa->currentText(),
                  eNazwa->text());
    tVqxObject *current = ContractorsList() ? ContractorsList()->GetCurrent() : nullptr;
    if (ListsInSlices()) {
        ShowFilteredInSlices(current);
        return;
    }
    ShowFiltered(
        current, [this](tVqxObject *object, TRowWriter &row, TGridSums &) { FormatRow(object, row); }, ColumnTitles());
}

void TContractorsFormBase::ShowFilteredInSlices(tVqxObject *current)
{
    const QStringList titles = ColumnTitles();
    sg->SetColCount(int(titles.size()));
    const tVqxList *contractors = ContractorsList();
    // Noted before the grid is filled, because Alive compares against both as soon as a row is
    // asked for. Without a list they are null and 0.
    m_listedFrom = contractors;
    m_listedStamp = contractors ? contractors->EntriesStamp() : 0;
    TGridLazyRows lazy;
    lazy.Source.Write = [this](tVqxObject *object, int, TRowWriter &row) { FormatRow(object, row); };
    // A row not written yet is never written from a contractor the list
    // may have freed: the listing is made anew first.
    lazy.Source.Alive = [this] {
        if (ListedFromTheListAsItIs())
            return true;
        // Posted and not called directly, since the grid is in the middle of asking for a row and
        // a new listing would replace its rows under it. The flag keeps many outdated rows from
        // queueing many listings.
        PostGuardedOnce(this, m_relistQueued, [this] { ListedContractorsChanged(); });
        return false;
    };
    // The lambda below keeps this plain pointer, so m_filtered has to remain the same object as
    // long as the grid may ask for entries. Refresh refills that object instead of replacing it.
    tVqxList *filtered = m_filtered.get();
    const qsizetype count = filtered->Count();
    FillGridLazily(
        sg, int(count),
        [filtered](int item) {
            TVqxPersistent *entry = filtered->RawItem(item);
            return entry ? entry->AsObject() : nullptr;
        },
        false, current, lazy);
    // Row 0 of the grid holds the titles; the contractors follow below it.
    for (int col = 0; col < titles.size(); ++col)
        sg->SetCell(0, col, titles.at(col));
    // Made once and reused by later listings. From here on FitColumns also goes through it
    // whenever lists work in slices.
    if (!m_fit)
        m_fit = std::make_unique<TColumnsFitInSlices>();
    m_fit->Begin(sg, 2, true);
    sgClick();
}

bool TContractorsFormBase::ListedFromTheListAsItIs() const
{
    const tVqxList *contractors = ContractorsList();
    // Both parts are needed: a different list could carry an equal stamp, and the same list can
    // have changed since. A listing made at stamp 7 is outdated once the stamp is 8. No list, both
    // then and now, counts as unchanged.
    return contractors == m_listedFrom && (!contractors || contractors->EntriesStamp() == m_listedStamp);
}

void TContractorsFormBase::FitWholeNow()
{
    // Before the first sliced listing there is no fitter and nothing to finish.
    if (m_fit)
        m_fit->Slice(-1);
}

bool TContractorsFormBase::FittingInSlices() const { return m_fit && m_fit->Active(); }

void TContractorsFormBase::bDomyslnyClick(bool fromUser)
{
    tVqxItem *selected = SelectedOrError(sg);
    // The right is checked before the state, so a user without it gets that error even for a
    // contractor who is already the default.
    RequireRight(ContractorsList(), TRight::Edit);
    if (selected->Domyslny) {
        // Calls that do not come from the user end quietly here, with the list neither changed nor
        // marked as modified.
        if (fromUser)
            RaiseError(QStringLiteral(u"Zaznaczony element jest już domyślnym."));
        return;
    }
    tVqxList &list = Contractors();
    // One pass sets the mark on the selected contractor and clears it on the others, so two
    // defaults cannot remain, even if several were marked before.
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (auto *other = dynamic_cast<tVqxItem *>(list.GetItem(i)))
            other->Domyslny = other == selected ? 1 : 0;
    list.MarkModified();
    Refresh();
}

void TContractorsFormBase::lbEmailClick()
{
    tVqxItem *contractor = SelectedContractor();
    // Without a selection or a valid address the click does nothing, unlike the menu commands that
    // raise an error.
    if (contractor && IsValidEmail(contractor->Dane.Email))
        DesktopLauncher().OpenUrl(QStringLiteral("mailto:") + contractor->Dane.Email);
}

void TContractorsFormBase::SearchClick()
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Wyszukaj kontrahentów");
    request.Prompt[0] = QStringLiteral(u"Podaj fragment danych");
    request.Text[0] = eNazwa->text();
    const TInputBoxResult result = UiHooks().InputBox(request);
    // Setting the text starts the search by itself, through textChanged and Refresh. An unchanged
    // text sends no signal, so the listing stays as it is.
    if (result.OK)
        eNazwa->setText(result.Text[0]);
}

void TContractorsFormBase::Nalepkiadresowedlawybranychkontrahentw1Click()
{
    // Brings m_filtered up to date with the filters and the list before it is walked.
    Refresh();
    QList<TDane> parties;
    // The labels get copies of the data, in the order of the listing, and so do not depend on the
    // contractors staying in the list.
    for (qsizetype i = 0; i < m_filtered->RawCount(); ++i)
        if (auto *item = dynamic_cast<tVqxItem *>(m_filtered->RawItem(i)))
            parties << item->Dane;
    AppServices().ShowAddressLabelsFor(parties);
}

void TContractorsFormBase::Drukujkopert1Click()
{
    // The form receives the address of this local copy, which is valid only until the function
    // returns, so the pointer must not be kept longer.
    const TDane dane = SelectedContractorOrError(sg)->Dane;
    AppServices().ShowEnvelopeForm(&dane);
}

void TContractorsFormBase::Drukujpismodokontrahenta1Click()
{
    AppServices().ShowLetterForm(SelectedContractorOrError(sg)->Dane);
}

void TContractorsFormBase::Drukujstronadresowdokopertyzokienkiem1Click()
{
    AppServices().ShowAddressPageForm(SelectedContractorOrError(sg)->Dane);
}

void TContractorsFormBase::Maildowybranychklientw1Click()
{
    Refresh();
    QList<tVqxItem *> recipients;
    // Contractors without a valid address are left out silently. If 10 are listed and 3 have one,
    // the question below names 3 recipients.
    for (qsizetype i = 0; i < m_filtered->RawCount(); ++i)
        if (auto *item = dynamic_cast<tVqxItem *>(m_filtered->RawItem(i)); item && IsValidEmail(item->Dane.Email))
            recipients << item;
    if (recipients.isEmpty())
        RaiseError(QStringLiteral(u"Na liście nie ma żadnych klientów, posiadających adres e-mail!"));
    TMegaInputBoxRequest request;
    request.Caption = QStringLiteral(u"Mail do klientów");
    request.Prompt[0] = QStringLiteral("Temat maila");
    request.Prompt[1] = QStringLiteral(u"Treść maila");
    const TMegaInputBoxResult answer = DialogSeam().MegaInputBox(request);
    if (!answer.OK)
        return;
    const QString subject = answer.Text[0], body = answer.Text[1];
    // The last point at which nothing has been sent yet: a refusal leaves without a single mail.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wysłać mail?\r\nIlość odbiorców: ") +
                                 QString::number(recipients.size()) + QStringLiteral("\r\nTemat maila: ") + subject +
                                 QStringLiteral(u"\r\nTreść: \r\n") + body))
        return;
    int sent = 0;
    for (tVqxItem *item : recipients) {
        // Each recipient gets a separate message, so none of them sees the addresses of the
        // others.
        AppServices().SendMailMapi(QString(), body, subject, QStringList(), item->Dane.Email, item->Dane.Nazwa);
        ++sent;
    }
    UiHooks().MessageDialog(sent ? QStringLiteral(u"Ilość wygenerowanych maili: ") + QString::number(sent) +
                                       QStringLiteral(u"\r\nZostaną wysłane przez Twój program pocztowy.")
                                 : QStringLiteral(u"Nie wysłałem żadnych maili."));
}

// ---- TeWyborKontrahenta ---------------------------------------------------------------

TeWyborKontrahenta::TeWyborKontrahenta(QWidget *parent) : TContractorsFormBase(parent)
{
    setWindowTitle(QStringLiteral("Wybierz kontrahenta"));
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    SetCancelButton(bAnuluj);
    bAnuluj->SetOnClick([this] { SetModalResult(mrCancel); });
    lbWybierz = new TvqxClickableLabel(pDolny);
    lbWybierz->setObjectName(QStringLiteral("lbWybierz"));
    lbWybierz->SetCaption(QStringLiteral("<b>Wybierz</b>"));
    lbWybierz->SetGlyph(b_OK);
    lbWybierz->setFixedWidth(110);
    SetAlign(lbWybierz, alRight);
    lbWybierz->SetOnClick([this] { Wybierzjakoaktywnego1Click(); });
    // The base constructor has already filled the menu, so this item lands at its end.
    AddMenuItem("Wybierzjakoaktywnego1", QStringLiteral("Wybierz jako aktywnego"),
                [this] { Wybierzjakoaktywnego1Click(); });
}

void TeWyborKontrahenta::setVisible(bool visible)
{
    // Remembered before the base class shows the form, so that nothing done during the show can
    // alter what a cancel returns to. The separate flag is needed because having no current
    // contractor (null) is also a state to go back to.
    if (visible && !m_remembered && ContractorsList()) {
        m_previous = ContractorsList()->GetCurrent();
        m_remembered = true;
    }
    TContractorsFormBase::setVisible(visible);
    // Any way of closing other than mrOk counts as a cancel, the window's own close button
    // included.
    if (!visible && m_remembered && ModalResult() != mrOk && ContractorsList()) {
        // Not chosen: the contractor stays what it was.
        ContractorsList()->SetCurrent(m_previous);
        m_remembered = false;
    }
}

void TeWyborKontrahenta::ContractorRemoved(tVqxItem *contractor)
{
    // A removed contractor may be freed, and a cancel would then make a dead pointer current. With
    // null, the cancel leaves no contractor current.
    if (m_previous == contractor)
        m_previous = nullptr;
}

void TeWyborKontrahenta::Wybierzjakoaktywnego1Click()
{
    tVqxItem *contractor = SelectedOrError(sg);
    // Has to come before the form closes: SelectContractor reads the current contractor after
    // ShowModal, and mrOk is what stops setVisible from putting the previous one back.
    Contractors().SetCurrent(contractor);
    sg->viewport()->update();
    SetModalResult(mrOk);
}

tVqxItem *SelectContractor()
{
    std::unique_ptr<TeWyborKontrahenta> form(CreateForm<TeWyborKontrahenta>());
    const bool ok = form->ShowModal() == mrOk;
    tVqxItem *chosen = ok ? GetCurrentContractor() : nullptr;
    // A cancel and an accepted form without a current contractor end alike, in the silent abort,
    // so callers never receive null. The form is destroyed on this path too, by its unique_ptr.
    if (!chosen)
        RaiseUserAbort();
    return chosen;
}
