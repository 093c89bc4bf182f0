/*
 * Builds the tax-office window and carries out its commands on the shared office list, which
 * offices() fetches anew for each use. Refill rebuilds the grid from that list and ends in
 * sgClick, which copies the selected office into the editors. Typed changes travel the other way
 * only in bZastosujClick, so any Refill before it discards them. An import runs on the same path:
 * ImportText queues the usable lines, NextImportLine turns one into an office and shows it, and
 * EndImportStep, called last by apply and delete, brings the next.
 */
#include "contacts/ModulBazaUrzedow.h"

#include "contacts/UrzedySkarbowe.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "data/VqxList.h"
#include "platform/SystemInfo.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Callers dereference the result at once, so this relies on RaiseError not returning.
TUrzadSkarbowy *selectedOrError(const TeModulBazaUrzedowSkarbowych &form)
{
    TUrzadSkarbowy *office = form.SelectedOffice();
    if (!office)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return office;
}

// Only a missing list raises the error; a list that exists but has no entries is returned as it
// is.
tVqxList &offices()
{
    tVqxList *list = UrzedySkarboweList();
    if (!list)
        RaiseError(QStringLiteral(u"Baza urzędów jest pusta!"));
    return *list;
}

// The branch lookup is an optional service: without it, or for an empty account, the bank field
// just stays blank.
QString branchName(const QString &konto)
{
    return konto.isEmpty() || !Services().BankBranchName.IsRegistered() ? QString() : Services().BankBranchName(konto);
}

} // namespace

