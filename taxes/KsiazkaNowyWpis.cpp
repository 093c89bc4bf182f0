/*
 * Builds the dialog for one entry of the book and moves its values between the controls and a
 * TWpisKsiazki. The free functions at the end check the month and the entry, create the form and
 * run it. FormShow fills the controls from m_entry, ceChange keeps the two totals in step while
 * amounts are typed, and bZapiszClick writes the controls back, appending an entry to m_month
 * first when there is none. Printing as an internal receipt works from the controls alone, so it
 * needs no saved entry. For showing without editing the month is nullptr, which holds only as long
 * as saving is not reachable there.
 */
#include "taxes/KsiazkaNowyWpis.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "documents/DocumentLists.h"
#include "documents/PanelKontrahent.h"
#include "printing/DowodyWewnetrzne.h"
#include "taxes/Ksiazka.h"
#include "taxes/NowyDowodWewnetrzny.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>


namespace {

// The entry's amount fields in the order of BookColumnTexts (columns 7, 8,
// 10, 11, 12, 13, 14).
const TKolumnaKsiazki kPrintOrder[] = {kkSprzedazTowarow,      kkPozostalePrzychody, kkZakupTowarow, kkKosztyUboczne,
                                       kkReprezentacjaReklama, kkWynagrodzenia,     kkPozostaleWydatki};

} // namespace

// The callback goes to the base before this class's own controls exist, so it must run only on a
// click, once construction is over. The control pointers have no initial values: nothing may
// trigger ceChange until the money fields and both totals have been created.
TeNowyWpisKsiazka::TeNowyWpisKsiazka(TMiesiacKsiazka *month, TWpisKsiazki *entry, QWidget *parent)
    : TeNowyWpisRejestru("bZapisz", [this] { bZapiszClick(); }, parent), m_month(month), m_entry(entry)
{
    setWindowTitle(entry ? QStringLiteral(u"Wpis do książki") : QStringLiteral(u"Nowy wpis do książki"));
    resize(920, 600);

    // The confirm button belongs to the base; bZapisz is a second pointer to it under this form's
    // name, not a button of its own.
    bZapisz = ConfirmButton();
    bZapisz->SetCaptionGlyph(QStringLiteral("Zapisz"), b_OK);
    bDrukujJakoDW = new TvqxColorButton(ButtonPanel());
    bDrukujJakoDW->setObjectName(QStringLiteral("bDrukujJakoDW"));
    bDrukujJakoDW->SetCaptionGlyph(QStringLiteral(u"Drukuj jako dowód wewnętrzny"), b_Drukuj);
    SetAlign(bDrukujJakoDW, alLeft);
    bDrukujJakoDW->SetOnClick([this] { bDrukujJakoDWClick(); });

    BeginFields();
    // Creates a money field, adds its row and ties its text to ceChange. The connection comes
    // last, so whatever NewMoneyEdit sets up does not call ceChange while later fields are still
    // missing. The totals and the "Inne" field go through here too.
    const auto money = [&](const char *name, const QString &caption) {
        TvqxCurrencyEdit *edit = NewMoneyEdit(name);
        AddField(caption, edit);
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { ceChange(); });
        return edit;
    };
    lbNumer = new QLabel(pSrodek);
    lbNumer->setObjectName(QStringLiteral("lbNumer"));
    AddField(QStringLiteral("Lp.:"), lbNumer);
    eDataWpisu = AddDateField("eDataWpisu", QStringLiteral("Data wpisu:"));
    eDataZdarzenia = AddDateField("eDataZdarzenia", QStringLiteral("Data zdarzenia:"));
    auto *numberRow = new QWidget(pSrodek);
    auto *nb = new QHBoxLayout(numberRow);
    nb->setContentsMargins(0, 0, 0, 0);
    eNumerDokumentu = new QLineEdit(numberRow);
    eNumerDokumentu->setObjectName(QStringLiteral("eNumerDokumentu"));
    // setValidator does not take ownership; the edit is passed as parent so that the validator is
    // deleted along with it.
    eNumerDokumentu->setValidator(new TCp1250Validator(eNumerDokumentu));
    eNumerDokumentuButton = new QToolButton(numberRow);
    eNumerDokumentuButton->setObjectName(QStringLiteral("eNumerDokumentuButton"));
    eNumerDokumentuButton->setText(QStringLiteral(u"…"));
    eNumerDokumentuButton->setToolTip(QStringLiteral("Drukuj dokument o tym numerze"));
    nb->addWidget(eNumerDokumentu);
    nb->addWidget(eNumerDokumentuButton);
    AddField(QStringLiteral("Nr dowodu księgowego:"), numberRow);
    ConnectGuarded(eNumerDokumentuButton, &QToolButton::clicked, this, [this] { eNumerDokumentuButtonClick(); });
    mTresc = new QPlainTextEdit(pSrodek);
    mTresc->setObjectName(QStringLiteral("mTresc"));
    mTresc->setMaximumHeight(60);
    FoldMemoInput(mTresc);
    AddField(QStringLiteral("Opis zdarzenia:"), mTresc);
    eSprzedazTowarow = money("eSprzedazTowarow", QStringLiteral(u"7: Sprzedaż towarów i usług:"));
    ePozostalePrzychody = money("ePozostalePrzychody", QStringLiteral(u"8: Pozostałe przychody:"));
    eRazemPrzychody = money("eRazemPrzychody", QStringLiteral(u"9: Razem przychód:"));
    eZakupTowarow = money("eZakupTowarow", QStringLiteral(u"10: Zakup towarów i materiałów:"));
    eKosztyUboczne = money("eKosztyUboczne", QStringLiteral(u"11: Koszty uboczne zakupu:"));
    eReprezentacjaReklama = money("eReprezentacjaReklama", QStringLiteral(u"12: Reprezentacja i reklama:"));
    eWynagrodzenia = money("eWynagrodzenia", QStringLiteral(u"13: Wynagrodzenia:"));
    ePozostaleWydatki = money("ePozostaleWydatki", QStringLiteral(u"14: Pozostałe wydatki:"));
    eRazemWydatki = money("eRazemWydatki", QStringLiteral(u"15: Razem wydatki:"));
    eInne = money("eInne", QStringLiteral("Inne:"));
    // Both totals are results of ceChange. A typed value would be overwritten at the next change
    // of an amount, so they refuse input and are left out of the tab order.
    for (TvqxCurrencyEdit *total : {eRazemPrzychody, eRazemWydatki}) {
        total->setReadOnly(true);
        total->setFocusPolicy(Qt::NoFocus);
    }
    eUwagi = AddTextField("eUwagi", QStringLiteral("Uwagi:"));
    EndFields();

    // Defaults for a new entry; FormShow replaces both dates when it loads an existing one.
    eDataWpisu->SetDate(Today());
    eDataZdarzenia->SetDate(Today());
}

