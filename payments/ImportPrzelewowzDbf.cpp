/*
 * Sets up a wizard that imports transfer payees from a dBase table, with one combo for each of ten
 * payee fields. The constructor hands the combos and preview titles to the base wizard, and the
 * overrides give it the combos and name fragments. A separate function rearranges a payee row into
 * the import column layout.
 */
#include "payments/ImportPrzelewowzDbf.h"

#include "ui/FileNameEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/VqxGrid.h"
#include "ui/WizardButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

} // namespace

QStringList PayeeRowToImportRow(const QStringList &row)
{
    // Indexed by payee column; entry 0 is a filler, since the copy starts at 1.
    static const int target[pcColumnCount] = {0,      icImie, icNazwisko, icFirma,   icAdres, icKod,
                                              icMiasto, icNIP, icTelefon,  icFaks,    icKonto};
    QStringList cells(icColumnCount);
    // A short row is accepted: with four cells, only 1 to 3 are copied, to icImie, icNazwisko and
    // icFirma, and the other cells stay empty.
    for (int c = 1; c < pcColumnCount && c < row.size(); ++c)
        cells[target[c]] = row.at(c);
    return cells;
}

TeImportPrzelewowzDbf::TeImportPrzelewowzDbf(QWidget *parent)
    : TeDbfImportWizard("TeImportPrzelewowzDbf", QStringLiteral(u"Import odbiorców przelewów z bazy dBase"), parent)
{
    resize(680, 440);
    AddPages(
        {
            {&cbImie, "cbImie", u"Imię"}, {&cbNazwisko, "cbNazwisko", u"Nazwisko"},
            {&cbFirma, "cbFirma", u"Firma"}, {&cbAdres, "cbAdres", u"Ulica"},
            {&cbKod, "cbKod", u"Kod pocztowy"}, {&cbMiasto, "cbMiasto", u"Miasto"},
            {&cbTelefon, "cbTelefon", u"Telefon"}, {&cbFaks, "cbFaks", u"Faks"},
            {&cbNIP, "cbNIP", u"NIP"}, {&cbKonto, "cbKonto", u"Konto bankowe"},
        },
        5,
        {QStringLiteral(u"Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Firma"), QStringLiteral("Ulica"),
         QStringLiteral("Kod"), QStringLiteral("Miasto"), QStringLiteral("NIP"), QStringLiteral("Telefon"),
         QStringLiteral("Faks"), QStringLiteral("Konto")},
        bWstecz, "bWstecz", bDalej, "bDalej");
}

QList<TvqxLuCombo *> TeImportPrzelewowzDbf::Combos() const
{
    // Must keep the order of the preview titles, with NIP before the phone, unlike the field list
    // given to AddPages.
    return {cbImie, cbNazwisko, cbFirma, cbAdres, cbKod, cbMiasto, cbNIP, cbTelefon, cbFaks, cbKonto};
}

// In the preview's column order.
QString TeImportPrzelewowzDbf::FieldFragments() const
{
    // Ten groups split by "|", one per combo of Combos() and in that order; ";" separates the
    // alternatives within a group.
    return QStringLiteral(u"imi;odb;oso|nazwisko;odb;oso|firm;nazwa;naz|uli;adr|kop;kod|mia;mie|nip|tel|faks;fax|"
                          u"kon;numer");
}

bool ShowImportPrzelewowzDbf()
{
    std::unique_ptr<TeImportPrzelewowzDbf> form(CreateForm<TeImportPrzelewowzDbf>());
    // Accepting the wizard with nothing imported also returns false.
    return form->ShowModal() == mrOk && form->ImportedCount() > 0;
}
