/*
 * Fills the VAT-7 and VAT-7K forms from a month record or a summed quarter, saves the data and has
 * the page rendered. Both forms share VatDeclarationData; they differ in where the record comes
 * from and in how the period is written. The monthly writer takes an existing record and asks
 * before using an open month, while the quarterly one sums into a temporary record and marks the
 * months after saving. The commands write to a fixed data file and show it only if the writer
 * returned true.
 */
#include "taxes/DeklaracjaVat7.h"

#include "core/DateTimeFormat.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/TaxData.h"
#include "app/PrintTemplates.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/PlikDeklaracji.h"
#include "taxes/RejestrVat.h"
#include "taxes/RozliczenieVat.h"

namespace {

// The names serve as form name, data file name and template name alike, so they must stay in step
// with the template files.
const QString Vat7 = QStringLiteral("vat_7");
const QString Vat7K = QStringLiteral("vat_7K");

// Used for the carried amounts, so the form shows their size without a sign: -150 is written as
// 150.
Money Abs(Money amount) { return amount < Money() ? -amount : amount; }

} // namespace

// Reads the record without changing it, so a month and a summed quarter are treated alike; the
// caller supplies the period text and the year.
TDaneDeklaracji VatDeclarationData(const TMiesiacVAT &m, const QString &period, int year, const tVqxItem &user)
{
    // Keys 1 to 73, where 7, 8, 64 and 65 also have a lettered variant such as "8A".
    TDaneDeklaracji d(NumberedDeclarationKeys(73, {7, 8, 64, 65}));
    const auto set = [&d](int key, const QString &value) { d.Set(QString::number(key), value); };
    const auto amount = [&d](int key, Money value) { d.SetAmount(QString::number(key), value); };
    const TSkarboweDane &tax = user.Skarbowe.Value();

    set(1, tax.NIP);
    set(4, period);
    set(5, QString::number(year).rightJustified(4, u'0'));
    set(6, tax.UrzadSkarbowy);
    set(7, QStringLiteral("X"));
    // Exactly one of keys 8A and 8 is marked, and key 9 follows the choice: surname, first name
    // and birth date for a person, otherwise the full name.
    if (tax.Osoba == 1) {
        d.Set(QStringLiteral("8A"), QStringLiteral("X"));
        set(9, tax.Nazwisko + QStringLiteral(", ") + tax.Imie + QStringLiteral(", ") +
                   FormatDateShort(tax.DataUrodzenia));
    } else {
        set(8, QStringLiteral("X"));
        set(9, tax.Nazwapelna);
    }
    // Listed in the order of keys 10 to 19; moving an entry would put it in another field.
    const QString address[] = {tax.Kraj,   tax.Wojewodztwo, tax.Powiat,      tax.Gmina,      tax.Ulica,
                               tax.NrDomu, tax.NrLokalu,    tax.Miejscowosc, tax.KodPocztowy, tax.Poczta};
    for (int i = 0; i < 10; ++i)
        set(10 + i, address[i]);

    using A = TVatMonthAmount;
    // Both arrays are indexed by the same category constants. The 3, 7 and 22 rates fill a net and
    // VAT pair, such as 24 and 25, while the other categories used here supply a net amount alone.
    const auto &net = m.NettoKategorii;
    const auto &vat = m.VatKategorii;
    amount(20, net[kvZwolniony]);
    amount(21, m.Mc(A::SupplyAbroadNet));
    amount(22, net[kvStawka0]);
    amount(23, net[kvTaxFree]);
    amount(24, net[kvStawka3]);
    amount(25, vat[kvStawka3]);
    amount(26, net[kvStawka7]);
    amount(27, vat[kvStawka7]);
    amount(28, net[kvStawka22]);
    amount(29, vat[kvStawka22]);
    amount(30, net[kvWewnatrzwspolnotowa]);
    amount(31, net[kvEksport]);
    amount(32, m.Mc(A::EuAcquisitionNet));
    amount(33, m.Mc(A::EuAcquisitionVat));
    amount(34, m.Mc(A::ServicesImportNet));
    amount(35, m.Mc(A::ServicesImportVat));
    amount(36, m.Mc(A::EuSupplyNet));
    amount(37, m.Mc(A::EuSupplyVat));
    amount(38, m.Mc(A::StocktakingOutputVat));
    amount(39, m.Mc(A::NewTransportVat));
    amount(40, m.Mc(A::DeclarationNetBase));
    amount(41, m.Mc(A::OutputVatTotal));
    amount(42, Abs(m.Mc(A::CarriedIn)));
    amount(43, m.Mc(A::StocktakingInputVat));
    amount(44, m.Mc(A::FixedAssetsNet));
    amount(45, m.Mc(A::FixedAssetsVat));
    amount(46, m.Mc(A::OtherPurchasesNet));
    amount(47, m.Mc(A::OtherPurchasesVat));
    amount(48, m.Mc(A::FixedAssetsCorrection));
    amount(49, m.Mc(A::OtherPurchasesCorrection));
    amount(50, m.Mc(A::InputVatTotal));
    amount(51, m.Mc(A::CashRegisterDeduction));
    amount(52, m.Mc(A::CollectionWaived));
    amount(53, m.Mc(A::ToPay));
    amount(54, m.Mc(A::CashRegisterRefund));
    amount(55, m.Mc(A::InputVatExcess));
    amount(56, m.Mc(A::Refund));
    amount(57, m.Mc(A::Refund60Days));
    amount(58, m.Mc(A::Refund180Days));
    amount(59, Abs(m.Mc(A::CarriedOut)));
    // The record supplies nothing for these keys, so they are given a space instead of an amount.
    for (int key : {60, 61, 62, 63, 68, 71, 72, 73})
        set(key, QStringLiteral(" "));
    // One flag drives both pairs. When it is set, 64 and 65 get the X and 64A and 65A a space;
    // when it is not, the marks swap sides.
    const bool option = m.DeclarationOption();
    for (int key : {64, 65}) {
        set(key, option ? QStringLiteral("X") : QStringLiteral(" "));
        d.Set(QString::number(key) + u'A', option ? QStringLiteral(" ") : QStringLiteral("X"));
    }
    set(66, tax.Imie);
    set(67, tax.Nazwisko);
    set(69, user.Dane.Telefon);
    // The date of writing, not of the period, so the same month written on another day gives a
    // different file.
    d.SetDate(QStringLiteral("70"), Today());
    return d;
}

