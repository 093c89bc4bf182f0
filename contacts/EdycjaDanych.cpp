/*
 * Edits one party in a form, either as a bare record or as a party item with trade terms and tax
 * data. The constructor builds the pages, connects the change handlers and then loads the fields,
 * so the handlers already work during loading. Until OK has passed its checks, edits live in the
 * controls and in the form's own copies of the party and tax data. OK writes the trade terms
 * straight into the item, while EditDane and EditDaneItemForm write the party back. Several
 * lookups go through services that may not be registered.
 */
#include "contacts/EdycjaDanych.h"

#include "contacts/EdycjaDanychSkarbowych.h"
#include "app/WyborKontrahenta.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/RegistrationPlates.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/LookupCombo.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FileNameEdit.h"
#include "ui/GlyphStore.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

const QColor kInvalid(Qt::yellow);
const QColor kValid(Qt::white);

// The branch name of an account; empty while the bank base is not there.
QString BankBranch(const QString &konto)
{
    return Services().BankBranchName.IsRegistered() ? Services().BankBranchName(konto) : QString();
}

// The badge of an account's bank; none while the bank base is not there.
TVqxGlyphType BankBadge(const QString &konto)
{
    return AppServices().BankLogoGlyph.IsRegistered() ? TVqxGlyphType(AppServices().BankLogoGlyph(konto)) : b_None;
}

void Mark(QLineEdit *edit, bool invalid) { MarkNeedsAttention(edit, invalid); }

// Drops separators and letters: "123-45a" gives "12345". A text without digits gives an empty
// string, which the callers read as no number given.
QString DigitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

// A page of rows inside a frameless scroll area: where the screen is too low
// for all its rows the page scrolls, instead of pushing the form's buttons
// off the screen; with room enough it looks as the bare page.
QScrollArea *PartyRowsScroller(QTabWidget *tabs, QWidget *page)
{
    auto *area = new QScrollArea(tabs);
    // The page needs its object name before it comes here: page1 gives a scroll area named
    // scpage1.
    area->setObjectName(QStringLiteral("sc") + page->objectName());
    area->setFrameShape(QFrame::NoFrame);
    // The page follows the width of the view, so only its height can call for scrolling.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has to come before the background is switched off below, because setWidget itself turns the
    // page's background fill on.
    area->setWidget(page);
    // The tab's own ground shows through, as behind a bare page (the scroll
    // area would fill both the page and its view with the window colour).
    page->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// A labelled line edit added to a form layout.
QLineEdit *Edit(QFormLayout *form, QWidget *page, const char *name, const QString &caption)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(caption, edit);
    return edit;
}

// A line edit with a small button beside it, added to a form layout.
QLineEdit *EditWithButton(QFormLayout *form, QWidget *page, const char *name, const QString &caption,
                          QToolButton *&button)
{
    auto *row = new QWidget(page);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(row);
    edit->setObjectName(QString::fromLatin1(name));
    // Handed back through the reference, since the caller connects the click. The name follows the
    // edit: eKod gets eKodButton.
    button = new QToolButton(row);
    button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
    button->setText(QStringLiteral("…"));
    box->addWidget(edit);
    box->addWidget(button);
    form->addRow(caption, row);
    return edit;
}

// A warning mark (hidden until an identifier fails its test).
TvqxClickableLabel *WarningMark(QWidget *parent, const char *name, const QString &hint)
{
    auto *mark = new TvqxClickableLabel(parent);
    mark->setObjectName(QString::fromLatin1(name));
    mark->SetGlyph(b_Uwaga);
    mark->setToolTip(hint);
    mark->setFixedSize(18, 18);
    mark->hide();
    return mark;
}

// An edit's line with its warning mark beside it.
QWidget *WithMark(QWidget *page, QLineEdit *edit, TvqxClickableLabel *mark)
{
    auto *row = new QWidget(page);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    // Both widgets were created on the page; they move into the row so that its layout can place
    // them side by side.
    edit->setParent(row);
    mark->setParent(row);
    // An explicit hide after the move keeps the mark hidden when the row is shown; the number
    // checks show it with setVisible.
    mark->hide();
    box->addWidget(edit);
    box->addWidget(mark);
    return row;
}

} // namespace

// Colours the field and keeps the same state in the Invalid property, so it can be read without
// comparing colours. A valid field becomes white; the colour it had before is not remembered.
void MarkNeedsAttention(QWidget *edit, bool invalid)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, invalid ? kInvalid : kValid);
    edit->setPalette(palette);
    edit->setProperty("Invalid", invalid);
}

// Splits at the last blank when the last word contains a digit: "ul. Długa 12a" gives the street
// "Długa" and the house number 12. Otherwise the whole text is the street and the number stays as
// TAdresRec sets it. An empty address gives an empty street.
TAdresRec SplitAddress(const QString &address)
{
    TAdresRec rec;
    const QString trimmed = address.trimmed();
    const qsizetype blank = trimmed.lastIndexOf(QLatin1Char(' '));
    const QString last = trimmed.mid(blank + 1);
    if (!DigitsOf(last).isEmpty()) {
        // Without a blank the address is a single word such as "12", and the street stays empty.
        rec.Ulica = trimmed.left(blank < 0 ? 0 : blank).trimmed();
        bool ok = false;
        // The conversion fails when the digits are too many for an int; the number then becomes 0,
        // which the postal-code search takes as none.
        rec.NumerDomu = DigitsOf(last).trimmed().toInt(&ok);
        if (!ok)
            rec.NumerDomu = 0;
    } else {
        rec.Ulica = trimmed;
    }
    // At most one prefix is removed, in upper or lower case. The blank in "ul " matters: without
    // it a street such as Ulanowa would lose its first two letters.
    for (const char *prefix : {"ul.", "al.", "pl.", "ul "})
        if (rec.Ulica.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            rec.Ulica.remove(0, int(qstrlen(prefix)));
            break;
        }
    // Takes off the blank that stood behind the prefix: " Długa" becomes "Długa".
    rec.Ulica = rec.Ulica.trimmed();
    return rec;
}

