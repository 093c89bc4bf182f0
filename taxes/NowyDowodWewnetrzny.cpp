/*
 * Shows a form for an expense receipt, checks what was entered and sends it to print. The
 * constructor builds the fields, sets both dates to today and wires the date handler and the print
 * button. A click on that button gathers the fields into one TDowodWewnetrznyDane and passes it to
 * PrintDowodWewnetrzny with the current user's data. After a printout the number moves on while
 * the other fields stay, so the open form is ready for the next receipt.
 */
#include "taxes/NowyDowodWewnetrzny.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "data/PartyItem.h"
#include "printing/DowodyWewnetrzne.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "ui/ColorButton.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

// The constructor filters on Revenue, not on the column number. The text is also what reaches the
// receipt, so rewording an entry here changes the printed column.
QList<TBookColumnText> BookColumnTexts()
{
    return {{7, QStringLiteral(u"7: sprzedaż towarów handlowych"), true},
            {8, QStringLiteral(u"8: pozostała sprzedaż"), true},
            {10, QStringLiteral(u"10: zakup towarów handlowych i materiałów wg cen zakupu"), false},
            {11, QStringLiteral(u"11: koszty uboczne zakupu"), false},
            {12, QStringLiteral(u"12: koszty reprezentacji i reklamy objęte limitem"), false},
            {13, QStringLiteral(u"13: wynagrodzenia w gotówce i w naturze"), false},
            {14, QStringLiteral(u"14: pozostałe wydatki"), false}};
}

TeNowyDowodWewnetrzny::TeNowyDowodWewnetrzny(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Dowód wewnętrzny"));
    resize(560, 420);

    auto *pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    bZamknij = new TvqxColorButton(bkClose, pDolny);
    bZamknij->setObjectName(QStringLiteral("bZamknij"));
    SetAlign(bZamknij, alRight);
    bDrukujDW = new TvqxColorButton(pDolny);
    bDrukujDW->setObjectName(QStringLiteral("bDrukujDW"));
    bDrukujDW->SetCaptionGlyph(QStringLiteral("Drukuj"), b_Drukuj);
    bDrukujDW->SetDefault(true);
    SetAlign(bDrukujDW, alRight);
    bDrukujDW->SetOnClick([this] { bDrukujDWClick(); });
    pDolny->setFixedHeight(bDrukujDW->sizeHint().height() + 8);

    auto *pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    SetAlign(pMain, alClient);
    auto *form = new QFormLayout(pMain);
    // Adds a captioned text row at the end of the form, so the order of the calls is the order of
    // the rows.
    const auto edit = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(pMain);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, e);
        return e;
    };
    auto *numbers = new QWidget(pMain);
    auto *nb = new QHBoxLayout(numbers);
    nb->setContentsMargins(0, 0, 0, 0);
    eNumerPrzed = new QLineEdit(numbers);
    eNumerPrzed->setObjectName(QStringLiteral("eNumerPrzed"));
    eNumer = new QLineEdit(numbers);
    eNumer->setObjectName(QStringLiteral("eNumer"));
    eNumerPo = new QLineEdit(numbers);
    eNumerPo->setObjectName(QStringLiteral("eNumerPo"));
    for (QLineEdit *e : {eNumerPrzed, eNumer, eNumerPo}) {
        e->setMaximumWidth(90);
        nb->addWidget(e);
    }
    nb->addStretch();
    form->addRow(QStringLiteral("Numer:"), numbers);
    eDWdataWystawienia = new TvqxDateEdit(pMain);
    eDWdataWystawienia->setObjectName(QStringLiteral("eDWdataWystawienia"));
    eDWdataWystawienia->setMaximumWidth(140);
    form->addRow(QStringLiteral("Data wystawienia:"), eDWdataWystawienia);
    eDWdataWydatku = new TvqxDateEdit(pMain);
    eDWdataWydatku->setObjectName(QStringLiteral("eDWdataWydatku"));
    eDWdataWydatku->setMaximumWidth(140);
    form->addRow(QStringLiteral("Data wydatku:"), eDWdataWydatku);
    eDWtytulWydatku = edit("eDWtytulWydatku", QStringLiteral(u"Tytuł wydatku:"));
    eDWkwotaWydatku = new TvqxCurrencyEdit(pMain);
    eDWkwotaWydatku->setObjectName(QStringLiteral("eDWkwotaWydatku"));
    eDWkwotaWydatku->setMaximumWidth(140);
    form->addRow(QStringLiteral("Kwota wydatku:"), eDWkwotaWydatku);
    eDWkolumnaKsiegi = new QComboBox(pMain);
    eDWkolumnaKsiegi->setObjectName(QStringLiteral("eDWkolumnaKsiegi"));
    eDWkolumnaKsiegi->setEditable(true);
    // Only the expense columns are offered: 7 and 8 are skipped and the five from 10 to 14 remain.
    for (const TBookColumnText &column : BookColumnTexts())
        if (!column.Revenue)
            eDWkolumnaKsiegi->addItem(column.Text);
    // Qt selects the first item added to an empty box. Clearing the selection leaves the text
    // empty, so the check in bDrukujDWClick catches a column that was not chosen.
    eDWkolumnaKsiegi->setCurrentIndex(-1);
    form->addRow(QStringLiteral(u"Kolumna księgi:"), eDWkolumnaKsiegi);
    eDWpozycjaKsiegowania = edit("eDWpozycjaKsiegowania", QStringLiteral(u"Pozycja księgowania:"));
    eDWobcyDowodKsiegowy = edit("eDWobcyDowodKsiegowy", QStringLiteral(u"Obcy dowód księgowy:"));
    eDWuwagi = edit("eDWuwagi", QStringLiteral("Uwagi:"));

    eDWdataWystawienia->SetDate(Today());
    eDWdataWydatku->SetDate(Today());
    eNumerPo->setText(QStringLiteral("/") + QString::number(YearOf(Today())));
    // Connected after the dates are set, so filling in today's date does not run the handler.
    ConnectGuarded(eDWdataWystawienia, &QLineEdit::textChanged, this, [this] { eDWdataWystawieniaChange(); });
    // Runs last because it covers the line edits that exist by now, including the one inside the
    // editable box. An edit that already has a validator keeps it.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!e->validator())
            e->setValidator(new TCp1250Validator(e));
}