// A null month is refused before any question is asked or file name chosen.
bool WriteVAT7Data(TMiesiacVAT *month, const QString &fileName)
{
    if (!month)
        return false;
    const QString file = DeclarationSaveName(fileName, Vat7);
    tVqxItem *user = GetOrCreateCurrentUser();
    // The question appears for an open month only; a closed one goes straight on to the tax data
    // check.
    if (!month->Closed() &&
        !UiHooks().MessageDialog(QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty! Czy kontynuować?")))
        return false;
    RequireCompleteTaxData(user);
    // Period and year both come from the month's own start date, so March gives "3".
    VatDeclarationData(*month, QString::number(MonthOf(month->MonthStart())), YearOf(month->MonthStart()), *user)
        .Save(file);
    return true;
}

// The date may be any day of the quarter. False means that summing the quarter did not succeed,
// and then neither the file nor the marks are written.
bool WriteVAT7KData(TDateTime date, const QString &fileName)
{
    const QString file = DeclarationSaveName(fileName, Vat7K);
    tVqxItem *user = GetOrCreateCurrentUser();
    // A temporary record that collects the quarter's sums; it is discarded on return, and the
    // months themselves are not replaced by it.
    TMiesiacVAT quarter;
    if (!SumQuarterOf(date, quarter))
        return false;
    RequireCompleteTaxData(user);
    // A date in May gives the period "II". Saving comes before marking, so an error raised while
    // saving leaves the months unmarked.
    VatDeclarationData(quarter, RomanNumeral(QuarterOf(date)), YearOf(date), *user).Save(file);
    // The next quarter carries in what this declaration carries on.
    MarkDeclaredQuarterly(date);
    return true;
}

void ShowVAT7(const QString &fileName) { ShowDeclarationFile(fileName, Vat7, &InstallVatDeclarationTemplates); }

void ShowVAT7K(const QString &fileName) { ShowDeclarationFile(fileName, Vat7K, &InstallVatDeclarationTemplates); }

bool WriteAndShowVAT7(TMiesiacVAT *month)
{
    // The same path goes to the writer and the renderer, so what is shown is what was just
    // written.
    const QString file = DeclarationDataFile(Vat7);
    if (!WriteVAT7Data(month, file))
        return false;
    ShowVAT7(file);
    return true;
}

// Besides showing the page, a successful run leaves the quarter's months marked as settled
// quarterly.
bool WriteAndShowVAT7K(TDateTime date)
{
    const QString file = DeclarationDataFile(Vat7K);
    if (!WriteVAT7KData(date, file))
        return false;
    ShowVAT7K(file);
    return true;
}

void InstallVatDeclarationTemplates()
{
    for (const QString &form : {Vat7, Vat7K})
        InstallProgramTemplate(form + QStringLiteral(".vqx"), form + QStringLiteral(".vqx"));
}

void RegisterDeklaracjaVat7()
{
    // The second function is deliberately empty; the work is in the first one. The same installer
    // is also handed over whenever a form is shown.
    AddDataLayerStep([] { InstallVatDeclarationTemplates(); }, [] {});
}