// The party is copied, so the caller's record does not change through the form. The item may be
// null; it is not copied, is written to on OK and must outlive the form.
TeEdycjaDanych::TeEdycjaDanych(const TDane &dane, tVqxItem *item, QWidget *parent)
    : TVqxForm(parent), m_dane(dane), m_item(item)
{
    // The users are the own firm's identities: their form says so.
    const bool ownFirm = item && UsersList() && PartyItemList(*item) == UsersList();
    setWindowTitle(ownFirm ? QStringLiteral("Dane mojej firmy") : QStringLiteral("Dane kontrahenta"));
    resize(640, 760);

    auto *pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    bZastosuj = new TvqxColorButton(bkOK, pDolny);
    bZastosuj->setObjectName(QStringLiteral("bZastosuj"));
    SetAlign(bZastosuj, alRight);
    // The button must not close the form by itself: bZastosujClick sets the result after its
    // checks, and may leave the form open.
    bZastosuj->SetModalResult(mrNone);
    bZastosuj->SetOnClick([this] { bZastosujClick(); });
    bDaneSkarbowe = new TvqxColorButton(pDolny);
    bDaneSkarbowe->setObjectName(QStringLiteral("bDaneSkarbowe"));
    bDaneSkarbowe->SetCaptionGlyph(QStringLiteral("Dane skarbowe"), b_Write);
    bDaneSkarbowe->setFixedWidth(130);
    SetAlign(bDaneSkarbowe, alLeft);
    bDaneSkarbowe->SetOnClick([this] { bDaneSkarboweClick(); });
    auto *gap = new QWidget(pDolny);
    gap->setFixedWidth(10);
    SetAlign(gap, alLeft);
    bWstaw = new TvqxClickableLabel(pDolny);
    bWstaw->setObjectName(QStringLiteral("bWstaw"));
    bWstaw->SetCaption(ownFirm ? QStringLiteral("<u>Przepisz dane z bazy kontrahentów</u>")
                               : QStringLiteral("<u>Wstaw dane kontrahenta</u>"));
    bWstaw->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The caption differs in length between the two uses, so the width follows it: a hint of 200
    // gives 208, a hint of 150 stays at the minimum of 180.
    bWstaw->setFixedWidth(std::max(180, bWstaw->sizeHint().width() + 8));
    SetAlign(bWstaw, alLeft);
    bWstaw->SetOnClick([this] { bWstawClick(); });
    pDolny->setFixedHeight(bZastosuj->sizeHint().height() + 6);

    auto *pNazwa = new TvqxPanel(this, alTop);
    pNazwa->setObjectName(QStringLiteral("pNazwa"));
    lbNazwa = new QLabel(pNazwa);
    lbNazwa->setObjectName(QStringLiteral("lbNazwa"));
    SetAlign(lbNazwa, alClient);
    pNazwa->setFixedHeight(24);

    ts = new QTabWidget(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alClient);

    // ---- page 1: names and addresses ----
    auto *page1 = new QWidget(ts);
    page1->setObjectName(QStringLiteral("page1"));
    auto *f1 = new QFormLayout(page1);
    eID = new QLineEdit(page1);
    eID->setObjectName(QStringLiteral("eID"));
    Label1 = new TvqxClickableLabel(page1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("<u>ID:</u>"));
    // The caption works as a link that makes an identifier from the name and the town.
    Label1->SetOnClick([this] { Label1Click(); });
    f1->addRow(Label1, eID);
    eZwrot = Edit(f1, page1, "eZwrot", QStringLiteral("Zwrot:"));
    eImie = Edit(f1, page1, "eImie", QStringLiteral(u"Imię:"));
    eNazwisko = Edit(f1, page1, "eNazwisko", QStringLiteral("Nazwisko:"));
    eFirma = Edit(f1, page1, "eFirma", QStringLiteral("Firma:"));
    eDzial = Edit(f1, page1, "eDzial", QStringLiteral(u"Dział:"));
    eAdres = Edit(f1, page1, "eAdres", QStringLiteral("Adres:"));
    QToolButton *kodButton, *miastoButton, *kodWButton, *miastoWButton;
    eKod = EditWithButton(f1, page1, "eKod", QStringLiteral("Kod pocztowy:"), kodButton);
    eMiasto = EditWithButton(f1, page1, "eMiasto", QStringLiteral("Miasto:"), miastoButton);
    eKraj = Edit(f1, page1, "eKraj", QStringLiteral("Kraj:"));
    eAdresW = Edit(f1, page1, "eAdresW", QStringLiteral(u"Adres wysyłki:"));
    eKodW = EditWithButton(f1, page1, "eKodW", QStringLiteral(u"Kod wysyłki:"), kodWButton);
    eMiastoW = EditWithButton(f1, page1, "eMiastoW", QStringLiteral(u"Miasto wysyłki:"), miastoWButton);
    // Group and salesperson belong to the item and not to the party record. They share one
    // container so that both can be hidden at once when there is no item.
    pGrupa = new QWidget(page1);
    pGrupa->setObjectName(QStringLiteral("pGrupa"));
    auto *fg = new QFormLayout(pGrupa);
    cbGrupa = NewDictionaryCombo(pGrupa, "cbGrupa", u"Grupy.dat");
    ePracownik = NewDictionaryCombo(pGrupa, "ePracownik", u"Handlowcy.dat");
    fg->addRow(QStringLiteral("Grupa:"), cbGrupa);
    fg->addRow(QStringLiteral("Handlowiec:"), ePracownik);
    f1->addRow(pGrupa);
    ts->addTab(PartyRowsScroller(ts, page1), QStringLiteral("Dane podstawowe"));

    // ---- page 2: numbers and contacts ----
    auto *page2 = new QWidget(ts);
    page2->setObjectName(QStringLiteral("page2"));
    auto *f2 = new QFormLayout(page2);
    // The longest page: a pixel less between its rows lets all of them show
    // whole at the form's usual height, with no scroll bar.
    f2->setVerticalSpacing(qMax(0, f2->verticalSpacing() - 1));
    // The marks start on the page, and WithMark moves each one beside its field.
    iZleKonto = WarningMark(page2, "iZleKonto", QStringLiteral(u"Błędny numer konta"));
    iZlyNIP = WarningMark(page2, "iZlyNIP", QStringLiteral(u"Błędny NIP"));
    iZlyRegon = WarningMark(page2, "iZlyRegon", QStringLiteral(u"Błędny REGON"));
    iZlyPesel = WarningMark(page2, "iZlyPesel", QStringLiteral(u"Błędny PESEL"));
    eKonto = new QLineEdit(page2);
    eKonto->setObjectName(QStringLiteral("eKonto"));
    f2->addRow(QStringLiteral("Konto:"), WithMark(page2, eKonto, iZleKonto));
    lbBank = new TvqxClickableLabel(page2);
    lbBank->setObjectName(QStringLiteral("lbBank"));
    f2->addRow(QStringLiteral("Bank:"), lbBank);
    eSWIFT = Edit(f2, page2, "eSWIFT", QStringLiteral("SWIFT:"));
    eIBAN = Edit(f2, page2, "eIBAN", QStringLiteral("IBAN:"));
    eNIP = new QLineEdit(page2);
    eNIP->setObjectName(QStringLiteral("eNIP"));
    f2->addRow(QStringLiteral("NIP:"), WithMark(page2, eNIP, iZlyNIP));
    lbNazwaUrzedu = new QLabel(page2);
    lbNazwaUrzedu->setObjectName(QStringLiteral("lbNazwaUrzedu"));
    f2->addRow(QString(), lbNazwaUrzedu);
    eEUNIP = Edit(f2, page2, "eEUNIP", QStringLiteral("NIP UE:"));
    eRegon = new QLineEdit(page2);
    eRegon->setObjectName(QStringLiteral("eRegon"));
    f2->addRow(QStringLiteral("REGON:"), WithMark(page2, eRegon, iZlyRegon));
    ePesel = new QLineEdit(page2);
    ePesel->setObjectName(QStringLiteral("ePesel"));
    f2->addRow(QStringLiteral("PESEL:"), WithMark(page2, ePesel, iZlyPesel));
    eDataUr = new TvqxDateEdit(page2);
    eDataUr->setObjectName(QStringLiteral("eDataUr"));
    f2->addRow(QStringLiteral("Data urodzenia:"), eDataUr);
    eMiejsceUr = Edit(f2, page2, "eMiejsceUr", QStringLiteral("Miejsce urodzenia:"));
    eImieOjcaMatki = Edit(f2, page2, "eImieOjcaMatki", QStringLiteral(u"Imiona rodziców:"));
    ePaszport = Edit(f2, page2, "ePaszport", QStringLiteral("Paszport:"));
    eDowod = Edit(f2, page2, "eDowod", QStringLiteral(u"Dowód osobisty:"));
    eDowodWydanyPrzez = Edit(f2, page2, "eDowodWydanyPrzez", QStringLiteral("Wydany przez:"));
    eDowodWydanyKiedy = Edit(f2, page2, "eDowodWydanyKiedy", QStringLiteral("Wydany dnia:"));
    eSamochod = Edit(f2, page2, "eSamochod", QStringLiteral(u"Samochód:"));
    lbNumerRej = new QLabel(page2);
    lbNumerRej->setObjectName(QStringLiteral("lbNumerRej"));
    f2->addRow(QString(), lbNumerRej);
    eEmail = Edit(f2, page2, "eEmail", QStringLiteral("E-mail:"));
    eWWW = Edit(f2, page2, "eWWW", QStringLiteral("WWW:"));
    eGG = Edit(f2, page2, "eGG", QStringLiteral("GG:"));
    eTelefon = Edit(f2, page2, "eTelefon", QStringLiteral("Telefon:"));
    eFaks = Edit(f2, page2, "eFaks", QStringLiteral("Faks:"));
    eKomorka = Edit(f2, page2, "eKomorka", QStringLiteral(u"Komórka:"));
    eDodatkoweDane = Edit(f2, page2, "eDodatkoweDane", QStringLiteral("Dodatkowe dane:"));
    ts->addTab(PartyRowsScroller(ts, page2), QStringLiteral("Numery i kontakt"));

    // ---- page 3: the trade terms of a party item ----
    auto *page3 = new QWidget(ts);
    auto *f3 = new QFormLayout(page3);
    cbDomyslny = new QCheckBox(QStringLiteral(u"domyślny"), page3);
    cbDomyslny->setObjectName(QStringLiteral("cbDomyslny"));
    f3->addRow(QString(), cbDomyslny);
    auto integer = [&](const char *name, const QString &caption) {
        auto *edit = new TvqxNumberEdit(page3);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetDisplayFormat(QStringLiteral("0"));
        f3->addRow(caption, edit);
        return edit;
    };
    ceStalyRabat = integer("ceStalyRabat", QStringLiteral(u"Stały rabat %:"));
    ceStalaMarza = integer("ceStalaMarza", QStringLiteral(u"Stała marża %:"));
    ceStalyTerminPlatnosci = integer("ceStalyTerminPlatnosci", QStringLiteral(u"Termin płatności (dni):"));
    auto radio = [&](const char *name, const QString &caption, QWidget *group) {
        auto *rb = new QRadioButton(caption, group);
        rb->setObjectName(QString::fromLatin1(name));
        return rb;
    };
    // Radio buttons exclude each other within one parent, so payments and prices need a container
    // each; on the bare page all six would form a single group.
    auto *payments = new QWidget(page3);
    auto *pb = new QHBoxLayout(payments);
    rbPlatnoscPrzelew = radio("rbPlatnoscPrzelew", QStringLiteral("przelewem"), payments);
    rbPlatnoscGotowka = radio("rbPlatnoscGotowka", QStringLiteral(u"gotówką"), payments);
    rbPlatnoscAuto = radio("rbPlatnoscAuto", QStringLiteral("jak na dokumencie"), payments);
    for (QRadioButton *rb : {rbPlatnoscPrzelew, rbPlatnoscGotowka, rbPlatnoscAuto})
        pb->addWidget(rb);
    f3->addRow(QStringLiteral(u"Płatność:"), payments);
    auto *prices = new QWidget(page3);
    auto *cb = new QHBoxLayout(prices);
    rBCena1 = radio("rBCena1", QStringLiteral("cena 1"), prices);
    rbCena2 = radio("rbCena2", QStringLiteral("cena 2"), prices);
    rbCena3 = radio("rbCena3", QStringLiteral("cena 3"), prices);
    for (QRadioButton *rb : {rBCena1, rbCena2, rbCena3})
        cb->addWidget(rb);
    f3->addRow(QStringLiteral("Poziom cen:"), prices);
    cbJestInneKonto = new QCheckBox(QStringLiteral("inne konto"), page3);
    cbJestInneKonto->setObjectName(QStringLiteral("cbJestInneKonto"));
    eInneKonto = new QLineEdit(page3);
    eInneKonto->setObjectName(QStringLiteral("eInneKonto"));
    f3->addRow(cbJestInneKonto, eInneKonto);
    lbInneKonto = new QLabel(page3);
    lbInneKonto->setObjectName(QStringLiteral("lbInneKonto"));
    f3->addRow(QString(), lbInneKonto);
    // The remarks and beside them the photo: its file above the picture.
    auto *remarksAndPhoto = new QWidget(page3);
    auto *rp = new QHBoxLayout(remarksAndPhoto);
    rp->setContentsMargins(0, 0, 0, 0);
    eUwagi = new QPlainTextEdit(remarksAndPhoto);
    eUwagi->setObjectName(QStringLiteral("eUwagi"));
    rp->addWidget(eUwagi, 1);
    pFoto = new TvqxPanel(remarksAndPhoto);
    pFoto->setObjectName(QStringLiteral("pFoto"));
    pFoto->setFixedWidth(200);
    rp->addWidget(pFoto);
    f3->addRow(QStringLiteral("Uwagi:"), remarksAndPhoto);
    lbFotka = new QLabel(QStringLiteral(u"Zdjęcie:"), pFoto);
    lbFotka->setObjectName(QStringLiteral("lbFotka"));
    SetAlign(lbFotka, alTop);
    auto *photoFile = new TvqxFilenameEdit(pFoto);
    photoFile->Filter = QStringLiteral(u"Obrazy|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Wszystkie pliki|*.*");
    photoFile->DialogTitle = QStringLiteral(u"Wybierz zdjęcie");
    ePlikFoto = photoFile;
    ePlikFoto->setObjectName(QStringLiteral("ePlikFoto"));
    SetAlign(ePlikFoto, alTop);
    iFoto = new TVqxImage(pFoto);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    SetAlign(iFoto, alClient);
    iFoto->hide();
    ts->addTab(page3, QStringLiteral("Warunki handlowe"));
    ts->setCurrentIndex(0);

    // Connected before the fields are loaded, so setText in LoadItem and LoadDane runs these
    // handlers just as typing does. eIBAN shares the handler of eKonto, which checks both fields.
    ConnectGuarded(eKonto, &QLineEdit::textChanged, this, [this] { eKontoChange(); });
    ConnectGuarded(eIBAN, &QLineEdit::textChanged, this, [this] { eKontoChange(); });
    ConnectGuarded(eInneKonto, &QLineEdit::textChanged, this, [this] { eInneKontoChange(); });
    for (QLineEdit *e : {eNIP, eRegon, ePesel})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { SprawdzCzyDobryNumer(); });
    for (QLineEdit *e : {eFirma, eImie, eNazwisko})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { eFirmaChange(); });
    for (QLineEdit *e : {eKod, eKodW})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { eKodChange(); });
    ConnectGuarded(ePesel, &QLineEdit::editingFinished, this, [this] { ePeselExit(); });
    ConnectGuarded(eSamochod, &QLineEdit::textChanged, this, [this] { eSamochodChange(); });
    ConnectGuarded(ePlikFoto, &QLineEdit::textChanged, this, [this] { ePlikFotoChange(); });
    ConnectGuarded(miastoButton, &QToolButton::clicked, this, [this] { eMiastoButtonClick(false); });
    ConnectGuarded(miastoWButton, &QToolButton::clicked, this, [this] { eMiastoButtonClick(true); });
    ConnectGuarded(kodButton, &QToolButton::clicked, this, [this] { eKodButtonClick(false); });
    ConnectGuarded(kodWButton, &QToolButton::clicked, this, [this] { eKodButtonClick(true); });
    // These two fields are watched for Ctrl+Enter; the other keys go on to them as usual.
    eMiasto->installEventFilter(this);
    eAdresW->installEventFilter(this);
    // The photo's box gets its size when its page is first shown.
    pFoto->installEventFilter(this);
    auto *letters = new QAction(QStringLiteral(u"Ustaw litery po ludzku"), this);
    letters->setObjectName(QStringLiteral("Ustawliterypoludzku1"));
    ConnectGuarded(letters, &QAction::triggered, this, [this] { Ustawliterypoludzku1Click(); });
    addAction(letters);
    // With this policy Qt builds the form's context menu from its actions, so the action added
    // above needs no menu of its own.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Without an item only the party is edited.
    if (!m_item) {
        // removeTab takes the page out without deleting it. The trade-term controls therefore
        // still exist for LoadDane and the loops over child widgets, and the page only has to be
        // hidden.
        if (ts->count() > 2)
            ts->removeTab(2);
        page3->hide();
        bDaneSkarbowe->hide();
        pGrupa->hide();
    }
    // The item goes first, because LoadDane ends with the checks, and these include the other
    // account that LoadItem fills in.
    LoadItem();
    LoadDane(m_dane);
    // Typed text is kept to the characters the data files store.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        if (!edit->validator())
            edit->setValidator(new TCp1250Validator(edit));
    // A memo has no validator to set, so its input is handled by a helper of its own.
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        FoldMemoInput(memo);
}