// The text is copied, not a parsed date, so the expense date follows even a half-typed one.
// Without focus nothing is copied, so a date set by code leaves the expense date alone.
void TeNowyDowodWewnetrzny::eDWdataWystawieniaChange()
{
    if (eDWdataWystawienia->hasFocus())
        eDWdataWydatku->setText(eDWdataWystawienia->text());
}

QString TeNowyDowodWewnetrzny::NumberText() const
{
    // The parts are joined without a separator, which is why the suffix carries its own slash:
    // "A", "7" and "/2024" give "A7/2024".
    return eNumerPrzed->text() + eNumer->text() + eNumerPo->text();
}

void TeNowyDowodWewnetrzny::bDrukujDWClick()
{
    RaiseIf(eDWtytulWydatku->text().trimmed().isEmpty(), QStringLiteral(u"Musisz podać tytuł wydatku!"));
    // Read once, so the amount tested against zero is the same one that is printed.
    const Money amount = eDWkwotaWydatku->CheckedValue();
    RaiseIf(amount == Money(), QStringLiteral(u"Musisz podać kwotę wydatku!"));
    RaiseIf(eDWkolumnaKsiegi->currentText().trimmed().isEmpty(), QStringLiteral(u"Wybierz kolumnę księgi!"));
    const tVqxItem *user = GetOrCreateCurrentUser();
    RaiseIf(user->Dane.Nazwisko.trimmed().isEmpty(),
            QStringLiteral(u"Musisz podać imię i nazwisko osoby dokonującej wydatku!\r\nWprowadź ją do danych "
                           u"użytkownika."));
    RequireCurrentContractor();
    TDowodWewnetrznyDane d;
    d.Tytul = eDWtytulWydatku->text();
    d.ObcyDokument = eDWobcyDowodKsiegowy->text();
    // Fixed, since the box lists expense columns only.
    d.Koszty = true;
    d.Uwagi = eDWuwagi->text();
    d.Pozycja = eDWpozycjaKsiegowania->text();
    d.Numer = NumberText();
    d.Kolumna = eDWkolumnaKsiegi->currentText();
    d.Kwota = amount;
    d.DataZdarzenia = eDWdataWydatku->CheckedDate();
    d.DataWystawienia = eDWdataWystawienia->CheckedDate();
    // Without a printout the number stays, so the same receipt can be tried again under it.
    if (!PrintDowodWewnetrzny(user->Dane, d))
        return;
    // The next receipt gets the next number; a number that is not a whole
    // number is left as typed.
    bool ok = false;
    // Spaces around the number are ignored: " 9 " becomes 10. An empty field does not parse and
    // stays empty.
    const qlonglong number = eNumer->text().trimmed().toLongLong(&ok);
    if (ok)
        eNumer->setText(QString::number(number + 1));
}

void RegisterNowyDowodWewnetrzny() { RegisterNewDocumentForm(4, FormClassOf<TeNowyDowodWewnetrzny>()); }