TeModulBazaUrzedowSkarbowych::TeModulBazaUrzedowSkarbowych(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Baza urzędów skarbowych"));
    resize(900, 600);
    auto *pPrawy = new TvqxPanel(this, alRight);
    pPrawy->setObjectName(QStringLiteral("pPrawy"));
    pPrawy->setFixedWidth(380);
    auto *editors = new QWidget(pPrawy);
    SetAlign(editors, alClient);
    auto *form = new QFormLayout(editors);
    form->setContentsMargins(4, 4, 4, 4);
    // The helper captures the constructor's locals by reference, so it must not be kept for use
    // after the constructor returns.
    auto edit = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(editors);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, e);
        return e;
    };
    auto memo = [&](const char *name, const QString &caption) {
        auto *m = new QPlainTextEdit(editors);
        m->setObjectName(QString::fromLatin1(name));
        m->setFixedHeight(48);
        form->addRow(caption, m);
        return m;
    };
    eNazwa = edit("eNazwa", QStringLiteral("Nazwa"));
    eAdres = edit("eAdres", QStringLiteral("Adres"));
    eKod = edit("eKod", QStringLiteral("Kod"));
    eMiasto = edit("eMiasto", QStringLiteral("Miasto"));
    eWoj = edit("eWoj", QStringLiteral(u"Województwo"));
    eID = edit("eID", QStringLiteral("Identyfikator"));
    eKonto = edit("eKonto", QStringLiteral("Konto"));
    eBank = edit("eBank", QStringLiteral("Bank"));
    // The bank name is derived from the account by eKontoChange and is not stored with the office,
    // hence read-only.
    eBank->setReadOnly(true);
    eNIP1 = edit("eNIP1", QStringLiteral(u"NIP zaczyna się od"));
    eNIP2 = edit("eNIP2", QStringLiteral(u"lub od"));
    mWlasciwoscPIT = memo("mWlasciwoscPIT", QStringLiteral(u"Właściwość PIT"));
    mWlasciwoscVAT = memo("mWlasciwoscVAT", QStringLiteral(u"Właściwość VAT"));
    mMiastaGminy = memo("mMiastaGminy", QStringLiteral("Miasta i gminy"));
    cbUrzadCelny = new QCheckBox(QStringLiteral(u"Urząd celny"), editors);
    cbUrzadCelny->setObjectName(QStringLiteral("cbUrzadCelny"));
    form->addRow(QString(), cbUrzadCelny);
    lbKonta = new QLabel(editors);
    lbKonta->setObjectName(QStringLiteral("lbKonta"));
    lbKonta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Konta"), lbKonta);

    auto *pPrzyciski = new TvqxPanel(pPrawy, alBottom);
    pPrzyciski->setFixedHeight(64);
    auto *pRzad1 = new TvqxPanel(pPrzyciski, alTop);
    pRzad1->setFixedHeight(32);
    auto *pRzad2 = new TvqxPanel(pPrzyciski, alTop);
    pRzad2->setFixedHeight(32);
    auto button = [](QWidget *row, const char *name, const QString &caption, TVqxGlyphType glyph) {
        auto *b = new TvqxColorButton(row);
        b->setObjectName(QString::fromLatin1(name));
        b->SetCaptionGlyph(caption, glyph);
        b->setFixedSize(120, 28);
        SetAlign(b, alLeft);
        return b;
    };
    bNowy = button(pRzad1, "bNowy", QStringLiteral("Nowy"), b_Dodaj);
    bZastosuj = button(pRzad1, "bZastosuj", QStringLiteral("Zastosuj"), b_OK);
    bUsun = button(pRzad1, "bUsun", QStringLiteral(u"Usuń"), b_Usun);
    vqxColorButton3 = button(pRzad2, "vqxColorButton3", QStringLiteral("Przypisz NIP..."), b_Write);
    vqxColorButton1 = button(pRzad2, "vqxColorButton1", QStringLiteral(u"Lista wyjątków"), b_Notka);

    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetOnClick([this] { sgClick(); });

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    sg->SetPopupMenu(pm);
    // The click function is copied into the connection, because the menu goes on using it after
    // the constructor has returned.
    auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        QAction *action = pm->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(action, &QAction::triggered, this, [click] { click(); });
    };
    // The numbers given here and in the next three entries are the cases of GoSortujUrzedyClick; 4
    // is handled by its default branch.
    item("wgnazwyurzdu1", QStringLiteral(u"Sortuj wg nazwy urzędu"), [this] { GoSortujUrzedyClick(1); });
    item("wgmiejscowoci1", QStringLiteral(u"Sortuj wg miejscowości"), [this] { GoSortujUrzedyClick(2); });
    item("wgkodupocztowego1", QStringLiteral("Sortuj wg kodu pocztowego"), [this] { GoSortujUrzedyClick(3); });
    item("wgnumerukonta1", QStringLiteral("Sortuj wg numeru konta"), [this] { GoSortujUrzedyClick(4); });
    item("Dopiszzplikutxt1", QStringLiteral("Dopisz z pliku TXT..."), [this] { Dopiszzplikutxt1Click(); });
    item("Zmiennumeryna20031", QStringLiteral(u"Zmień numery rozliczeniowe na 2003"),
         [this] { Zmiennumeryna20031Click(); });
    item("Dodajdolistykontrahentw1", QStringLiteral(u"Dodaj do listy kontrahentów"),
         [this] { Dodajdolistykontrahentw1Click(); });
    // The envelope and the letter go to the office as a party of the PIT form.
    item("Drukujkopert1", QStringLiteral(u"Drukuj kopertę"), [this] {
        // The party is built before the form is opened, so with nothing selected the error appears
        // instead of an envelope form.
        const TDane dane = UrzadSkarbowyToDanePit(*selectedOrError(*this));
        AppServices().ShowEnvelopeForm(&dane);
    });
    item("Drukujpismodourzdu1", QStringLiteral(u"Drukuj pismo do urzędu"),
         [this] { AppServices().ShowLetterForm(UrzadSkarbowyToDanePit(*selectedOrError(*this))); });

    bNowy->SetOnClick([this] { bNowyClick(); });
    SetNewDocumentCommand([this] { bNowyClick(); });
    bZastosuj->SetOnClick([this] { bZastosujClick(); });
    bUsun->SetOnClick([this] { bUsunClick(); });
    vqxColorButton3->SetOnClick([this] { vqxColorButton3Click(); });
    vqxColorButton1->SetOnClick([this] { vqxColorButton1Click(); });
    // textChanged also fires when the program sets the text, so filling the editors in sgClick
    // refreshes the bank name and the identifier colour without a separate call.
    ConnectGuarded(eKonto, &QLineEdit::textChanged, this, [this] { eKontoChange(); });
    ConnectGuarded(eID, &QLineEdit::textChanged, this, [this] { eIDChange(); });
}