// The first showing sets the focus and loads the photo; later show events, such as after
// minimising, must not move the focus away from the field in use.
void TeEdycjaDanych::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        eID->setFocus();
        // The photo's box has its size only now.
        GuardedCall([this] { ePlikFotoChange(); });
    }
}

// Runs for a new file name, at the first showing and when the photo panel changes size. Calls
// before the first showing are ignored, among them the one from LoadItem, and showEvent makes up
// for them.
void TeEdycjaDanych::ePlikFotoChange()
{
    if (!m_shown)
        return;
    const QRect box = pFoto->contentsRect();
    // The picture gets what the caption and the file name leave: in a box 300 high, with 20 and 24
    // taken, it has 256. The lower bound of 1 keeps the size positive when the panel has no room.
    const int top = lbFotka->height() + ePlikFoto->height();
    LoadPictureIntoImage(ePlikFoto->text().trimmed(), iFoto, qMax(1, box.width()), qMax(1, box.height() - top));
    // Taken out of the docking by the fit: placed below the file name.
    iFoto->move(box.left(), box.top() + top);
}

bool TeEdycjaDanych::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed: the event still goes on to the base class at the end.
    if (watched == pFoto && event->type() == QEvent::Resize)
        GuardedCall([this] { ePlikFotoChange(); });
    // Ctrl+Enter in the town (shipping address) looks the postal code up.
    if (event->type() == QEvent::KeyPress && (watched == eMiasto || watched == eAdresW)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so
        // both are tested.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            // From the town this looks up the main postal code, from the shipping address the
            // shipping one.
            GuardedCall([&] { eKodButtonClick(watched == eAdresW); });
            // The key stops here; passed on, Enter could also set off the form's default button.
            return true;
        }
    }
    return TVqxForm::eventFilter(watched, event);
}