void TeNowyWpisKsiazka::SetReadOnly()
{
    TeNowyWpisRejestru::SetReadOnly();
    bDrukujJakoDW->hide();
}

// An entry that is in no list counts as nothing to load, and the form then keeps the defaults of
// the constructor. While values are loaded, the amount fields call ceChange one by one and the
// totals pass through partial sums; the call at the end settles them, and also covers a form
// without an entry.
void TeNowyWpisKsiazka::FormShow()
{
    if (m_entry && m_entry->OwnerList) {
        const TWpisKsiazki &e = *m_entry;
        lbNumer->setText(IntToStrOrEmpty(e.OrdinalNumber()));
        eDataWpisu->SetDate(e.EntryDate());
        eDataZdarzenia->SetDate(e.EventDate());
        eNumerDokumentu->setText(e.DocumentNumber());
        mTresc->setPlainText(e.Description());
        eSprzedazTowarow->SetValue(e.Amount(kkSprzedazTowarow));
        ePozostalePrzychody->SetValue(e.Amount(kkPozostalePrzychody));
        eZakupTowarow->SetValue(e.Amount(kkZakupTowarow));
        eKosztyUboczne->SetValue(e.Amount(kkKosztyUboczne));
        eReprezentacjaReklama->SetValue(e.Amount(kkReprezentacjaReklama));
        eWynagrodzenia->SetValue(e.Amount(kkWynagrodzenia));
        ePozostaleWydatki->SetValue(e.Amount(kkPozostaleWydatki));
        eInne->SetValue(e.Amount(kkInne));
        eUwagi->setText(e.Remarks());
        if (panel)
            panel->SetDane(e.Dane);
    }
    ceChange();
}

// With 100,00 in column 7 and 20,00 in column 8 the revenue total is 120,00. With 10,00, 30,00 and
// 5,00 in columns 12 to 14 the expense total is 45,00; purchases and side costs (10 and 11) stay
// out of it. Setting a total sends textChanged and so calls this method again, but the repeat ends
// by itself because an unchanged text sends no signal.
void TeNowyWpisKsiazka::ceChange()
{
    eRazemPrzychody->SetValue(eSprzedazTowarow->Value() + ePozostalePrzychody->Value());
    eRazemWydatki->SetValue(eReprezentacjaReklama->Value() + eWynagrodzenia->Value() + ePozostaleWydatki->Value());
}