// The list is loaded on the first show, not in the constructor. m_shown is set before the loading
// starts, so showing the window again does not load it again, and an error during loading is not
// repeated on each show.
void TeModulBazaUrzedowSkarbowych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    GuardedCall([this] {
        UiHooks().SetProgressText(QStringLiteral(u"Ustawiam listę urzędów..."));
        tVqxList &list = offices();
        // The result is dropped on purpose: counting makes the list read its entries, which has to
        // happen before its current entry is asked for.
        list.Count();
        Refill(dynamic_cast<TUrzadSkarbowy *>(list.GetCurrent()));
        UiHooks().ClearProgress();
    });
}

// Until the first show the grid has no columns set up by Refill, so there is nothing to fit yet.
void TeModulBazaUrzedowSkarbowych::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    if (m_shown)
        GuardedCall([this] { FitGridColumns(sg, 1, true, true); });
}

// Rebuilds the grid and puts the selection on the given office, or leaves the choice to the grid
// filling when it is null. The closing sgClick brings the editors in line with the new selection,
// so text that was typed but not applied is lost.
void TeModulBazaUrzedowSkarbowych::Refill(TUrzadSkarbowy *select)
{
    sg->SetColCount(2);
    // An entry that is not a tax office still goes through this function but gets no text in
    // column 1.
    FillGridFromListEx(sg, &offices(), false, select, [](tVqxObject *object, TRowWriter &row, TGridSums &) {
        if (auto *office = dynamic_cast<TUrzadSkarbowy *>(object))
            row.SetCell(1, office->OpisHtmlDoListy());
    });
    sg->SetCell(0, 0, QStringLiteral("Lp."));
    sg->SetCell(0, 1, QStringLiteral(u"Urząd"));
    FitGridColumns(sg, 1, true, true);
    sgClick();
}

// Gives null both when no row is selected and when the row's object is of another type, so callers
// have one case to check.
TUrzadSkarbowy *TeModulBazaUrzedowSkarbowych::SelectedOffice() const
{
    return dynamic_cast<TUrzadSkarbowy *>(GridSelectedObject(sg));
}

// Fills every editor from the stored office. With nothing selected it clears them, and cbIBANClick
// then shows a dash for the accounts.
void TeModulBazaUrzedowSkarbowych::sgClick()
{
    // Expanding the row is only a matter of display: if it fails, the error is dropped so that the
    // editors still get filled.
    try {
        ExpandCurrentGridRow(sg);
    } catch (...) {
    }
    // A default-constructed office stands in for a missing selection, so the same assignments
    // below also do the clearing.
    const TUrzadSkarbowy blank;
    const TUrzadSkarbowy *office = SelectedOffice();
    const TUrzadSkarbowy &o = office ? *office : blank;
    eNazwa->setText(o.Nazwa);
    eAdres->setText(o.Adres);
    eKod->setText(o.Kod);
    eMiasto->setText(o.Miasto);
    eWoj->setText(o.Wojewodztwo);
    eID->setText(o.ID);
    eKonto->setText(o.Konto);
    eNIP1->setText(o.NIP1);
    eNIP2->setText(o.NIP2);
    mWlasciwoscPIT->setPlainText(o.WlasciwoscPIT);
    mWlasciwoscVAT->setPlainText(o.WlasciwoscVAT);
    mMiastaGminy->setPlainText(o.MiastaGminy);
    cbUrzadCelny->setChecked(o.UrzadCelny != 0);
    cbIBANClick();
}