// Fills the fields that belong to the item. StoreItem is its counterpart, and a field added to one
// belongs in the other too.
void TeEdycjaDanych::LoadItem()
{
    if (!m_item)
        return;
    const tVqxItem &i = *m_item;
    cbDomyslny->setChecked(i.Domyslny != 0);
    ceStalyRabat->SetInteger(i.StalyRabat);
    ceStalaMarza->SetInteger(i.StalaMarza);
    ceStalyTerminPlatnosci->SetInteger(i.StalyTerminPlatnosci);
    // The item keeps two flags for three choices, so exactly one button must be derived from them:
    // cash wins over transfer, and with neither flag the document decides. The price levels below
    // follow the same pattern: with levels 2 and 3 both set, level 2 is shown.
    rbPlatnoscGotowka->setChecked(i.PayInCash());
    rbPlatnoscPrzelew->setChecked(!i.PayInCash() && i.PayByTransfer());
    rbPlatnoscAuto->setChecked(!i.PayInCash() && !i.PayByTransfer());
    rbCena2->setChecked(i.PriceLevel2());
    rbCena3->setChecked(!i.PriceLevel2() && i.PriceLevel3());
    rBCena1->setChecked(!i.PriceLevel2() && !i.PriceLevel3());
    cbGrupa->setCurrentText(i.Group());
    eUwagi->setPlainText(i.Notes());
    ePracownik->setCurrentText(i.Salesperson());
    eInneKonto->setText(i.OtherAccount());
    // The tick is derived and not stored: it is on exactly when the item has another account.
    cbJestInneKonto->setChecked(!i.OtherAccount().isEmpty());
    ePlikFoto->setText(i.PhotoFile());
}

