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
    static const int target[pcColumnCount] = {0,      icImie, icNazwisko, icFirma,   icAdres, icKod,
                                              icMiasto, icNIP, icTelefon,  icFaks,    icKonto};
    QStringList cells(icColumnCount);
    for (int c = 1; c < pcColumnCount && c < row.size(); ++c)
        cells[target[c]] = row.at(c);
    return cells;
}

TeImportPrzelewowzDbf::TeImportPrzelewowzDbf(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeImportPrzelewowzDbf"));
    setWindowTitle(QStringLiteral(u"Import odbiorców przelewów z bazy dBase"));
    resize(680, 440);
    auto *main = new QVBoxLayout(this);
    ts = named(new TvqxTabSetFlat(this), "ts");
    nb = named(new TNotebook(this), "nb");
    main->addWidget(ts);
    main->addWidget(nb, 1);

    AddDbfFilePage(nb->AddPage(QStringLiteral(u"Plik|Wybierz plik bazy dBase")), fePlik, rbUsers, rbKlienci,
                   cbMazovia, cbLatin, cbDuzeMale);

    AddDbfFieldPage(nb->AddPage(QStringLiteral(u"Pola|Wskaż pola bazy danych")),
                    {
                        {&cbImie, "cbImie", u"Imię"}, {&cbNazwisko, "cbNazwisko", u"Nazwisko"},
                        {&cbFirma, "cbFirma", u"Firma"}, {&cbAdres, "cbAdres", u"Ulica"},
                        {&cbKod, "cbKod", u"Kod pocztowy"}, {&cbMiasto, "cbMiasto", u"Miasto"},
                        {&cbTelefon, "cbTelefon", u"Telefon"}, {&cbFaks, "cbFaks", u"Faks"},
                        {&cbNIP, "cbNIP", u"NIP"}, {&cbKonto, "cbKonto", u"Konto bankowe"},
                    },
                    5);

    QWidget *p2 = nb->AddPage(QStringLiteral(u"Podgląd|Dane do zaimportowania"));
    auto *l2 = new QVBoxLayout(p2);
    sg = named(new TVqxGrid(p2), "sg");
    l2->addWidget(sg);
    ts->SetNotebook(nb);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bWstecz = named(new TvqxDalejWsteczButton(this, dwWstecz), "bWstecz");
    bDalej = named(new TvqxDalejWsteczButton(this, dwDalej), "bDalej");
    buttons->addWidget(bWstecz);
    buttons->addWidget(bDalej);
    main->addLayout(buttons);
    bDalej->SetOnDalej([this](int page, TvqxDAlejWstecz, bool &allow) {
        allow = true;
        Dalej(page);
    });
    bDalej->SetOnAfterDalej([this](int page, TvqxDAlejWstecz, bool &) { AfterDalej(page); });
    bDalej->SetOnAfterFastEnd([this] { Finish(); });

    sg->SetColCount(pcColumnCount);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    sg->SetFixedCols(1);
    const QStringList titles = {QStringLiteral("Lp."),    QStringLiteral(u"Imię"),   QStringLiteral("Nazwisko"),
                                QStringLiteral("Firma"),  QStringLiteral("Ulica"),   QStringLiteral("Kod"),
                                QStringLiteral("Miasto"), QStringLiteral("NIP"),     QStringLiteral("Telefon"),
                                QStringLiteral("Faks"),   QStringLiteral("Konto")};
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles.at(c));
}

QList<TvqxLuCombo *> TeImportPrzelewowzDbf::Combos() const
{
    return {cbImie, cbNazwisko, cbFirma, cbAdres, cbKod, cbMiasto, cbNIP, cbTelefon, cbFaks, cbKonto};
}

void TeImportPrzelewowzDbf::Dalej(int page)
{
    if (page == 0) {
        m_table = TDbfTable();
        m_table = OpenChosenDbfTable(fePlik->FileName());
    } else if (page == 1) {
        RequireDbfFieldChosen(Combos());
    }
}

void TeImportPrzelewowzDbf::AfterDalej(int page)
{
    if (page == 1 && nb->PageIndex() == 1) {
        // In the preview's column order.
        FillDbfFieldCombos(Combos(), m_table.FieldNames,
                           QStringLiteral(u"imi;odb;oso|nazwisko;odb;oso|firm;nazwa;naz|uli;adr|kop;kod|mia;mie|nip|"
                                          u"tel|faks;fax|kon;numer")
                               .split(u'|'));
    } else if (page == 2 && nb->PageIndex() == 2) {
        RequireDbfRecords(m_table, bDalej, this);
        FillPreview();
    }
}

void TeImportPrzelewowzDbf::FillPreview()
{
    FillDbfPreview(*sg, m_table, ChosenDbfFields(Combos()), cbMazovia->isChecked(), cbLatin->isChecked(),
                   cbDuzeMale->isChecked(), this);
}

void TeImportPrzelewowzDbf::Finish()
{
    m_imported = ConfirmAndImportPreview(*sg, PayeeRowToImportRow, rbUsers->isChecked());
}

bool ShowImportPrzelewowzDbf()
{
    std::unique_ptr<TeImportPrzelewowzDbf> form(CreateForm<TeImportPrzelewowzDbf>());
    return form->ShowModal() == mrOk && form->ImportedCount() > 0;
}