// Works from the stored office and not from the editor, so a newly typed account changes these
// lines only after bZastosujClick has stored it and Refill has run.
void TeModulBazaUrzedowSkarbowych::cbIBANClick()
{
    const TUrzadSkarbowy *office = SelectedOffice();
    if (!office || office->Konto.trimmed().isEmpty()) {
        lbKonta->setText(QStringLiteral("-"));
        return;
    }
    // The accounts need the payments folder's account split; without it the
    // panel says so instead of showing a wrong number.
    QString text;
    try {
        // A customs office gets two lines, AKC and INNE, and any other office three: PIT, CIT and
        // VAT. The text is assigned only once all lines are made, so if one account fails the
        // message replaces the whole block and no partial list is shown.
        auto line = [office](const char *label, const char *kind) {
            return QString::fromUtf8(label) + office->TaxAccount(QString::fromLatin1(kind));
        };
        text = office->UrzadCelny ? QStringList{line("AKC: ", "-222-4"), line("INNE: ", "-222-7")}.join(
                                        QStringLiteral("\r\n"))
                                  : QStringList{line("PIT: ", "-222-3"), line("CIT: ", "-222-1"),
                                                line("VAT: ", "-222-2")}
                                        .join(QStringLiteral("\r\n"));
    } catch (const Exception &e) {
        text = e.Message();
        // A leading "%" does not belong to the text for the user: "%Brak" would be shown as
        // "Brak".
        if (text.startsWith(QLatin1Char('%')))
            text.remove(0, 1);
    }
    lbKonta->setText(text);
}

void TeModulBazaUrzedowSkarbowych::eKontoChange() { eBank->setText(branchName(eKonto->text())); }

// Marks the identifier yellow when another office already has it. An empty identifier and the
// selected office's own one stay uncoloured. The colour is only a hint, as bZastosujClick stores
// the identifier without looking at it.
void TeModulBazaUrzedowSkarbowych::eIDChange()
{
    const QString id = eID->text();
    const TUrzadSkarbowy *owner = id.isEmpty() ? nullptr : FindUrzadSkarbowyById(id);
    const bool white = !owner || owner == SelectedOffice();
    eID->setStyleSheet(white ? QString() : QStringLiteral("background-color: yellow"));
}

// Starts the new office as a copy of the selected one's stored data, not of what is typed in the
// editors. ID and MiastaGminy are left empty; with nothing selected the whole office is blank.
void TeModulBazaUrzedowSkarbowych::bNowyClick()
{
    auto office = std::make_unique<TUrzadSkarbowy>();
    if (const TUrzadSkarbowy *source = SelectedOffice()) {
        office->Nazwa = source->Nazwa;
        office->Adres = source->Adres;
        office->Kod = source->Kod;
        office->Miasto = source->Miasto;
        office->UrzadCelny = source->UrzadCelny;
        office->Konto = source->Konto;
        office->NIP1 = source->NIP1;
        office->NIP2 = source->NIP2;
        office->WlasciwoscPIT = source->WlasciwoscPIT;
        office->WlasciwoscVAT = source->WlasciwoscVAT;
        office->Wojewodztwo = source->Wojewodztwo;
        // The NIP list binds NIPs to one office: a new office starts without it.
    }
    // The list takes the object over in the next line, so the plain pointer is kept here for
    // selecting the new row.
    TUrzadSkarbowy *added = office.get();
    offices().Add(office.release());
    Refill(added);
}