// Serves the first filling as well as bWstawClick, which puts another party's data over the
// fields. It fills controls only; m_dane keeps its values until StoreDane.
void TeEdycjaDanych::LoadDane(const TDane &d)
{
    eID->setText(d.ID);
    eZwrot->setText(d.Zwrot);
    eImie->setText(d.Imie);
    eNazwisko->setText(d.Nazwisko);
    eFirma->setText(d.Firma);
    eDzial->setText(d.Dzial);
    eAdres->setText(d.Adres);
    // Each town is set before its postal code, because a changed code makes eKodChange look up a
    // town where that field is empty. In the reverse order, a town found for a record without one
    // would be wiped again by the empty text.
    eMiasto->setText(d.Miasto);
    eKod->setText(d.Kod);
    eKraj->setText(d.Kraj);
    eAdresW->setText(d.AdresWysylki);
    eMiastoW->setText(d.MiastoWysylki);
    eKodW->setText(d.KodWysylki);
    eKonto->setText(d.Konto);
    eSWIFT->setText(d.SWIFT);
    eIBAN->setText(d.IBAN);
    eNIP->setText(d.NIP);
    eEUNIP->setText(d.euNIP);
    eRegon->setText(d.Regon);
    ePesel->setText(d.PESEL);
    ePaszport->setText(d.Paszport);
    eSamochod->setText(d.Samochod);
    eDowod->setText(d.Dowod);
    eDowodWydanyPrzez->setText(d.DowodWystawca);
    eDowodWydanyKiedy->setText(d.DowodDataW);
    eEmail->setText(d.Email);
    eWWW->setText(d.WWW);
    eGG->setText(d.GG);
    eTelefon->setText(d.Telefon);
    eFaks->setText(d.Faks);
    eKomorka->setText(d.Komorka);
    eDodatkoweDane->setText(d.DodatkoweDane);
    eDataUr->SetDate(d.DataUrodzenia);
    eImieOjcaMatki->setText(d.ImieOjcaMatki);
    eMiejsceUr->setText(d.MiejsceUrodzenia);
    // Comes after the name fields, whose handler has just written a composed name here. The stored
    // name is shown until one of those fields is edited.
    lbNazwa->setText(d.Nazwa);
    // setText sends no signal when the text stays the same, for instance empty over empty, so the
    // checks are run by hand to bring marks and labels up to date.
    eKontoChange();
    eInneKontoChange();
    SprawdzCzyDobryNumer();
}