void TeNowyWpisKsiazka::bZapiszClick()
{
    // The dates, the amounts and the party are read before an entry is made or touched, so an
    // error raised while reading them leaves the month and the entry as they were.
    const TDateTime entryDate = eDataWpisu->CheckedDate();
    const TDateTime eventDate = eDataZdarzenia->CheckedDate();
    // Indexed below by the column minus kkSprzedazTowarow, so the order must be that of
    // TKolumnaKsiazki from kkSprzedazTowarow to kkInne. The two totals are not stored; they follow
    // from these amounts.
    const Money amounts[] = {eSprzedazTowarow->CheckedValue(),      ePozostalePrzychody->CheckedValue(),
                             eZakupTowarow->CheckedValue(),         eKosztyUboczne->CheckedValue(),
                             eReprezentacjaReklama->CheckedValue(), eWynagrodzenia->CheckedValue(),
                             ePozostaleWydatki->CheckedValue(),     eInne->CheckedValue()};
    TDane dane;
    if (panel)
        panel->GetDane(dane);
    TWpisKsiazki *entry = m_entry;
    if (!entry)
        entry = m_month->AddEntry(std::make_unique<TWpisKsiazki>());
    // Remembered before the values are written: if a setter below raises and the user saves again,
    // the same entry is written over instead of a second one being appended.
    m_entry = entry;
    entry->SetEntryDate(entryDate);
    entry->SetEventDate(eventDate);
    entry->SetDocumentNumber(eNumerDokumentu->text());
    entry->SetDescription(mTresc->toPlainText());
    for (int column = kkSprzedazTowarow; column <= kkInne; ++column)
        entry->SetAmount(TKolumnaKsiazki(column), amounts[column - kkSprzedazTowarow]);
    entry->SetRemarks(eUwagi->text());
    entry->Dane = dane;
    // Marks the change after the last field has been set, and only then is the dialog closed as
    // accepted.
    entry->Changed();
    SetModalResult(mrOk);
}

// The number is taken from the field as typed, saved or not. When no document in the invoices list
// bears it, nothing happens.
void TeNowyWpisKsiazka::eNumerDokumentuButtonClick()
{
    TvqxGenericItem *document = FindDocumentByNumber(InvoicesList(), eNumerDokumentu->text(), true);
    if (document)
        document->Drukuj();
}

void TeNowyWpisKsiazka::bDrukujJakoDWClick()
{
    const tVqxItem *user = GetOrCreateCurrentUser();
    // Must hold one amount for each element of BookColumnTexts, in the same order, since the loop
    // below uses one index for both. The "Inne" field has no place in it.
    const Money amounts[] = {eSprzedazTowarow->CheckedValue(),      ePozostalePrzychody->CheckedValue(),
                             eZakupTowarow->CheckedValue(),         eKosztyUboczne->CheckedValue(),
                             eReprezentacjaReklama->CheckedValue(), eWynagrodzenia->CheckedValue(),
                             ePozostaleWydatki->CheckedValue()};
    const QList<TBookColumnText> columns = BookColumnTexts();
    qsizetype chosen = -1;
    // Stops at the first amount other than zero. With 0,00 in columns 7 and 8, 250,00 in column 10
    // and 40,00 in column 13, chosen becomes 2 and the receipt is for 250,00; the 40,00 is not
    // printed.
    for (qsizetype i = 0; i < columns.size() && chosen < 0; ++i)
        if (amounts[i] != Money())
            chosen = i;
    // Has to leave the method when all the amounts are zero, because chosen is then -1 and is used
    // as an index below.
    RaiseIf(chosen < 0, QStringLiteral(u"Nie ma do czego wydrukować dowodu wewnętrznego!"));
    TDowodWewnetrznyDane d;
    d.Tytul = mTresc->toPlainText();
    d.Koszty = !columns.at(chosen).Revenue;
    d.Uwagi = eUwagi->text();
    d.Numer = eNumerDokumentu->text();
    d.Kolumna = columns.at(chosen).Text;
    d.Kwota = amounts[chosen];
    // The receipt states the day of the event and is issued on the entry's day.
    d.DataZdarzenia = eDataZdarzenia->CheckedDate();
    d.DataWystawienia = eDataWpisu->CheckedDate();
    PrintDowodWewnetrzny(user->Dane, d);
}

// The closed month is refused before the form is created, so the user does not fill in an entry
// that could not be kept. Without a month the answer is false and no dialog appears.
bool NewBookEntry(TMiesiacKsiazka *month)
{
    if (!month)
        return false;
    month->RequireOpen();
    return RunEntryDialog(CreateForm<TeNowyWpisKsiazka>(month, nullptr));
}

bool EditBookEntry(TMiesiacKsiazka *month, TWpisKsiazki *entry)
{
    if (!month || !entry)
        return false;
    RefuseClosedMonthEdit(month);
    return RunEntryDialog(CreateForm<TeNowyWpisKsiazka>(month, entry));
}

// The form gets no month, since nothing is appended or saved; without an entry, as when no row is
// selected, the call does nothing.
void ShowBookEntryReadOnly(TWpisKsiazki *entry)
{
    if (!entry)
        return;
    ShowEntryDialogReadOnly(CreateForm<TeNowyWpisKsiazka>(nullptr, entry));
}