// Stores all editors in the selected office, then saves the list. EndImportStep has to stay last:
// during an import it replaces the selection and the editors with the next office, so this one
// must be stored and saved before.
void TeModulBazaUrzedowSkarbowych::bZastosujClick()
{
    TUrzadSkarbowy *office = selectedOrError(*this);
    office->Nazwa = eNazwa->text();
    office->Adres = eAdres->text();
    office->Kod = eKod->text();
    office->Miasto = eMiasto->text();
    office->Konto = eKonto->text();
    office->NIP1 = eNIP1->text();
    office->NIP2 = eNIP2->text();
    office->WlasciwoscPIT = mWlasciwoscPIT->toPlainText();
    office->WlasciwoscVAT = mWlasciwoscVAT->toPlainText();
    office->Wojewodztwo = eWoj->text();
    office->ID = eID->text();
    office->MiastaGminy = mMiastaGminy->toPlainText();
    // The flag is a number that sgClick reads as "not zero"; applying therefore turns any other
    // non-zero value into 1.
    office->UrzadCelny = cbUrzadCelny->isChecked() ? 1 : 0;
    tVqxList &list = offices();
    list.SetCurrent(office);
    list.MarkModified();
    Refill(office);
    SaveReferenceList(list);
    EndImportStep();
}

void TeModulBazaUrzedowSkarbowych::bUsunClick()
{
    TUrzadSkarbowy *office = selectedOrError(*this);
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć ten urząd?\r\n") + office->Nazwa + QStringLiteral("\r\n") +
                                office->Miasto)) {
        // Remove hands the office back, and holding it here keeps it alive until Refill has
        // rebuilt the rows that referred to it. It is destroyed at the end of this block.
        std::unique_ptr<TVqxPersistent> removed = offices().Remove(office);
        Refill(nullptr);
    }
    // This runs after a "no" as well: during an import the office then stays in the list and the
    // next line is shown.
    EndImportStep();
}

// Reorders the shared list itself, not just the rows, and marks it modified, so the order is part
// of the data.
void TeModulBazaUrzedowSkarbowych::GoSortujUrzedyClick(int tag)
{
    // Keys are compared as lower-case text, not as numbers: an account beginning with "10" comes
    // before one beginning with "9". An entry that is not an office has an empty key and sorts to
    // the front.
    auto key = [tag](tVqxObject *object) {
        const auto *o = dynamic_cast<TUrzadSkarbowy *>(object);
        if (!o)
            return QString();
        switch (tag) {
        case 1: return LowerText(o->Nazwa);
        case 2: return LowerText(o->Miasto);
        case 3: return LowerText(o->Kod);
        default: return LowerText(o->Konto);
        }
    };
    offices().Sort([&key](tVqxObject *a, tVqxObject *b) { return key(a).compare(key(b)); });
    offices().MarkModified();
    Refill(SelectedOffice());
}

// Needs no selection: without one, null is passed on, unlike in the commands that go through
// selectedOrError.
void TeModulBazaUrzedowSkarbowych::vqxColorButton3Click()
{
    AssignNipToUrzadSkarbowy(QString(), SelectedOffice(), QString());
}

void TeModulBazaUrzedowSkarbowych::vqxColorButton1Click()
{
    const QString lines = ReadTextFile(NipExceptionsFileName());
    if (lines.isEmpty())
        RaiseError(QStringLiteral(u"Lista wyjątków jest pusta!\r\nLub nie udało się jej odczytać."));
    DialogSeam().ShowMessageList(QStringLiteral(u"Lista wyjątków"), QStringLiteral(u"Lista wyjątków NIPów"), lines);
}

void TeModulBazaUrzedowSkarbowych::Zmiennumeryna20031Click()
{
    ChangeSortCodes2003();
    Refill(SelectedOffice());
}