// Refreshes all that depends on the account: tooltip, branch, badge and warning. An empty number
// is not an error, so it is neither coloured nor marked.
void TeEdycjaDanych::eKontoChange()
{
    const QString konto = eKonto->text();
    // The tooltip shows the number grouped by the formatting service, or just as typed while that
    // service is not registered.
    eKonto->setToolTip(Services().FormatAccountNumber.IsRegistered() ? Services().FormatAccountNumber(konto) : konto);
    // This label reads its caption as markup, so characters such as & or < in a branch name have
    // to be escaped.
    lbBank->SetCaption(BankBranch(konto).toHtmlEscaped());
    lbBank->SetGlyph(BankBadge(konto));
    const bool bad = !konto.isEmpty() && !IsValidBankAccount(konto);
    Mark(eKonto, bad);
    iZleKonto->setVisible(bad);
    Mark(eIBAN, !eIBAN->text().isEmpty() && !IsValidBankAccount(eIBAN->text()));
}

// Applies the same test as the main account, but shows the result by colour alone, as this field
// has no warning mark.
void TeEdycjaDanych::eInneKontoChange()
{
    const QString konto = eInneKonto->text();
    lbInneKonto->setText(BankBranch(konto));
    Mark(eInneKonto, !konto.isEmpty() && !IsValidBankAccount(konto));
}

// Checks three identifiers in one pass whenever any of them changes. Each is judged on its own,
// and an empty one passes.
void TeEdycjaDanych::SprawdzCzyDobryNumer()
{
    const bool badRegon = !eRegon->text().isEmpty() && !IsValidRegon(eRegon->text());
    Mark(eRegon, badRegon);
    iZlyRegon->setVisible(badRegon);

    // Only the digits are judged, so a NIP written with dashes counts the same as one without. A
    // text with no digits at all is treated as not filled in.
    const QString nip = DigitsOf(eNIP->text());
    const bool badNip = !nip.isEmpty() && !IsValidNip(nip);
    Mark(eNIP, badNip);
    // One label serves two ends: the error text for a wrong NIP and the tax office for a valid
    // one. It is empty without a NIP or without the office service.
    QString office;
    if (badNip)
        office = QStringLiteral(u"BŁĘDNY NIP");
    else if (!nip.isEmpty() && AppServices().UrzedySkarboweForNip.IsRegistered())
        office = AppServices().UrzedySkarboweForNip(nip);
    lbNazwaUrzedu->setText(office);
    lbNazwaUrzedu->setToolTip(office);
    iZlyNIP->setVisible(!eNIP->text().isEmpty() && badNip);

    const bool badPesel = !ePesel->text().isEmpty() && !IsValidPesel(ePesel->text());
    Mark(ePesel, badPesel);
    iZlyPesel->setVisible(badPesel);
}

// Keeps the heading in step with the name fields. StoreDaneInto composes Nazwa by the same rule,
// so the two have to be changed together.
void TeEdycjaDanych::eFirmaChange()
{
    const QString firma = eFirma->text();
    lbNazwa->setText(firma.isEmpty() ? eImie->text() + QLatin1Char(' ') + eNazwisko->text() : firma);
}

void TeEdycjaDanych::eKodChange()
{
    // Only a lookup that shows: silent while the postal-code base is missing.
    if (!Services().MiastaForKodPocztowy.IsRegistered())
        return;
    // Six characters make a complete code such as 00-950, so nothing is looked up while it is
    // still being typed. A town already entered is kept.
    if (eKod->text().size() == 6 && eMiasto->text().isEmpty())
        eMiasto->setText(Services().MiastaForKodPocztowy(eKod->text()));
    if (eKodW->text().size() == 6 && eMiastoW->text().isEmpty())
        eMiastoW->setText(Services().MiastaForKodPocztowy(eKodW->text()));
}

// Unlike eKodChange, this replaces a town that is already there, since the user asked for it with
// the button. An incomplete code is answered with an error.
void TeEdycjaDanych::eMiastoButtonClick(bool shipping)
{
    QLineEdit *kod = shipping ? eKodW : eKod;
    if (kod->text().size() != 6)
        RaiseError(QStringLiteral(u"Wpisz poprawny kod pocztowy, aby znaleźć miasto wg kodu!"));
    (shipping ? eMiastoW : eMiasto)->setText(Services().MiastaForKodPocztowy(kod->text()));
}