void TeModulBazaUrzedowSkarbowych::Dopiszzplikutxt1Click()
{
    const QString file = UiHooks().AskOpenFileName(QStringLiteral("Plik bazy"), DesktopFolder() + QStringLiteral("*.txt"),
                                                   QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    // Cancelling stops here, before ImportText clears the queue, so lines still waiting from an
    // earlier import are kept.
    if (file.isEmpty())
        RaiseUserAbort();
    ImportText(ReadTextFile(file));
}

// Joins the quoted line breaks, splits the text into lines and queues the usable ones. A new
// import replaces whatever was still queued. If no line qualifies, the list and the grid stay as
// they were.
void TeModulBazaUrzedowSkarbowych::ImportText(const QString &text)
{
    // Line breaks inside quotes belong to the field: they become "|".
    QString joined;
    // A doubled quote inside a field flips the state twice and so changes nothing. The quotes stay
    // in the text here; NextImportLine removes them.
    bool quoted = false;
    for (QChar ch : text) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        joined += quoted && (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ? QChar(QLatin1Char('|')) : ch;
    }
    // A CR LF pair has become "||", and empty lines give longer runs. Repeating until none is left
    // makes each run a single "|", so "A\r\n\r\nB" ends as "A|B" and the parts keep their
    // positions.
    while (joined.contains(QStringLiteral("||")))
        joined.replace(QStringLiteral("||"), QStringLiteral("|"));
    m_pending.clear();
    for (const QString &line : joined.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // More than two tabs means at least four fields, so fields 1 and 3, counted from 0, exist;
        // both must also have content. This drops blank and incomplete lines.
        if (line.count(QLatin1Char('\t')) > 2 && !fields.value(1).isEmpty() && !fields.value(3).isEmpty())
            m_pending << line;
    }
    m_importing = false;
    NextImportLine();
}

void TeModulBazaUrzedowSkarbowych::NextImportLine()
{
    // An empty queue ends the import and leaves the office shown last in place.
    if (m_pending.isEmpty()) {
        m_importing = false;
        return;
    }
    const QString line = m_pending.takeFirst();
    const QStringList fields = line.split(QLatin1Char('\t'));
    // The parts are name, place and street, in that order; a missing part gives an empty text.
    const QStringList parts = fields.value(1).remove(QLatin1Char('"')).split(QLatin1Char('|'));
    auto office = std::make_unique<TUrzadSkarbowy>();
    office->Nazwa = parts.value(0).trimmed();
    office->Adres = parts.value(2).trimmed();
    const QString place = parts.value(1).trimmed();
    // The place is a six-character code, one separator and the town: "00-001 Warszawa" gives
    // "00-001" and "Warszawa". If the text is shorter than that, the town is empty.
    office->Kod = place.left(6);
    office->Miasto = place.mid(7).trimmed();
    office->Konto = fields.value(3).trimmed();
    // The whole source line goes into the memo and onto the clipboard, so the fields not taken
    // over can still be read while the office is checked.
    office->MiastaGminy = line;
    CopyTextToClipboard(line);
    TUrzadSkarbowy *added = office.get();
    offices().Add(office.release());
    m_importing = true;
    Refill(added);
}

// Does nothing outside an import. It does not check which office was applied or deleted: either
// action on any office brings the next line.
void TeModulBazaUrzedowSkarbowych::EndImportStep()
{
    if (m_importing)
        NextImportLine();
}

void TeModulBazaUrzedowSkarbowych::Dodajdolistykontrahentw1Click()
{
    TUrzadSkarbowy *office = selectedOrError(*this);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy dopisać ten urząd skarbowy do bazy kontrahentów?\r\n") +
                                 office->OpisHtmlDoListy()))
        return;
    // The contractor list may not exist yet, so it is checked before the new entry is built.
    tVqxList *contractors = ContractorsList();
    if (!contractors)
        RaiseError(QStringLiteral(u"Lista kontrahentów nie została jeszcze utworzona."));
    auto item = std::make_unique<tVqxItem>();
    item->SetDane(UrzadSkarbowyToDanePit(*office));
    item->SetGroup(QStringLiteral(u"urzędy skarbowe"));
    tVqxItem *added = item.get();
    contractors->Add(item.release());
    UiHooks().MessageDialog(QStringLiteral(u"%Dopisałem kontrahenta.\r\n") + added->OpisHtmlDoListy());
}

void RegisterTaxOfficeModule() { RegisterModuleForm(207, FormClassOf<TeModulBazaUrzedowSkarbowych>()); }