// Finds the postal code from the address. An address without digits is searched for at once; one
// with a house number is first split and offered for correction in an input box.
void TeEdycjaDanych::eKodButtonClick(bool shipping)
{
    const QString town = (shipping ? eMiastoW : eMiasto)->text().trimmed();
    const QString address = (shipping ? eAdresW : eAdres)->text().trimmed();
    QLineEdit *kod = shipping ? eKodW : eKod;
    if (town.isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać przynajmniej nazwę miasta."));
    if (DigitsOf(address).isEmpty()) {
        // With no digit in the address there is no house number to pass, hence 0, and the whole
        // address serves as the street.
        kod->setText(ContactsServices().FindKodPocztowyForAdres(town, address, 0));
        return;
    }
    // For "ul. Długa 12a" the box opens with the street "Długa" and the number 12.
    const TAdresRec rec = SplitAddress(address);
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Znajdź kod pocztowy");
    request.Prompt[0] = QStringLiteral(u"Miejscowość");
    request.Text[0] = town;
    request.Prompt[1] = QStringLiteral("Ulica");
    request.Text[1] = rec.Ulica;
    request.IntCaption[0] = QStringLiteral("Numer domu");
    request.Int[0] = rec.NumerDomu;
    const TInputBoxResult answer = UiHooks().InputBox(request);
    // Cancel leaves the postal code as it was.
    if (!answer.OK)
        return;
    // The answers serve the search only: a town or street corrected in the box does not go back
    // into the form. Setting the code runs eKodChange, which fills the town only if it is still
    // empty.
    kod->setText(ContactsServices().FindKodPocztowyForAdres(answer.Text[0], answer.Text[1], answer.Int[0]));
}

// Fills an empty birth date from a valid PESEL, and only when a party item is edited. A date other
// than 0 has already been entered and is not replaced.
void TeEdycjaDanych::ePeselExit()
{
    if (!m_item || !IsValidPesel(ePesel->text()) || eDataUr->Date() != 0)
        return;
    const TDateTime born = PeselBirthDate(ePesel->text());
    // The date must be set before the message. The dialog takes the focus from the field, which
    // can send editingFinished again, and the date now present stops that second run.
    eDataUr->SetDate(born);
    UiHooks().MessageDialog(QStringLiteral(u"%Automatycznie wprowadziłem datę urodzenia na podstawie numeru PESEL.\r\n") +
                            FormatDateLong(born));
}

// Replaces the identifier even when one was typed. It uses the name shown in the heading together
// with the town.
void TeEdycjaDanych::Label1Click() { eID->setText(MakePartyId(lbNazwa->text(), eMiasto->text())); }

// Shows the district of the plate below the field; an empty field clears the label without a
// lookup.
void TeEdycjaDanych::eSamochodChange()
{
    lbNumerRej->setText(eSamochod->text().isEmpty() ? QString() : DistrictOfPlate(eSamochod->text()));
}

// Corrects capitals in the line edits of the whole form, apart from those named here and those
// passed over in the loop. The changes stay in the fields, so they can still be dropped with
// Cancel.
void TeEdycjaDanych::Ustawliterypoludzku1Click()
{
    const QList<QLineEdit *> skipped = {eKod, eMiasto, eKodW, eMiastoW, eImieOjcaMatki, eMiejsceUr};
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        // findChildren also returns the inner line edit of an editable combo, whose parent is the
        // combo; dictionary entries are left as they are. The test for @ spares e-mail addresses
        // wherever they were typed.
        if (skipped.contains(edit) || edit == eDataUr || edit->text().contains(QLatin1Char('@')) ||
            qobject_cast<QComboBox *>(edit->parentWidget()))
            continue;
        edit->setText(CapitalizeAddress(edit->text()));
    }
}

// Needs an item, whose tax record is edited here as a copy. An accepted copy waits in m_skarbowe
// until StoreItem, so Cancel in the main form drops it as well.
void TeEdycjaDanych::bDaneSkarboweClick()
{
    if (!m_item)
        RaiseInternalError(QStringLiteral("3052"), QStringLiteral("Brak elementu."));
    // The tax data are filled from what this editor shows now (a NIP just
    // corrected included), not from the party as stored before.
    TDane shown = m_dane;
    // Starting from m_dane keeps what StoreDaneInto does not write, such as the birth date.
    StoreDaneInto(shown);
    // The editor's copy: the party takes it with the editor's OK.
    TSkarboweDane record = m_skarbowe ? *m_skarbowe : m_item->Skarbowe.Value();
    // After Cancel in the dialog an earlier accepted copy stays in force. A second visit starts
    // from that copy and not from the item, so the first edits are still there.
    if (ShowTaxDataDialog(record, shown))
        m_skarbowe = std::move(record);
}

// Takes over only the party of the chosen contractor, its identifier included; trade terms and tax
// data are not copied. Nothing is stored before OK.
void TeEdycjaDanych::bWstawClick()
{
    const tVqxItem *contractor = SelectContractor();
    LoadDane(contractor->Dane);
}

// Runs the checks first and stores afterwards, because StoreItem writes directly into the item and
// a later refusal could not take that back. Each early return leaves the form open.
void TeEdycjaDanych::bZastosujClick()
{
    // The question comes only when all six fields are blank; a single one filled in is enough to
    // pass without it. Blanks alone do not count as input.
    bool empty = true;
    for (QLineEdit *e : {eImie, eNazwisko, eFirma, eAdres, eKod, eMiasto})
        if (!e->text().trimmed().isEmpty())
            empty = false;
    // "Nie", the default of both questions, goes back to the form with what
    // was typed.
    if (empty &&
        !AskDefaultNo(QStringLiteral(
            u"Nie wprowadziłeś żadnych z ważnych danych. Czy na pewno chcesz kontynuować?\r\nDane kontrahenta "
            u"powinny zawierać przynajmniej nazwę i adres.")))
        return;
    // Applies the test of SprawdzCzyDobryNumer once more, now as a question, so a wrong NIP can be
    // saved on purpose. A wrong REGON, PESEL or account is only marked in the form and does not
    // hold up OK.
    const QString nip = DigitsOf(eNIP->text());
    if (!nip.isEmpty() && !IsValidNip(nip) &&
        !AskDefaultNo(QStringLiteral(u"BŁĘDNY NIP: ") + eNIP->text() +
                      QStringLiteral(u". Czy mimo to zapisać dane?\r\nSprawdź numer: jego cyfra kontrolna się nie "
                                     u"zgadza.")))
        return;
    // Read before anything is stored and kept for the end, so that a refused date would leave both
    // the item and the record as they were.
    const TDateTime born = eDataUr->CheckedDate();
    if (m_item) {
        // The results are not used here. Should one of these calls raise, the item is still
        // untouched, whereas inside StoreItem it would already hold part of the new values.
        ceStalyRabat->CheckedInteger();
        ceStalaMarza->CheckedInteger();
        ceStalyTerminPlatnosci->CheckedInteger();
        StoreItem();
    }
    StoreDane();
    // StoreDaneInto does not write the birth date, so the value checked above is set separately.
    m_dane.DataUrodzenia = born;
    SetModalResult(mrOk);
}

// Requires an item; the caller tests for it. The party itself is not written here but by
// EditDaneItemForm after the form has closed.
void TeEdycjaDanych::StoreItem()
{
    tVqxItem &i = *m_item;
    i.Domyslny = cbDomyslny->isChecked() ? 1 : 0;
    i.StalyRabat = ceStalyRabat->CheckedInteger();
    i.StalaMarza = ceStalaMarza->CheckedInteger();
    i.StalyTerminPlatnosci = ceStalyTerminPlatnosci->CheckedInteger();
    // Two flags again stand for three choices: with "jak na dokumencie" both are off, and price
    // level 1 likewise means neither level 2 nor level 3. As only one button of a group can be on,
    // the flags never end up set together.
    i.SetPayInCash(rbPlatnoscGotowka->isChecked());
    i.SetPayByTransfer(rbPlatnoscPrzelew->isChecked());
    i.SetPriceLevel2(rbCena2->isChecked());
    i.SetPriceLevel3(rbCena3->isChecked());
    i.SetGroup(cbGrupa->currentText());
    i.SetNotes(eUwagi->toPlainText());
    i.SetSalesperson(ePracownik->currentText());
    i.SetPhotoFile(ePlikFoto->text());
    // An unticked box clears the account even when a number is still in the field.
    i.SetOtherAccount(cbJestInneKonto->isChecked() ? eInneKonto->text() : QString());
    // Holds a record only after an accepted tax-data dialog; otherwise the item keeps the one it
    // has.
    if (m_skarbowe)
        i.Skarbowe = *m_skarbowe;
    i.Changed();
}

void TeEdycjaDanych::StoreDane() { StoreDaneInto(m_dane); }

// Writes to a given record instead of m_dane, so that bDaneSkarboweClick can collect the current
// fields without storing them. Fields of the record that have no line here keep the values they
// came with.
void TeEdycjaDanych::StoreDaneInto(TDane &d) const
{
    d.ID = eID->text();
    d.Zwrot = eZwrot->text();
    d.Imie = eImie->text();
    d.Nazwisko = eNazwisko->text();
    d.Firma = eFirma->text();
    d.Dzial = eDzial->text();
    d.Adres = eAdres->text();
    d.Kod = eKod->text();
    d.Miasto = eMiasto->text();
    d.Kraj = eKraj->text();
    d.AdresWysylki = eAdresW->text();
    d.KodWysylki = eKodW->text();
    d.MiastoWysylki = eMiastoW->text();
    d.Konto = eKonto->text();
    d.SWIFT = eSWIFT->text();
    d.IBAN = eIBAN->text();
    d.NIP = eNIP->text();
    d.euNIP = eEUNIP->text();
    d.Regon = eRegon->text();
    d.PESEL = ePesel->text();
    d.Paszport = ePaszport->text();
    d.Samochod = eSamochod->text();
    d.Dowod = eDowod->text();
    d.DowodWystawca = eDowodWydanyPrzez->text();
    d.DowodDataW = eDowodWydanyKiedy->text();
    d.Email = eEmail->text();
    d.WWW = eWWW->text();
    d.GG = eGG->text();
    d.Telefon = eTelefon->text();
    d.Faks = eFaks->text();
    d.Komorka = eKomorka->text();
    d.DodatkoweDane = eDodatkoweDane->text();
    d.ImieOjcaMatki = eImieOjcaMatki->text();
    d.MiejsceUrodzenia = eMiejsceUr->text();
    // With no firm and no names this gives a single blank, not an empty text, which is why the
    // test below trims the name. A town alone is enough for an identifier to be made.
    d.Nazwa = d.Firma.isEmpty() ? d.Imie + QLatin1Char(' ') + d.Nazwisko : d.Firma;
    // An identifier left empty is the one the record will be read with next
    // time: given now, so that lists show it from the start.
    if (d.ID.isEmpty() && !(d.Nazwa.trimmed().isEmpty() && d.Miasto.isEmpty()))
        d.ID = MakePartyId(d.Nazwa, d.Miasto);
    // The bank's name only when the bank base answers.
    if (Services().BankBranchName.IsRegistered())
        d.Bank = Services().BankBranchName(d.Konto);
}

// The caller's record changes only after OK. The null item leaves trade terms, group and tax data
// out of the form.
bool EditDane(TDane &dane)
{
    std::unique_ptr<TeEdycjaDanych> form(CreateForm<TeEdycjaDanych>(dane, nullptr));
    if (form->ShowModal() != mrOk)
        return false;
    dane = form->Dane();
    return true;
}

// Gives false for a null item as well as after Cancel, so a caller cannot tell the two apart. The
// item stays in use by the form until it closes.
bool EditDaneItemForm(tVqxItem *item)
{
    if (!item)
        return false;
    std::unique_ptr<TeEdycjaDanych> form(CreateForm<TeEdycjaDanych>(item->Dane, item));
    if (form->ShowModal() != mrOk)
        return false;
    // The form has already stored the trade terms and reported that change. The party is set only
    // now, so the item is told once more.
    item->SetDane(form->Dane());
    item->Changed();
    return true;
}
